#include "payments/zahlungsdruck.h"

#include "documents/listenlauf.h"
#include "payments/sepa.h"
#include "platform/report/datasource.h"
#include "platform/report/values.h"
#include "session/session.h"

namespace payments {
namespace {

using documents::Berichtsumgebung;

struct Abrechnungsmonat {
    int jahr, monat;
};

// The payroll month of the period dialog; its dates where the texts are empty.
Abrechnungsmonat abrechnungsmonat(const session::Session& s) {
    bool okJ = false, okM = false;
    const int jahr = s.zeitraumdialog.AbJahr.toInt(&okJ);
    const int monat = s.zeitraumdialog.AbMonat.toInt(&okM);
    const QDate von = s.zeitraum.von.date();
    return {okJ ? jahr : von.year(), okM && monat >= 1 && monat <= 12 ? monat : von.month()};
}

QDate ersterDesMonats(const session::Session& s) {
    const auto m = abrechnungsmonat(s);
    return QDate(m.jahr, m.monat, 1);
}

QString mandantenKey(const session::Session& s) {
    return s.mandant() ? s.mandant()->MandantenKey.value_or(QString()) : QString();
}

// Positions on the rows in force at the date, then runs the list with the
// company key of that row and the payroll month as the variable Monat.
void drucke(Berichtsumgebung& u, const QDate& stichtag, documents::Listenauftrag a) {
    session::Session& s = u.session;
    s.GeheZuMandantPersonal(QDateTime(stichtag, QTime(0, 0)));
    for (auto& p : a.abfrage.parameter)
        if (p.name == QLatin1String("ParameterMandantenKey")) p.wert = mandantenKey(s);
    const auto m = abrechnungsmonat(s);
    a.variablen.insert(QStringLiteral("Monat"), QStringLiteral("%1/%2").arg(m.monat).arg(m.jahr));
    (void)documents::DruckeListe(u, a);
}

db::AbfrageParameterListe monatUndSchluessel(const session::Session& s) {
    const auto m = abrechnungsmonat(s);
    return {{QStringLiteral("ParameterAbrechnungsJahr"), m.jahr},
            {QStringLiteral("ParameterAbrechnungsMonat"), m.monat},
            {QStringLiteral("ParameterMandantenKey"), QString()}};
}

// The rows with the column GiroCode added, from Empfaenger, IBAN, BIC, BetragEUR and Verwendungszweck.
std::shared_ptr<platform::report::TableData> mitGiroCode(const platform::report::TableData& daten) {
    QStringList spalten = daten.columns();
    spalten << QStringLiteral("GiroCode");
    auto r = std::make_shared<platform::report::TableData>(spalten);
    auto wert = [&](int zeile, const char* name) {
        const int i = daten.columnIndex(QLatin1String(name));
        return i < 0 ? QVariant() : daten.value(zeile, i);
    };
    for (int z = 0; z < daten.rowCount(); ++z) {
        QVariantList werte;
        for (int c = 0; c < daten.columns().size(); ++c) werte << daten.value(z, c);
        bool ok = false;
        const auto betrag = platform::report::toDecimal(wert(z, "BetragEUR"), &ok);
        werte << GiroCode(wert(z, "Empfaenger").toString(), wert(z, "IBAN").toString(), wert(z, "BIC").toString(),
                          betrag ? *betrag : core::Decimal(), wert(z, "Verwendungszweck").toString());
        r->addRow(std::move(werte));
    }
    return r;
}

}  // namespace

QString GiroCode(const QString& empfaenger, const QString& iban, const QString& bic, const core::Decimal& betrag,
                 const QString& zweck) {
    const QString kontonummer = NormiereIban(iban);
    const auto cent = BetragInCent(betrag);
    const QString name = SepaText(empfaenger, 70);
    if (!IstGueltigeIban(kontonummer) || !cent || *cent < 1 || *cent > 99999999999 || name.isEmpty()) return {};
    const QString kennung = NormiereBic(bic);
    return QStringList{QStringLiteral("BCD"), QStringLiteral("002"), QStringLiteral("1"), QStringLiteral("SCT"),
                       IstGueltigeBic(kennung) ? kennung : QString(), name, kontonummer,
                       QStringLiteral("EUR") + CentText(*cent), QString(), QString(), SepaText(zweck, 140)}
        .join(QLatin1Char('\n'));
}

QStringList AuszahlungslisteZusaetze(const Zahlungsdruckauswahl& a) {
    QStringList z;
    switch (a.RadioGroupAuszahlung) {
        case 1: z << QStringLiteral(" AND (datei_position.lohnart_nr in (99400, 99401, 99402))"); break;
        case 2: z << QStringLiteral(" AND (datei_position.lohnart_nr in (99405, 99406))"); break;
        default: z << QStringLiteral(" AND (datei_position.lohnart_nr in (99499,99500,92609))"); break;
    }
    z << (a.CheckBoxSortiertNachNachname ? QStringLiteral(" ORDER BY datei_personal.nachname")
                                         : QStringLiteral(" ORDER BY datei_abrechnung.Personal_Nr"));
    return z;
}

void BitBtn1Click(Berichtsumgebung& u, const Zahlungsdruckauswahl& auswahl) {
    session::Session& s = u.session;
    static const char* const dateien[] = {"ueberweisung_gehalt.sql", "ueberweisung_vwl.sql", "ueberweisung_riester.sql"};
    const int wahl = qBound(0, auswahl.RadioGroupAuszahlung, 2);
    // The general file is loaded first and replaced by the choice's, so it must be there too.
    if (!s.abfragen().ladeText(QStringLiteral("ueberweisung_alle.sql"))) {
        s.dialogs().warning(QStringLiteral("Temp Datei erzeugen Fehler"));
        return;
    }
    documents::Listenauftrag a;
    a.abfrage.datei = QLatin1String(dateien[wahl]);
    a.abfrage.parameter = monatUndSchluessel(s);
    a.vorlage = wahl == 0 ? QStringLiteral("ueberweisungen") : QStringLiteral("ueberweisungen_vwl");
    a.abfrageFehler = QStringLiteral("Temp Datei erzeugen Fehler");
    a.reportName = QStringLiteral("ueberweisungen.fr3");
    drucke(u, s.zeitraum.von.date(), a);
}

void SpeedButton31Click(Berichtsumgebung& u, const Zahlungsdruckauswahl& auswahl) {
    session::Session& s = u.session;
    documents::Listenauftrag a;
    a.pruefdatei = QStringLiteral("auszahlungsliste.sql");
    a.fehlendEndet = false;
    a.abfrage.datei = auswahl.CheckBoxOhneBarauszahlungen ? QStringLiteral("auszahlungsliste_ohnebar.sql")
                                                  : QStringLiteral("auszahlungsliste.sql");
    a.abfrage.zusaetze = AuszahlungslisteZusaetze(auswahl);
    a.abfrage.parameter = monatUndSchluessel(s);
    if (auswahl.CheckBoxQR) {
        a.vorlage = QStringLiteral("ueberweisungsliste_qr");
        a.daten = [](std::shared_ptr<platform::report::TableData> d) { return mitGiroCode(*d); };
    } else {
        a.vorlage = QStringLiteral("ueberweisungsliste_alt");
        a.hervorhebung = {QStringLiteral("Memo13"), QStringLiteral("Memo6")};
    }
    a.abfrageFehler = a.ausgabeFehler = QStringLiteral("ueberweisungsliste.fr3 konnte nicht geladen werden ");
    drucke(u, ersterDesMonats(s), a);
}

void Label110Click(Berichtsumgebung& u) {
    session::Session& s = u.session;
    const QDate von = s.zeitraum.von.date();
    documents::Listenauftrag a;
    a.pruefdatei = QStringLiteral("auszahlungsliste_finanzamt.sql");
    a.fehlendEndet = false;
    a.abfrage.datei = a.pruefdatei;
    a.abfrage.parameter = {{QStringLiteral("ParameterAbrechnungsJahr"), von.year()},
                   {QStringLiteral("ParameterAbrechnungsMonat"), von.month()},
                   {QStringLiteral("MandantenKey"), s.mandantenNr()}};
    a.datensaetze = {QStringLiteral("TempTable"), QStringLiteral("frxDBDataset4")};
    a.vorlage = QStringLiteral("ueberweisungsliste_finanzamt");
    drucke(u, ersterDesMonats(s), a);
}

void SpeedButton37Click(Berichtsumgebung& u) {
    session::Session& s = u.session;
    documents::Listenauftrag a;
    a.pruefdatei = a.abfrage.datei = QStringLiteral("vorschuss2017.sql");
    a.abfrage.parameter = {{QStringLiteral("ParameterMandantenKey"), QString()}};
    a.vorlage = QStringLiteral("ueberweisungen_vorschuss");
    a.abfrageFehler = QStringLiteral("Geht nicht");
    a.abfrageFehlerEndet = false;
    a.ausgabeFehler = QStringLiteral("fastreports\\ueberweisungen_vorschuss.fr3 konnte nicht geladen werden!");
    drucke(u, s.zeitraum.von.date(), a);
}

void SpeedButton40Click(Berichtsumgebung& u) {
    session::Session& s = u.session;
    documents::Listenauftrag a;
    a.pruefdatei = a.abfrage.datei = QStringLiteral("vorschussliste2006.sql");
    a.abfrage.parameter = {{QStringLiteral("ParameterMandantenKey"), QString()}};
    a.vorlage = QStringLiteral("vorschussliste");
    a.abfrageFehler = QStringLiteral("Temp erzeugen Fehler");
    a.abfrageFehlerEndet = false;
    a.ausgabeFehler = QStringLiteral("fastreports\\vorschussliste.fr3 konnte nicht geladen werden ");
    a.keineZeilen = QStringLiteral(
        "Es wurde kein Vorschuss gefunden. Bitte im Personalstamm unter Personal/Lohnarten prüfen, ob dort ein "
        "Vorschuss angelegt ist.");
    drucke(u, ersterDesMonats(s), a);
}

void SpeedButton11Click(Berichtsumgebung& u) {
    session::Session& s = u.session;
    const QDate von = s.zeitraum.von.date();
    documents::Listenauftrag a;
    a.pruefdatei = a.abfrage.datei = QStringLiteral("ueberweisungen_finanzamt.sql");
    a.abfrage.parameter = {{QStringLiteral("ParameterMandant"), s.mandantenNr()},
                   {QStringLiteral("ParameterAbrechnungs_Jahr"), von.year()},
                   {QStringLiteral("ParameterAbrechnungs_Monat"), von.month()}};
    a.datensaetze = {QStringLiteral("TempTable"), QStringLiteral("frxDBDataset4")};
    a.vorlage = QStringLiteral("ueberweisungen_finanzamt");
    a.abfrageFehler = QStringLiteral("Fehler bei Überweisung erstellen");
    a.abfrageFehlerEndet = false;
    a.ausgabeFehler = QStringLiteral("Report konnte nicht geladen werden ");
    drucke(u, ersterDesMonats(s), a);
}

}  // namespace payments
