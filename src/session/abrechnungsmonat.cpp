#include "session/abrechnungsmonat.h"

#include <QDate>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "session/zeitraum.h"

namespace session {
namespace {

constexpr char kAbfrageMonat[] = "SQL_Datei_Suche_Monatswechsel.TXT";
constexpr char kUpdateMonat[] = "SQL_Update_Monatswechsel.TXT";
constexpr char kSperrenAlle[] = "SQL_Update_Abrechnung_Sperren_Alle.TXT";
constexpr char kMerkblatt2022[] = "/pdf/Merkblatt_62022.pdf";

const QString kAbsatz = QStringLiteral("\n\r\n\r");

std::optional<int> zahl(const QVariant& wert) {
    if (!wert.isValid() || wert.isNull()) return std::nullopt;
    bool ok = false;
    const int z = wert.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(z) : std::nullopt;
}

// Every display of the month follows at once: both label pairs, the status
// bar and the year of the payroll list.
void zeigeMonat(Session& s) {
    s.monat.LabelMonat = s.monat.LabelMonat2 = QString::number(s.ArbeitsMonat);
    s.monat.LabelJahr = s.monat.LabelJahr2 = QString::number(s.ArbeitsJahr);
    s.monat.LabelBNWMonat = s.monat.LabelMonat + QLatin1Char('/') + s.monat.LabelJahr;
    s.statusMonat = StatusMonatText(s.monat.LabelMonat2, s.monat.LabelJahr2);
    s.monat.ComboBoxJahr1 = s.ArbeitsJahr;
}

// Stores ArbeitsMonat/ArbeitsJahr for the company: a new row when it has none,
// else every row of the company.
void speichereMonat(Session& s) {
    QSqlQuery suche(s.lohn());
    suche.prepare(QStringLiteral("SELECT Laufende_Nr FROM datei_monatswechsel WHERE Mandanten_Nr = :Mandant"));
    suche.bindValue(QStringLiteral(":Mandant"), s.mandantenNr());
    if (!suche.exec()) {
        s.dialogs().information(QStringLiteral("Monatswechsel Select Fehler : ") + suche.lastError().text());
        return;
    }
    const bool vorhanden = suche.next();
    suche.finish();
    if (!vorhanden) {
        QSqlQuery neu(s.lohn());
        neu.prepare(QStringLiteral(
            "INSERT INTO datei_monatswechsel (Mandanten_Nr, Monat, Jahr) VALUES (:Mandant, :Monat, :Jahr)"));
        neu.bindValue(QStringLiteral(":Mandant"), s.mandantenNr());
        neu.bindValue(QStringLiteral(":Monat"), s.ArbeitsMonat);
        neu.bindValue(QStringLiteral(":Jahr"), s.ArbeitsJahr);
        if (!neu.exec())
            s.dialogs().information(QStringLiteral("Monatswechsel Insert Fehler : ") + neu.lastError().text());
        return;
    }
    const QString sql =
        QStringLiteral("UPDATE datei_monatswechsel SET Monat = :Monat, Jahr = :Jahr WHERE Mandanten_Nr = :Mandant");
    // The statement is kept beside the program for support; a failure to write it does not matter.
    QFile protokoll(s.installation().programFolder() + QStringLiteral("/Temp_Monatswechselupdate.txt"));
    if (protokoll.open(QIODevice::WriteOnly | QIODevice::Truncate)) protokoll.write(sql.toUtf8());
    QSqlQuery update(s.lohn());
    update.prepare(sql);
    update.bindValue(QStringLiteral(":Monat"), s.ArbeitsMonat);
    update.bindValue(QStringLiteral(":Jahr"), s.ArbeitsJahr);
    update.bindValue(QStringLiteral(":Mandant"), s.mandantenNr());
    if (!update.exec())
        s.dialogs().information(QStringLiteral("Monatswechsel Update Fehler : ") + update.lastError().text());
}

// A question shows the question icon, whatever it asks.
bool frage(Session& s, const QString& text) {
    return s.dialogs().ask(core::MessageKind::Confirmation, text, {core::Button::Yes, core::Button::No},
                           core::Button::Yes) == core::Button::Yes;
}

void oeffneMerkblatt(Session& s, const QString& seite) {
    if (s.dienste.oeffneMerkblatt) s.dienste.oeffneMerkblatt(QString::fromLatin1(kMerkblatt2022) + seite);
    s.DBImage2Exit();
}

}  // namespace

Vorgabemonat VorgabeArbeitsmonat(const Session& s) {
    const QDate heute = s.heute();
    return {heute.year(), heute.month()};
}

bool LeseArbeitsmonat(Session& s) {
    auto melde = [&](const QString& grund) {
        s.log().add(QStringLiteral("Fehler bei SQL Abfrage SQL_Datei_Suche_Monatswechsel: ") + grund);
        return false;
    };
    db::AbfrageFehler fehler;
    auto query = s.abfragen().fuehreAus(QString::fromLatin1(kAbfrageMonat),
                                        {{QStringLiteral("ParameterMandantenNummer"), s.mandantenNr()}}, &fehler);
    if (!query) return melde(fehler.datenbankMeldung.isEmpty() ? fehler.text() : fehler.datenbankMeldung);
    QSqlRecord letzte;
    while (query->next()) letzte = query->record();
    if (query->lastError().isValid()) return melde(query->lastError().text());

    const Vorgabemonat vorgabe = VorgabeArbeitsmonat(s);
    s.ArbeitsJahr = zahl(letzte.value(QStringLiteral("Jahr"))).value_or(vorgabe.jahr);
    s.ArbeitsMonat = zahl(letzte.value(QStringLiteral("Monat"))).value_or(vorgabe.monat);
    zeigeMonat(s);
    return true;
}

QString MonatswechselFrage() {
    return QStringLiteral("Denken Sie daran, unter Lohnkonto die ELStAM Änderungsliste abzurufen.") + kAbsatz +
           QStringLiteral("Soll jetzt ein Monatswechsel erfolgen, sind schon alle Abrechnungen erstellt worden ?");
}

void SichereArbeitsmonat(Session& s) {
    if (s.mandantenNr() == 0 || s.ArbeitsJahr <= 0 || s.ArbeitsMonat < 1 || s.ArbeitsMonat > 12) return;
    QSqlQuery suche(s.lohn());
    suche.prepare(QStringLiteral("SELECT 1 FROM datei_monatswechsel WHERE Mandanten_Nr = ? LIMIT 1"));
    suche.addBindValue(s.mandantenNr());
    if (!suche.exec() || suche.next()) return;
    suche.finish();
    QSqlQuery neu(s.lohn());
    neu.prepare(QStringLiteral("INSERT INTO datei_monatswechsel (Mandanten_Nr, Monat, Jahr) "
                               "SELECT ?, ?, ? WHERE EXISTS (SELECT 1 FROM mandant WHERE Mandanten_Nr = ?)"));
    neu.addBindValue(s.mandantenNr());
    neu.addBindValue(s.ArbeitsMonat);
    neu.addBindValue(s.ArbeitsJahr);
    neu.addBindValue(s.mandantenNr());
    if (!neu.exec())
        s.log().add(QStringLiteral("Fehler: Der Abrechnungsmonat konnte nicht gespeichert werden: ") +
                    neu.lastError().text());
}

bool PruefeFirma(Session& s) {
    QSqlQuery suche(s.lohn());
    suche.prepare(QStringLiteral("SELECT 1 FROM mandant WHERE Mandanten_Nr = ? LIMIT 1"));
    suche.addBindValue(s.mandantenNr());
    if (s.mandantenNr() != 0 && suche.exec() && suche.next()) return true;
    s.dialogs().information(kKeineFirma);
    return false;
}

namespace {
// Once when a month begins: the figures the program lacks for it.
void meldeFehlendeJahreswerte(Session& s) {
    if (!s.dienste.fehlendeJahreswerte || s.ArbeitsJahr <= 0 || s.ArbeitsMonat < 1 || s.ArbeitsMonat > 12) return;
    const QString text = s.dienste.fehlendeJahreswerte(QDate(s.ArbeitsJahr, s.ArbeitsMonat, 1));
    if (text.isEmpty()) return;
    s.log().add(text);
    s.dialogs().warning(text);
}
}  // namespace

bool Monatswechsel(Session& s) {
    if (!PruefeFirma(s)) return false;
    if (!frage(s, MonatswechselFrage())) return false;
    if (s.ArbeitsJahr == 0) {
        // Not read yet: the change leads to the current month.
        const Vorgabemonat vorgabe = VorgabeArbeitsmonat(s);
        s.ArbeitsJahr = vorgabe.jahr;
        s.ArbeitsMonat = vorgabe.monat - 1;
    }
    if (s.ArbeitsMonat == 12) {
        ++s.ArbeitsJahr;
        s.ArbeitsMonat = 0;
    }
    ++s.ArbeitsMonat;
    zeigeMonat(s);
    s.monat.ComboBoxJahr1 = s.ArbeitsJahr;
    if (const auto periode = MonatsZeitraum(s.monat.LabelMonat2, s.monat.LabelJahr2)) {
        s.zeitraum = *periode;
        s.zeitraumdialog.von = periode->von;
        s.zeitraumdialog.bis = periode->bis;
    }
    speichereMonat(s);
    Erinnerungen(s, s.ArbeitsJahr, s.ArbeitsMonat, Anlass::Monatswechsel);
    meldeFehlendeJahreswerte(s);
    return true;
}

void SetzeMonat(Session& s) {
    if (!PruefeFirma(s)) return;
    {
        QSqlQuery suche(s.lohn());
        suche.prepare(QStringLiteral("SELECT 1 FROM datei_monatswechsel WHERE Mandanten_Nr = ? LIMIT 1"));
        suche.addBindValue(s.mandantenNr());
        if (suche.exec() && !suche.next()) {
            suche.finish();
            QSqlQuery neu(s.lohn());
            neu.prepare(QStringLiteral("INSERT INTO datei_monatswechsel (Mandanten_Nr, Monat, Jahr) VALUES (?, ?, ?)"));
            neu.addBindValue(s.mandantenNr());
            neu.addBindValue(s.ArbeitsMonat);
            neu.addBindValue(s.ArbeitsJahr);
            neu.exec();  // the update below reports what matters
        }
    }
    if (!s.abfragen().fuehreAus(QString::fromLatin1(kUpdateMonat),
                                {{QStringLiteral("ParameterMandant"), s.mandantenNr()},
                                 {QStringLiteral("ParameterMonat"), s.monat.LabelMonat.toInt()},
                                 {QStringLiteral("ParameterJahr"), s.monat.LabelJahr.toInt()}}))
        s.dialogs().information(QStringLiteral("Fehler: Konnte den Monat nicht setzen"));
    LeseArbeitsmonat(s);
    if (const auto periode = MonatsZeitraum(s.monat.LabelMonat, s.monat.LabelJahr)) {
        s.zeitraum = *periode;
        // The dialog follows too: a later confirmation copies the dialog's dates
        // over the main window's and would bring back the former month.
        s.zeitraumdialog.von = periode->von;
        s.zeitraumdialog.bis = periode->bis;
    }
    s.dialogs().information(QStringLiteral("Der Monat wurde auf ") + s.monat.LabelMonat + QStringLiteral(" / ") +
                            s.monat.LabelJahr + QStringLiteral(" gesetzt !"));
    Erinnerungen(s, s.monat.LabelJahr.toInt(), s.monat.LabelMonat.toInt(), Anlass::MonatSetzen);
    meldeFehlendeJahreswerte(s);
}

int MonatNachUnten(int monat) { return monat <= 1 ? 12 : monat - 1; }
int MonatNachOben(int monat) { return monat >= 12 ? 1 : monat + 1; }
int JahrNachUnten(int jahr) { return jahr > 1 ? jahr - 1 : jahr; }
int JahrNachOben(int jahr) { return jahr < 3000 ? jahr + 1 : jahr; }

void PfeilMonat(Session& s, bool nachOben) {
    const int monat = s.monat.LabelMonat.toInt();
    s.monat.LabelMonat = QString::number(nachOben ? MonatNachOben(monat) : MonatNachUnten(monat));
    s.monat.LabelBNWMonat = s.monat.LabelMonat + QLatin1Char('/') + s.monat.LabelJahr;
}

void PfeilJahr(Session& s, bool nachOben) {
    const int jahr = s.monat.LabelJahr.toInt();
    s.monat.LabelJahr = QString::number(nachOben ? JahrNachOben(jahr) : JahrNachUnten(jahr));
}

QString Erinnerung082022(Anlass anlass) {
    const bool wechsel = anlass == Anlass::Monatswechsel;
    return QStringLiteral(
               "Denken Sie daran, ab September den berechtigten Arbeitnehmern die 300 EUR "
               "Energiepreispauschale auszuzahlen.") +
           kAbsatz +
           (wechsel ? QStringLiteral("Die Verrechnung muss bei monatlicher Anmeldung mit der Lohnsteuer-Anmeldung "
                                     "August am 10.09.2022 erfolgen.")
                    : QStringLiteral("Die Verrechnung kann schon mit der Lohnsteuer-Anmeldung August am 10.09.2022 "
                                     "erfolgen.")) +
           kAbsatz + QStringLiteral("Somit muss der Arbeitgeber nicht in Vorleistung gehen.") + kAbsatz +
           QStringLiteral("Tipp: Ermitteln Sie jetzt schon, wie viel ArbeitnehmerInnen die ") +
           (wechsel ? QStringLiteral("Energiepauschale") : QStringLiteral("Energiepreispauschale")) +
           QStringLiteral(
               " erhalten und lassen Sie sich bei den berechtigten Mini-Jobs die Bescheinigung "
               "unterschreiben.") +
           kAbsatz + QStringLiteral("Merkblatt öffnen?");
}

QString Erinnerung092022() {
    const QString zeile = QStringLiteral("\n\r");
    return QStringLiteral(
               "Denken Sie daran, den berechtigten Arbeitnehmern ab September die 300 EUR "
               "Energiepreispauschale auszuzahlen. Lohnart 22000.") +
           kAbsatz + QStringLiteral("Bei monatlicher Lohnsteuer-Anmeldung im September.") + zeile +
           QStringLiteral("Bei quartalsmäßiger Lohnsteuer-Anmeldung im September oder Oktober.") + zeile +
           QStringLiteral("Bei jährlicher Lohnsteuer-Anmeldung kann auf die Auszahlung ggf. verzichtet werden.") +
           kAbsatz + QStringLiteral("Merkblatt öffnen?");
}

QString ErinnerungOktober() {
    return QStringLiteral("Denken Sie daran, den Arbeitnehmern einen Hinweis zum Resturlaubsanspruch auszuhändigen.") +
           kAbsatz + QStringLiteral("Soll dieser Hinweis jetzt erstellt werden ?");
}

QString Erinnerung102022() {
    return QStringLiteral(
               "Denken Sie daran, ab diesem Monat ändern sich die Grenzen für Mini-Jobs und dem "
               "Übergangsbereich.") +
           kAbsatz + QStringLiteral("Prüfen Sie im Personalstamm unter Mini-Job die Einstellungen.") + kAbsatz +
           QStringLiteral("Dazu das Merkblatt, Kapitel Update 3, beachten.") + kAbsatz +
           QStringLiteral("Merkblatt öffnen?");
}

void Erinnerungen(Session& s, int jahr, int monat, Anlass anlass) {
    if (jahr == 2022 && monat == 8 && frage(s, Erinnerung082022(anlass))) oeffneMerkblatt(s, QStringLiteral("#page=9"));
    if (jahr == 2022 && monat == 9 && frage(s, Erinnerung092022())) oeffneMerkblatt(s, QStringLiteral("#page=9"));
    if (monat == 10 && frage(s, ErinnerungOktober()) && s.dienste.druckeResturlaubshinweis)
        s.dienste.druckeResturlaubshinweis(jahr);
    if (jahr == 2022 && monat == 10 && frage(s, Erinnerung102022())) oeffneMerkblatt(s, QStringLiteral("#page=12"));
}

bool SperreAbrechnungsmonat(Session& s, int monat, int jahr, bool sperren) {
    if (!PruefeFirma(s)) return false;
    // Unlocking writes the empty text, not NULL: that is what an unlocked payroll holds.
    if (!s.abfragen().fuehreAus(
            QString::fromLatin1(kSperrenAlle),
            {{QStringLiteral("ParamMandant"), s.mandantenNr()},
             {QStringLiteral("ParamMonat"), monat},
             {QStringLiteral("ParamJahr"), jahr},
             {QStringLiteral("ParameterSperren"), sperren ? QStringLiteral("gesperrt") : QStringLiteral("")}})) {
        s.dialogs().information(QStringLiteral(" SQL_Update_Abrechnung_Sperren_Alle.TXT fehlerhaft"));
        return false;
    }
    s.log().add(QStringLiteral("Der Abrechnungsmonat ") + QString::number(monat) + QLatin1Char('/') +
                QString::number(jahr) +
                (sperren ? QStringLiteral(" wurde gesperrt.") : QStringLiteral(" wurde entsperrt.")));
    return true;
}

SperrDialogText SperrDialogTexte(bool sperren) {
    if (sperren) return {QStringLiteral("Abrechnungen sperren"), QStringLiteral("sperren"), true};
    return {QStringLiteral("Abrechnungen entsperren"), QStringLiteral("entsperren"), false};
}

}  // namespace session
