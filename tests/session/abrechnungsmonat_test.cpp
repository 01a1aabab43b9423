// The payroll month and the payroll period: reading, the month change, setting
// a month with the arrows, the reminders, locking, and the period dialog.
#include <QDir>
#include <QFile>

#include "session/abrechnungsmonat.h"
#include "session/zeitraum.h"
#include "sessiontest.h"

namespace sessiontest {
namespace {

using core::Button;
using session::Anlass;

class MonatTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        exec(QStringLiteral("INSERT INTO mandant (Mandanten_Nr, Firmen_Name1) VALUES (1, 'Bäckerei')"));
        s->setzeMandant(1);
    }
    // A company without a stored month starts in the month of today.
    void heuteImJanuar2025() {
        s->heute = [] { return QDate(2025, 1, 15); };
    }
    void gespeichert(int monat, int jahr) {
        exec(QStringLiteral("INSERT INTO datei_monatswechsel (Mandanten_Nr, Monat, Jahr) VALUES (1, ?, ?)"),
             {monat, jahr});
    }
    QString gespeicherterMonat(qint64 mandant = 1) {
        return wert(QStringLiteral("SELECT group_concat(Monat || '/' || Jahr, ';') FROM datei_monatswechsel "
                                   "WHERE Mandanten_Nr = ?"),
                    {mandant})
            .toString();
    }
    void erwarteMonat(const char* monat, const char* jahr) {
        EXPECT_EQ(s->monat.LabelMonat, QLatin1String(monat));
        EXPECT_EQ(s->monat.LabelMonat2, QLatin1String(monat));
        EXPECT_EQ(s->monat.LabelJahr, QLatin1String(jahr));
        EXPECT_EQ(s->monat.LabelJahr2, QLatin1String(jahr));
        EXPECT_EQ(s->monat.LabelBNWMonat, QLatin1String(monat) + QLatin1Char('/') + QLatin1String(jahr));
        EXPECT_EQ(s->ArbeitsMonat, QByteArray(monat).toInt());
        EXPECT_EQ(s->ArbeitsJahr, QByteArray(jahr).toInt());
    }
};

TEST_F(MonatTest, FirmaOhneGespeichertenMonatLiest1Von2025) {
    heuteImJanuar2025();
    EXPECT_TRUE(session::LeseArbeitsmonat(*s));
    erwarteMonat("1", "2025");
}

// A new installation on 17.12.2026 starts in December 2026, not in January 2025.
TEST_F(MonatTest, OhneGespeichertenMonatGiltDerAktuelleMonat) {
    s->heute = [] { return QDate(2026, 12, 17); };
    EXPECT_TRUE(session::LeseArbeitsmonat(*s));
    erwarteMonat("12", "2026");
    // A change from there leads to January 2027 and stores it.
    dialogs.queueButton(Button::Yes);
    EXPECT_TRUE(session::Monatswechsel(*s));
    erwarteMonat("1", "2027");
    EXPECT_EQ(gespeicherterMonat(), QStringLiteral("1/2027"));
}

// The month never stored is kept at the end of the run; a stored one stays as it is.
TEST_F(MonatTest, ArbeitsmonatWirdBeimBeendenGesichert) {
    s->heute = [] { return QDate(2026, 2, 10); };
    session::LeseArbeitsmonat(*s);
    session::SichereArbeitsmonat(*s);
    EXPECT_EQ(gespeicherterMonat(), QStringLiteral("2/2026"));
    s->heute = [] { return QDate(2026, 3, 2); };
    session::LeseArbeitsmonat(*s);
    erwarteMonat("2", "2026");
    s->ArbeitsMonat = 5;  // not stored by hand
    session::SichereArbeitsmonat(*s);
    EXPECT_EQ(gespeicherterMonat(), QStringLiteral("2/2026"));
    // No company, nothing.
    s->setzeMandant(0);
    session::SichereArbeitsmonat(*s);
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM datei_monatswechsel")).toInt(), 1);
}

