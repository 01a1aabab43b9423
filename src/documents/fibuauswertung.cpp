#include "documents/fibuauswertung.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <map>

#include "platform/report/values.h"
#include "session/session.h"

namespace documents {
namespace {

bool zifferOderKomma(const QString& text) {
    static const QRegularExpression muster(QStringLiteral("^[0-9,]+$"));
    return muster.match(text).hasMatch();
}

QString jahrText(const FibuAuswertungsauswahl& a) {
    return a.AbJahrUebersicht.trimmed().isEmpty() ? QStringLiteral("2025") : a.AbJahrUebersicht.trimmed();
}

}  // namespace

bool FibuAbfrage(const FibuAuswertungsauswahl& a, qint64 mandantenNr, qint64 personalNr, Berichtsabfrage& abfrage) {
    abfrage.datei = a.CheckBoxKostenstellen ? QStringLiteral("fibu.sql") : QStringLiteral("fibu_ohne_kostenstellen.sql");
    abfrage.parameter = {{QStringLiteral("ParameterMandantenNummer"), mandantenNr},
                         {QStringLiteral("ParameterAbrechnungsJahr"), jahrText(a)}};
    if (!a.CheckBoxJahr) {
        abfrage.zusaetze << QStringLiteral(" AND (datei_abrechnung.Abrechnungs_Monat >= :ParameterAbrechnungsMonatVon)")
                         << QStringLiteral(" AND (datei_abrechnung.Abrechnungs_Monat <= :ParameterAbrechnungsMonatBis)");
        abfrage.parameter.push_back({QStringLiteral("ParameterAbrechnungsMonatVon"), a.von.month()});
        abfrage.parameter.push_back({QStringLiteral("ParameterAbrechnungsMonatBis"), a.bis.month()});
    }
    if (!a.CheckBoxAlleArbeitnehmer && !a.CheckBoxVonBisPersonalnummer) {
        abfrage.zusaetze << QStringLiteral(" AND (datei_personal.personal_nr = :ParameterPersonalNummer)");
        abfrage.parameter.push_back({QStringLiteral("ParameterPersonalNummer"), personalNr});
    }
    if (a.CheckBoxVonBisPersonalnummer) {
        const QString von = a.MaskEditVonPersonalnummer.trimmed(), bis = a.MaskEditBisPersonalnummer.trimmed();
        if (!zifferOderKomma(von) || !zifferOderKomma(bis)) return false;
        abfrage.zusaetze << QStringLiteral(
            " AND (datei_personal.personal_nr >= :ParameterPersonalNummerVon) AND (datei_personal.personal_nr <= "
            ":ParameterPersonalNummerBis)");
        abfrage.parameter.push_back({QStringLiteral("ParameterPersonalNummerVon"), von});
        abfrage.parameter.push_back({QStringLiteral("ParameterPersonalNummerBis"), bis});
    }
    // The worker kind is a choice of the list; it is bound like any other value.
    if (a.ComboBoxFiBuAuswertung == 1 || a.ComboBoxFiBuAuswertung == 2) {
        abfrage.zusaetze << (a.ComboBoxFiBuAuswertung == 1
                                 ? QStringLiteral("AND  (Datei_abrechnung.ArbeiterAngestellter = :ParameterAushilfe)")
                                 : QStringLiteral("AND  (Datei_abrechnung.ArbeiterAngestellter <> :ParameterAushilfe)"));
        abfrage.parameter.push_back({QStringLiteral("ParameterAushilfe"), QStringLiteral("Aushilfe")});
    }
    abfrage.zusaetze << (a.CheckBoxGetrenntNachKrankenkassen
                             ? QStringLiteral(" ORDER BY Krankenkasse_KV, kstelle, FiBu_Soll_Haben,Datei_Position.Lohnart_Nr")
                             : QStringLiteral(" ORDER BY kstelle,FiBu_Soll_Haben,Datei_Position.Lohnart_Nr"));
    return true;
}

QString FibuVorlage(const FibuAuswertungsauswahl& a) {
    return (a.CheckBoxGetrenntNachKrankenkassen ? QStringLiteral("fibu_kk") : QStringLiteral("fibu")) +
           (a.CheckBoxJahr ? QStringLiteral("_jahr") : QString());
}

std::shared_ptr<platform::report::TableData> FibuSummen(const platform::report::DataSource& p) {
    const QStringList schluessel{QStringLiteral("Krankenkasse_KV"), QStringLiteral("Krankenkasse"),
                                 QStringLiteral("kstelle"),         QStringLiteral("FiBu_Soll_Haben"),
                                 QStringLiteral("FiBu_Konto"),      QStringLiteral("FiBu_Gegenkonto"),
                                 QStringLiteral("Lohnart_Nr"),      QStringLiteral("Lohnart_Bezeichnung")};
    auto r = std::make_shared<platform::report::TableData>(
        schluessel + QStringList{QStringLiteral("Anzahl"), QStringLiteral("Soll"), QStringLiteral("Haben")});
    QList<int> spalten;
    for (const QString& s : schluessel) spalten << p.columnIndex(s);
    const int betrag = p.columnIndex(QStringLiteral("BetragEUR"));
    struct Summe {
        QVariantList werte;
        int anzahl = 0;
        core::Decimal summe;
    };
    std::vector<Summe> summen;
    std::map<QString, std::size_t> stelle;
    for (int z = 0; z < p.rowCount(); ++z) {
        QVariantList werte;
        QStringList teile;
        for (int c : spalten) {
            werte << (c < 0 ? QVariant() : p.value(z, c));
            teile << werte.back().toString();
        }
        // The side is its first letter; an empty side books on Haben.
        QString seite = werte[3].toString().trimmed().left(1).toUpper();
        if (seite.isEmpty()) seite = QStringLiteral("H");
        werte[3] = seite;
        teile[3] = seite;
        const QString k = teile.join(QChar(0x1f));
        auto it = stelle.find(k);
        if (it == stelle.end()) {
            it = stelle.emplace(k, summen.size()).first;
            summen.push_back({werte, 0, core::Decimal()});
        }
        bool ok = false;
        const auto d = betrag < 0 ? std::optional<core::Decimal>() : platform::report::toDecimal(p.value(z, betrag), &ok);
        if (d) summen[it->second].summe = summen[it->second].summe + *d;
        ++summen[it->second].anzahl;
    }
    for (Summe& s : summen) {
        const bool soll = s.werte[3].toString() == QLatin1String("S");
        QVariantList werte = s.werte;
        werte << s.anzahl << (soll ? QVariant::fromValue(s.summe) : QVariant())
              << (soll ? QVariant() : QVariant::fromValue(s.summe));
        r->addRow(std::move(werte));
    }
    return r;
}

void SpeedButton17Click(Berichtsumgebung& u, const FibuAuswertungsauswahl& a) {
    session::Session& s = u.session;
    core::Dialogs& d = s.dialogs();
    const QString fibu = s.abfragen().pfad(QStringLiteral("fibu.sql"));
    if (!QFileInfo::exists(fibu)) {
        d.warning(fibu + QStringLiteral(" nicht gefunden !"));
        return;
    }
    const qint64 mandant = s.mandant() ? s.mandant()->Mandanten_Nr.value_or(0) : s.mandantenNr();
    Berichtsabfrage abfrage;
    if (!FibuAbfrage(a, mandant, s.personalNr(), abfrage)) return;
    std::shared_ptr<platform::report::TableData> daten;
    if (auto q = OeffneBerichtsabfrage(s, abfrage, nullptr)) {
        const auto positionen = platform::report::tableFromQuery(*q);
        q->finish();
        daten = FibuSummen(*positionen);
    } else {
        d.warning(QStringLiteral("FiBu Auswertung TempTable Fehler"));
        daten = FibuSummen(platform::report::TableData({}));
    }
    platform::report::Report bericht;
    platform::Result r = bericht.loadTemplate(s.installation().templateFolder(), FibuVorlage(a));
    if (r.ok()) {
        bericht.setDataset(QStringLiteral("TempTable"), daten);
        bericht.setVariable(QStringLiteral("Jahr"), jahrText(a));
        bericht.setVariable(QStringLiteral("vonbis1"), a.CheckBoxJahr ? QStringLiteral("1/%1 bis 12/%1").arg(jahrText(a))
                                                                      : QStringLiteral("%1/%3 bis %2/%3")
                                                                            .arg(a.von.month())
                                                                            .arg(a.bis.month())
                                                                            .arg(jahrText(a)));
        const Ausgabeart art = WaehleAusgabe(u.BerichtDesigner, u.schalter.PDFModus, u.einstellungen.SofortAusdrucken);
        if (art != Ausgabeart::Pdf && art != Ausgabeart::Designer) r = bericht.prepare();
        if (r.ok())
            r = GibAus(u.ausgabe, bericht, art, QStringLiteral("pdf"), QStringLiteral("FiBuAuswertung.pdf"),
                       s.programmOrdner());
    }
    if (!r.ok()) d.information(QStringLiteral("Konnte den Report FiBu nicht laden"));
}

}  // namespace documents