TEST_F(MonatTest, LiestDenGespeichertenMonatDerFirma) {
    gespeichert(7, 2024);
    exec(QStringLiteral("INSERT INTO datei_monatswechsel (Mandanten_Nr, Monat, Jahr) VALUES (2, 3, 2023)"));
    EXPECT_TRUE(session::LeseArbeitsmonat(*s));
    erwarteMonat("7", "2024");
}

TEST_F(MonatTest, FehlerBeimLesenKommtInDieLetztenAktionen) {
    gespeichert(7, 2024);
    session::LeseArbeitsmonat(*s);
    schreibeAbfrage(QStringLiteral("SQL_Datei_Suche_Monatswechsel.TXT"),
                    "SELECT Jahr, Monat FROM gibt_es_nicht WHERE Mandanten_Nr = :ParameterMandantenNummer");
    EXPECT_FALSE(session::LeseArbeitsmonat(*s));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Fehler bei SQL Abfrage SQL_Datei_Suche_Monatswechsel: ")));
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("gibt_es_nicht")));
    erwarteMonat("7", "2024");
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(MonatTest, MonatswechselFragtZuerst) {
    gespeichert(5, 2025);
    session::LeseArbeitsmonat(*s);
    dialogs.queueButton(Button::No);
    EXPECT_FALSE(session::Monatswechsel(*s));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, core::MessageKind::Confirmation);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Denken Sie daran, unter Lohnkonto die ELStAM Änderungsliste abzurufen.\n\r\n\r"
                             "Soll jetzt ein Monatswechsel erfolgen, sind schon alle Abrechnungen erstellt worden ?"));
    EXPECT_EQ(dialogs.shown()[0].buttons, (std::vector<Button>{Button::Yes, Button::No}));
    erwarteMonat("5", "2025");
    EXPECT_EQ(gespeicherterMonat(), QStringLiteral("5/2025"));
}

TEST_F(MonatTest, MonatswechselImDezemberGehtInDenJanuarDesNaechstenJahres) {
    gespeichert(12, 2024);
    session::LeseArbeitsmonat(*s);
    dialogs.queueButton(Button::Yes);
    EXPECT_TRUE(session::Monatswechsel(*s));
    erwarteMonat("1", "2025");
    EXPECT_EQ(s->monat.ComboBoxJahr1, 2025);
    EXPECT_EQ(gespeicherterMonat(), QStringLiteral("1/2025"));
    EXPECT_EQ(s->zeitraum.von, am(2025, 1, 1));
    EXPECT_EQ(s->zeitraum.bis, am(2025, 1, 31));
    EXPECT_EQ(s->zeitraumdialog.von, am(2025, 1, 1));
    EXPECT_EQ(s->zeitraumdialog.bis, am(2025, 1, 31));
    EXPECT_EQ(dialogs.shown().size(), 1u);  // no reminder for January
    // The update statement is kept beside the program.
    QFile protokoll(installation.programFolder() + QStringLiteral("/Temp_Monatswechselupdate.txt"));
    ASSERT_TRUE(protokoll.open(QIODevice::ReadOnly));
    EXPECT_TRUE(protokoll.readAll().startsWith("UPDATE datei_monatswechsel"));
}

// The month change says once which figures the program lacks for the new
// month, and nothing when it lacks none.
TEST_F(MonatTest, MonatswechselNenntFehlendeJahreswerte) {
    std::vector<QDate> gefragt;
    s->dienste.fehlendeJahreswerte = [&gefragt](const QDate& beginn) {
        gefragt.push_back(beginn);
        return beginn.year() >= 2027 ? QStringLiteral("Die Beitragssätze der Pflegeversicherung für 2027 fehlen.")
                                     : QString();
    };
    gespeichert(11, 2026);
    session::LeseArbeitsmonat(*s);
    dialogs.queueButton(Button::Yes);
    EXPECT_TRUE(session::Monatswechsel(*s));
    EXPECT_EQ(dialogs.shown().size(), 1u);
    dialogs.clear();
    dialogs.queueButton(Button::Yes);
    EXPECT_TRUE(session::Monatswechsel(*s));
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].kind, core::MessageKind::Warning);
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Die Beitragssätze der Pflegeversicherung für 2027 fehlen."));
    EXPECT_EQ(gefragt, (std::vector<QDate>{QDate(2026, 12, 1), QDate(2027, 1, 1)}));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Die Beitragssätze der Pflegeversicherung für 2027 fehlen.")));
}

TEST_F(MonatTest, ErsterMonatswechselEinerFirmaLegtIhreZeileAn) {
    heuteImJanuar2025();
    session::LeseArbeitsmonat(*s);
    dialogs.queueButton(Button::Yes);
    EXPECT_TRUE(session::Monatswechsel(*s));
    erwarteMonat("2", "2025");
    EXPECT_EQ(gespeicherterMonat(), QStringLiteral("2/2025"));
    EXPECT_EQ(s->zeitraum.bis, am(2025, 2, 28));
    EXPECT_EQ(gespeicherterMonat(2), QString());
}

TEST_F(MonatTest, MonatswechselOhneGelesenesJahrZaehltAb2025) {
    heuteImJanuar2025();
    dialogs.queueButton(Button::Yes);
    EXPECT_TRUE(session::Monatswechsel(*s));
    erwarteMonat("1", "2025");
    EXPECT_EQ(gespeicherterMonat(), QStringLiteral("1/2025"));
}

TEST_F(MonatTest, FehlerBeimSpeichernWirdGemeldetUndDerWechselGehtWeiter) {
    gespeichert(9, 2025);
    session::LeseArbeitsmonat(*s);
    exec(
        QStringLiteral("CREATE TRIGGER kein_update BEFORE UPDATE ON datei_monatswechsel "
                       "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    dialogs.queueButton(Button::Yes);
    dialogs.queueButton(Button::No);  // the October reminder
    EXPECT_TRUE(session::Monatswechsel(*s));
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_TRUE(dialogs.shown()[1].text.startsWith(QStringLiteral("Monatswechsel Update Fehler : ")));
    EXPECT_EQ(dialogs.shown()[2].text, session::ErinnerungOktober());
    erwarteMonat("10", "2025");
    EXPECT_EQ(gespeicherterMonat(), QStringLiteral("9/2025"));
}

TEST_F(MonatTest, PfeileUmbrechenOhneDasJahrZuAendern) {
    struct Fall {
        const char* name;
        int (*pfeil)(int);
        int von;
        int nach;
    };
    const Fall faelle[] = {
        {"monat_runter_von_1", session::MonatNachUnten, 1, 12},
        {"monat_runter_von_0", session::MonatNachUnten, 0, 12},
        {"monat_runter_von_5", session::MonatNachUnten, 5, 4},
        {"monat_hoch_von_12", session::MonatNachOben, 12, 1},
        {"monat_hoch_von_13", session::MonatNachOben, 13, 1},
        {"monat_hoch_von_11", session::MonatNachOben, 11, 12},
        {"jahr_hoch_bei_3000", session::JahrNachOben, 3000, 3000},
        {"jahr_hoch_bei_2999", session::JahrNachOben, 2999, 3000},
        {"jahr_runter_bei_1", session::JahrNachUnten, 1, 1},
        {"jahr_runter_bei_2", session::JahrNachUnten, 2, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.pfeil(f.von), f.nach);
    }
}

TEST_F(MonatTest, MonatSetzenNachDemPfeilSpeichertDezemberDesselbenJahres) {
    gespeichert(1, 2025);
    session::LeseArbeitsmonat(*s);
    session::PfeilMonat(*s, false);
    EXPECT_EQ(s->monat.LabelMonat, QStringLiteral("12"));
    EXPECT_EQ(s->monat.LabelJahr, QStringLiteral("2025"));
    EXPECT_EQ(s->monat.LabelBNWMonat, QStringLiteral("12/2025"));
    EXPECT_EQ(s->monat.LabelMonat2, QStringLiteral("1"));  // nothing stored yet
    EXPECT_EQ(gespeicherterMonat(), QStringLiteral("1/2025"));
    s->statusMonat = QStringLiteral("unverändert");
    s->monat.ComboBoxJahr1 = 2024;

    session::SetzeMonat(*s);
    EXPECT_EQ(gespeicherterMonat(), QStringLiteral("12/2025"));
    erwarteMonat("12", "2025");
    EXPECT_EQ(s->zeitraum.von, am(2025, 12, 1));
    EXPECT_EQ(s->zeitraum.bis, am(2025, 12, 31));
    EXPECT_EQ(s->zeitraumdialog.von, am(2025, 12, 1));
    // The status bar and the list year follow the month set at once.
    EXPECT_EQ(s->statusMonat, QStringLiteral("Monat:12 Jahr:2025"));
    EXPECT_EQ(s->monat.ComboBoxJahr1, 2025);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Der Monat wurde auf 12 / 2025 gesetzt !"));
}

TEST_F(MonatTest, MonatSetzenOhneZeileLegtSieAn) {
    heuteImJanuar2025();
    session::LeseArbeitsmonat(*s);
    session::PfeilJahr(*s, false);
    session::SetzeMonat(*s);
    EXPECT_EQ(gespeicherterMonat(), QStringLiteral("1/2024"));
    erwarteMonat("1", "2024");
}

TEST_F(MonatTest, MonatSetzenMitFehlerhafterAbfrage) {
    gespeichert(4, 2025);
    session::LeseArbeitsmonat(*s);
    session::PfeilMonat(*s, true);
    schreibeAbfrage(QStringLiteral("SQL_Update_Monatswechsel.TXT"), "UPDATE gibt_es_nicht SET a = :ParameterMonat");
    session::SetzeMonat(*s);
    const QStringList texte = dialogs.texts();
    ASSERT_EQ(texte.size(), 2);
    EXPECT_EQ(texte[0], QStringLiteral("Fehler: Konnte den Monat nicht setzen"));
    // Read back: what was really stored.
    EXPECT_EQ(texte[1], QStringLiteral("Der Monat wurde auf 4 / 2025 gesetzt !"));
    erwarteMonat("4", "2025");
}

TEST_F(MonatTest, ErinnerungenJeMonat) {
    struct Fall {
        const char* name;
        int jahr, monat;
        Anlass anlass;
        QStringList fragen;
    };
    const QString oktober = session::ErinnerungOktober();
    const Fall faelle[] = {
        {"august_2022_wechsel", 2022, 8, Anlass::Monatswechsel, {session::Erinnerung082022(Anlass::Monatswechsel)}},
        {"august_2022_setzen", 2022, 8, Anlass::MonatSetzen, {session::Erinnerung082022(Anlass::MonatSetzen)}},
        {"september_2022", 2022, 9, Anlass::Monatswechsel, {session::Erinnerung092022()}},
        {"oktober_2022_beide", 2022, 10, Anlass::MonatSetzen, {oktober, session::Erinnerung102022()}},
        {"oktober_2023", 2023, 10, Anlass::Monatswechsel, {oktober}},
        {"oktober_2019", 2019, 10, Anlass::MonatSetzen, {oktober}},
        {"august_2023", 2023, 8, Anlass::Monatswechsel, {}},
        {"september_2021", 2021, 9, Anlass::Monatswechsel, {}},
        {"november_2022", 2022, 11, Anlass::Monatswechsel, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        dialogs.clear();
        for (int i = 0; i < f.fragen.size(); ++i) dialogs.queueButton(Button::No);
        session::Erinnerungen(*s, f.jahr, f.monat, f.anlass);
        EXPECT_EQ(dialogs.texts(), f.fragen);
        for (const auto& gezeigt : dialogs.shown()) {
            EXPECT_EQ(gezeigt.kind, core::MessageKind::Confirmation);
            EXPECT_EQ(gezeigt.buttons, (std::vector<Button>{Button::Yes, Button::No}));
        }
    }
    EXPECT_EQ(dialogs.unanswered(), 0);
}

TEST_F(MonatTest, ErinnerungstexteWieGeschrieben) {
    EXPECT_EQ(session::Erinnerung082022(Anlass::Monatswechsel),
              QStringLiteral("Denken Sie daran, ab September den berechtigten Arbeitnehmern die 300 EUR "
                             "Energiepreispauschale auszuzahlen.\n\r\n\rDie Verrechnung muss bei monatlicher "
                             "Anmeldung mit der Lohnsteuer-Anmeldung August am 10.09.2022 erfolgen.\n\r\n\rSomit "
                             "muss der Arbeitgeber nicht in Vorleistung gehen.\n\r\n\rTipp: Ermitteln Sie jetzt "
                             "schon, wie viel ArbeitnehmerInnen die Energiepauschale erhalten und lassen Sie sich "
                             "bei den berechtigten Mini-Jobs die Bescheinigung unterschreiben.\n\r\n\rMerkblatt "
                             "öffnen?"));
    EXPECT_EQ(session::Erinnerung082022(Anlass::MonatSetzen),
              QStringLiteral("Denken Sie daran, ab September den berechtigten Arbeitnehmern die 300 EUR "
                             "Energiepreispauschale auszuzahlen.\n\r\n\rDie Verrechnung kann schon mit der "
                             "Lohnsteuer-Anmeldung August am 10.09.2022 erfolgen.\n\r\n\rSomit muss der "
                             "Arbeitgeber nicht in Vorleistung gehen.\n\r\n\rTipp: Ermitteln Sie jetzt schon, wie "
                             "viel ArbeitnehmerInnen die Energiepreispauschale erhalten und lassen Sie sich bei "
                             "den berechtigten Mini-Jobs die Bescheinigung unterschreiben.\n\r\n\rMerkblatt "
                             "öffnen?"));
    EXPECT_EQ(session::Erinnerung092022(),
              QStringLiteral("Denken Sie daran, den berechtigten Arbeitnehmern ab September die 300 EUR "
                             "Energiepreispauschale auszuzahlen. Lohnart 22000.\n\r\n\rBei monatlicher "
                             "Lohnsteuer-Anmeldung im September.\n\rBei quartalsmäßiger Lohnsteuer-Anmeldung im "
                             "September oder Oktober.\n\rBei jährlicher Lohnsteuer-Anmeldung kann auf die "
                             "Auszahlung ggf. verzichtet werden.\n\r\n\rMerkblatt öffnen?"));
    EXPECT_EQ(session::ErinnerungOktober(),
              QStringLiteral("Denken Sie daran, den Arbeitnehmern einen Hinweis zum Resturlaubsanspruch "
                             "auszuhändigen.\n\r\n\rSoll dieser Hinweis jetzt erstellt werden ?"));
    EXPECT_EQ(session::Erinnerung102022(),
              QStringLiteral("Denken Sie daran, ab diesem Monat ändern sich die Grenzen für Mini-Jobs und dem "
                             "Übergangsbereich.\n\r\n\rPrüfen Sie im Personalstamm unter Mini-Job die "
                             "Einstellungen.\n\r\n\rDazu das Merkblatt, Kapitel Update 3, beachten.\n\r\n\r"
                             "Merkblatt öffnen?"));
}

TEST_F(MonatTest, JaOeffnetMerkblattOderDruecktDenResturlaubshinweis) {
    QStringList geoeffnet;
    QList<int> gedruckt;
    QString ordnerNachOeffnen;
    QTemporaryDir anderer;
    s->dienste.oeffneMerkblatt = [&](const QString& pfad) {
        geoeffnet << pfad;
        QDir::setCurrent(anderer.path());  // as a viewer might
    };
    s->dienste.druckeResturlaubshinweis = [&](int jahr) { gedruckt << jahr; };

    for (int i = 0; i < 2; ++i) dialogs.queueButton(Button::Yes);
    session::Erinnerungen(*s, 2022, 10, Anlass::Monatswechsel);
    dialogs.queueButton(Button::Yes);
    session::Erinnerungen(*s, 2022, 8, Anlass::MonatSetzen);
    dialogs.queueButton(Button::Yes);
    session::Erinnerungen(*s, 2022, 9, Anlass::Monatswechsel);

    EXPECT_EQ(gedruckt, QList<int>{2022});
    EXPECT_EQ(geoeffnet, (QStringList{QStringLiteral("/pdf/Merkblatt_62022.pdf#page=12"),
                                      QStringLiteral("/pdf/Merkblatt_62022.pdf#page=9"),
                                      QStringLiteral("/pdf/Merkblatt_62022.pdf#page=9")}));
    EXPECT_EQ(QDir::current().absolutePath(), QDir(installation.programFolder()).absolutePath());
}

class SperrenTest : public MonatTest {
protected:
    void SetUp() override {
        MonatTest::SetUp();
        int nr = 0;
        for (const auto& [mandant, monat, jahr] :
             {std::tuple{1, 3, 2025}, std::tuple{1, 3, 2025}, std::tuple{1, 4, 2025}, std::tuple{1, 3, 2024},
              std::tuple{2, 3, 2025}})
            exec(QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, "
                                "Abrechnungs_Jahr, Abrechnungs_Monat, abGesperrt) VALUES (?, ?, ?, ?, ?, 'alt')"),
                 {++nr, mandant, nr, jahr, monat});
    }
    QString sperren() {
        return wert(QStringLiteral("SELECT group_concat(Abrechnungs_Nr || '=' || ifnull(abGesperrt, 'NULL'), ' ') "
                                   "FROM (SELECT * FROM datei_abrechnung ORDER BY Abrechnungs_Nr)"))
            .toString();
    }
};

TEST_F(SperrenTest, SperrtUndEntsperrtNurDenMonatDerFirma) {
    EXPECT_TRUE(session::SperreAbrechnungsmonat(*s, 3, 2025, true));
    EXPECT_EQ(sperren(), QStringLiteral("1=gesperrt 2=gesperrt 3=alt 4=alt 5=alt"));
    EXPECT_TRUE(session::SperreAbrechnungsmonat(*s, 3, 2025, false));
    EXPECT_EQ(sperren(), QStringLiteral("1= 2= 3=alt 4=alt 5=alt"));
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("Der Abrechnungsmonat 3/2025 wurde gesperrt."),
                                        QStringLiteral("Der Abrechnungsmonat 3/2025 wurde entsperrt.")}));
    EXPECT_TRUE(dialogs.shown().empty());
}

// With no company (none in the file, or one chosen that is gone) the month
// commands refuse with one message and neither store nor report success.
TEST_F(SperrenTest, OhneFirmaWirdNichtsGesperrtGesetztOderGewechselt) {
    struct Fall {
        const char* name;
        qint64 mandant;
        bool firmaLoeschen;
    };
    for (const Fall& f : {Fall{"keine Firma in der Datei", 0, true}, Fall{"gewählte Firma fehlt", 1, true},
                          Fall{"keine gewählt", 0, false}}) {
        SCOPED_TRACE(f.name);
        if (f.firmaLoeschen) exec(QStringLiteral("DELETE FROM mandant"));
        s->setzeMandant(f.mandant);
        dialogs.clear();
        EXPECT_FALSE(session::SperreAbrechnungsmonat(*s, 3, 2025, true));
        EXPECT_FALSE(session::SperreAbrechnungsmonat(*s, 3, 2025, false));
        EXPECT_FALSE(session::Monatswechsel(*s));  // no question asked either
        session::SetzeMonat(*s);
        EXPECT_EQ(dialogs.texts(), QStringList(4, session::kKeineFirma));
        EXPECT_EQ(dialogs.unanswered(), 0);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(sperren(), QStringLiteral("1=alt 2=alt 3=alt 4=alt 5=alt"));
        EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM datei_monatswechsel")).toInt(), 0);
    }
}

TEST_F(SperrenTest, FehlerhafteAbfrage) {
    loescheAbfrage(QStringLiteral("SQL_Update_Abrechnung_Sperren_Alle.TXT"));
    EXPECT_FALSE(session::SperreAbrechnungsmonat(*s, 3, 2025, true));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral(" SQL_Update_Abrechnung_Sperren_Alle.TXT fehlerhaft")});
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(sperren(), QStringLiteral("1=alt 2=alt 3=alt 4=alt 5=alt"));
}

TEST(SperrDialog, TexteJeRichtung) {
    const auto sperren = session::SperrDialogTexte(true);
    EXPECT_EQ(sperren.caption, QStringLiteral("Abrechnungen sperren"));
    EXPECT_EQ(sperren.label, QStringLiteral("sperren"));
    EXPECT_TRUE(sperren.rot);
    const auto entsperren = session::SperrDialogTexte(false);
    EXPECT_EQ(entsperren.caption, QStringLiteral("Abrechnungen entsperren"));
    EXPECT_EQ(entsperren.label, QStringLiteral("entsperren"));
    EXPECT_FALSE(entsperren.rot);
}

// --- The payroll period ---------------------------------------------------

TEST(Monatszeitraum, LetzterTagNachDemKalender) {
    struct Fall {
        const char* monat;
        const char* jahr;
        QDate bis;
    };
    const Fall faelle[] = {
        {"2", "2024", QDate(2024, 2, 29)},  {"2", "2023", QDate(2023, 2, 28)}, {"2", "2100", QDate(2100, 2, 28)},
        {"2", "2000", QDate(2000, 2, 29)},  {"4", "2025", QDate(2025, 4, 30)}, {"12", "2025", QDate(2025, 12, 31)},
        {"07", "2025", QDate(2025, 7, 31)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.monat) + "/" + f.jahr);
        const auto z = session::MonatsZeitraum(QString::fromLatin1(f.monat), QString::fromLatin1(f.jahr));
        ASSERT_TRUE(z.has_value());
        EXPECT_EQ(z->von, QDateTime(QDate(f.bis.year(), f.bis.month(), 1), QTime(0, 0)));
        EXPECT_EQ(z->bis, QDateTime(f.bis, QTime(0, 0)));
    }
    EXPECT_FALSE(session::MonatsZeitraum(QStringLiteral("13"), QStringLiteral("2025")).has_value());
    EXPECT_FALSE(session::MonatsZeitraum(QString(), QStringLiteral("2025")).has_value());
}

TEST_F(MonatTest, BestaetigenUebernimmtDenZeitraumDesDialogs) {
    s->zeitraum = {am(2025, 3, 1), am(2025, 3, 31)};
    s->zeitraumdialog.von = am(2025, 5, 1, 10, 30);
    s->zeitraumdialog.bis = am(2025, 5, 31, 23, 0);
    s->monat.LabelMonat = QStringLiteral("6");
    s->monat.LabelJahr = QStringLiteral("2025");
    session::BestaetigeZeitraum(*s);
    EXPECT_EQ(s->zeitraumdialog.AbMonat, QStringLiteral("5"));
    EXPECT_EQ(s->zeitraumdialog.AbJahr, QStringLiteral("2025"));
    EXPECT_EQ(s->zeitraumdialog.AbMonatUebersicht, QStringLiteral("3"));
    EXPECT_EQ(s->zeitraumdialog.AbJahrUebersicht, QStringLiteral("2025"));
    EXPECT_EQ(s->zeitraum.von, am(2025, 5, 1, 10, 30));
    EXPECT_EQ(s->zeitraum.bis, am(2025, 5, 31, 23, 0));
    // The month edited with the arrows, not the one in force.
    EXPECT_EQ(s->statusMonat, QStringLiteral("Monat:6 Jahr:2025"));
    EXPECT_EQ(s->arbeitsdatum(), am(2025, 5, 1, 10, 30));
}

TEST_F(MonatTest, AbbrechenStelltDieGeaendertenDatenNichtZurueck) {
    s->zeitraum = {am(2025, 3, 1), am(2025, 3, 31)};
    s->zeitraumdialog.von = s->zeitraum.von;
    s->zeitraumdialog.bis = s->zeitraum.bis;
    s->statusMonat = QStringLiteral("Monat:3 Jahr:2025");
    session::DialogVonGeaendert(*s, am(2025, 4, 1));
    session::MerkeZeitraumTexte(*s);
    EXPECT_EQ(s->zeitraum.von, am(2025, 4, 1));
    EXPECT_EQ(s->zeitraumdialog.AbMonat, QStringLiteral("4"));
    EXPECT_EQ(s->zeitraumdialog.AbMonatUebersicht, QStringLiteral("4"));
    EXPECT_EQ(s->statusMonat, QStringLiteral("Monat:3 Jahr:2025"));
    session::HauptBisGeaendert(*s, am(2025, 4, 30));
    EXPECT_EQ(s->zeitraumdialog.bis, am(2025, 4, 30));
}

TEST_F(MonatTest, ErzeugenSetztDenArbeitsmonatAlsZeitraum) {
    gespeichert(2, 2024);
    session::LeseArbeitsmonat(*s);
    session::ErzeugeZeitraum(*s);
    EXPECT_EQ(s->zeitraumdialog.von, am(2024, 2, 1));
    EXPECT_EQ(s->zeitraumdialog.bis, am(2024, 2, 29));
    EXPECT_EQ(s->zeitraum.von, am(2024, 2, 1));
    EXPECT_EQ(s->zeitraum.bis, am(2024, 2, 29));
    // Today's month until the first confirmation.
    EXPECT_EQ(s->zeitraumdialog.AbMonat, QStringLiteral("3"));
    EXPECT_EQ(s->zeitraumdialog.AbJahr, QStringLiteral("2025"));
    EXPECT_EQ(s->statusMonat, QStringLiteral("Monat:2 Jahr:2024"));
}

TEST_F(MonatTest, ErzeugenOhneArbeitsmonatNimmtDenHeutigenMonat) {
    session::ErzeugeZeitraum(*s);
    EXPECT_EQ(s->zeitraumdialog.von, am(2025, 3, 1));
    EXPECT_EQ(s->zeitraumdialog.bis, am(2025, 3, 31));
    EXPECT_EQ(s->zeitraum.von, am(2025, 3, 1));
}

TEST_F(MonatTest, BestaetigenNachMonatSetzenBehaeltDenGesetztenMonat) {
    gespeichert(3, 2025);
    session::LeseArbeitsmonat(*s);
    session::ErzeugeZeitraum(*s);
    session::PfeilMonat(*s, true);
    session::SetzeMonat(*s);
    session::BestaetigeZeitraum(*s);
    EXPECT_EQ(s->zeitraum.von, am(2025, 4, 1));
    EXPECT_EQ(s->zeitraum.bis, am(2025, 4, 30));
    EXPECT_EQ(s->zeitraumdialog.AbMonat, QStringLiteral("4"));
}

}  // namespace
}  // namespace sessiontest
