// Deleting payrolls and positions, the lock, the statement month and the
// interruption marks on the Session: the questions, the refusals of a locked
// payroll and of read-only mode, and that a failing step deletes nothing.

#include <gtest/gtest.h>

#include "abrechnungstest.h"
#include "payroll/berechnung.h"
#include "payroll/loeschen.h"
#include "payroll/neueabrechnung.h"
#include "payroll/positionen.h"
#include "payroll/sperren.h"
#include "social/abrechnungsdaten.h"

namespace {

using core::Button;

class Loeschen : public payrolltest::AbrechnungTest {
protected:
    // A payroll of 3/2025 with two positions and a working-time row; working month 3/2025.
    qint64 abrechnungMitDaten(int jahr = 2025, int monat = 3) {
        stammdaten({}, {}, QStringLiteral("1"), 2025, 3);
        const qint64 nr = abrechnung(jahr, monat);
        position(nr, 10000, "3200.00");
        position(nr, 99500, "2178.02");
        einfuegen("datei_arbeitszeit_position", {{QStringLiteral("position_nr"), 1}, {QStringLiteral("abrechnungs_nr"), nr}});
        return nr;
    }
    int zeilen(const char* tabelle, const char* spalte, qint64 nr) {
        return wert(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QLatin1String(tabelle), QLatin1String(spalte)),
                    {nr})
            .toInt();
    }
    bool alles(qint64 nr) {
        return zeilen("datei_abrechnung", "Abrechnungs_Nr", nr) == 1 && zeilen("datei_position", "Abrechnungs_Nr", nr) == 2 &&
               zeilen("datei_arbeitszeit_position", "abrechnungs_nr", nr) == 1;
    }
    bool nichts(qint64 nr) {
        return zeilen("datei_abrechnung", "Abrechnungs_Nr", nr) == 0 && zeilen("datei_position", "Abrechnungs_Nr", nr) == 0 &&
               zeilen("datei_arbeitszeit_position", "abrechnungs_nr", nr) == 0;
    }
    QString frage(const char* wechsel) {
        return QStringLiteral("Ein ") + QString::fromUtf8(wechsel) +
               QStringLiteral(" ist schon erfolgt und die Abrechnung sollte nicht mehr gelöscht werden.\n\rErstellen Sie "
                              "ggf. eine Korrekturabrechnung für diesen Abrechnungszeitraum.\n\rSoll dennoch gelöscht werden ?");
    }
};

TEST_F(Loeschen, ImArbeitsmonatNurDieLetzteFrage) {
    const qint64 nr = abrechnungMitDaten();
    dialogs.queueButton(Button::Yes);
    EXPECT_TRUE(payroll::LoescheAbrechnung(*s, nr).ok());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Soll die Abrechnung %1 wirklich gelöscht werden ?").arg(nr)});
    EXPECT_TRUE(nichts(nr));
}

TEST_F(Loeschen, FruehereJahreFragenJahrUndMonat) {
    struct Fall {
        const char* name;
        std::vector<Button> antworten;
        int fragen;
        bool geloescht;
    };
    const Fall faelle[] = {
        {"alles_ja", {Button::Yes, Button::Yes, Button::Yes}, 3, true},
        {"nein_zum_jahr", {Button::No}, 1, false},
        {"nein_zum_monat", {Button::Yes, Button::No}, 2, false},
        {"nein_zum_schluss", {Button::Yes, Button::Yes, Button::No}, 3, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        exec(QStringLiteral("DELETE FROM datei_abrechnung"));
        exec(QStringLiteral("DELETE FROM datei_position"));
        exec(QStringLiteral("DELETE FROM datei_arbeitszeit_position"));
        exec(QStringLiteral("DELETE FROM mandant_datum"));
        exec(QStringLiteral("DELETE FROM datei_personal_datum"));
        exec(QStringLiteral("DELETE FROM mandant"));
        exec(QStringLiteral("DELETE FROM datei_personal"));
        exec(QStringLiteral("DELETE FROM datei_krankenkasse_datum"));
        exec(QStringLiteral("DELETE FROM datei_mandantkasse"));
        exec(QStringLiteral("DELETE FROM datei_elstam"));
        const qint64 nr = abrechnungMitDaten(2024, 11);
        dialogs.clear();
        for (Button b : f.antworten) dialogs.queueButton(b);
        EXPECT_TRUE(payroll::LoescheAbrechnung(*s, nr).ok());
        ASSERT_EQ(dialogs.texts().size(), f.fragen);
        EXPECT_EQ(dialogs.texts()[0], frage("Jahreswechsel"));
        if (f.fragen > 1) {
            EXPECT_EQ(dialogs.texts()[1], frage("Monatswechsel"));
        }
        EXPECT_EQ(f.geloescht ? nichts(nr) : alles(nr), true);
    }
}

TEST_F(Loeschen, GesperrtWirdWederGeloeschtNochGeleert) {
    const qint64 nr = abrechnungMitDaten();
    ASSERT_TRUE(payroll::SperreAbrechnung(*s, nr, true).ok());
    EXPECT_FALSE(payroll::LoescheAbrechnung(*s, nr).ok());
    EXPECT_FALSE(payroll::LoescheAllePositionen(*s, nr).ok());
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_TRUE(alles(nr));
    // The two lines differ in their line break.
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines()[0], payroll::LoeschenGesperrtText());
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("gesperrt ist.\n\rZum Entsperren")));
    EXPECT_EQ(log.lines()[1], payroll::PositionenLoeschenGesperrtText());
    EXPECT_TRUE(log.lines()[1].contains(QStringLiteral("gesperrt ist. Zum Entsperren")));
}

// A cancellation and a payroll replaced by a correction hold what was
// reported: no delete, no emptying, no position written, changed or removed.
TEST_F(Loeschen, StornoUndAltBleibenWieGemeldet) {
    const qint64 nr = abrechnungMitDaten();
    const qint64 rowid = wert(QStringLiteral("SELECT MIN(rowid) FROM datei_position WHERE Abrechnungs_Nr = ?"), {nr})
                             .toLongLong();
    const QString vorher = positionen(nr);
    for (const char* typ : {"Storno", "alt"}) {
        SCOPED_TRACE(typ);
        exec(QStringLiteral("UPDATE datei_abrechnung SET AbTyp = ?"), {QString::fromLatin1(typ)});
        log.clear();
        dialogs.clear();
        for (int i = 0; i < 4; ++i) dialogs.queueButton(Button::Yes);
        EXPECT_EQ(payroll::LoescheAbrechnung(*s, nr).fehler(), payroll::ErsetztText());
        EXPECT_EQ(payroll::LoescheAllePositionen(*s, nr).fehler(), payroll::ErsetztText());
        const auto a = social::LadeAbrechnung(*s, nr);
        ASSERT_TRUE(a);
        EXPECT_EQ(payroll::FuegePositionEin(*s, *a, payroll::Position(10000, QStringLiteral("Gehalt"), core::Decimal(1),
                                                                      {}, core::Decimal(5)))
                      .fehler(),
                  payroll::ErsetztText());
        EXPECT_EQ(payroll::AenderePosition(*s, *a, rowid,
                                           payroll::Position(10000, QStringLiteral("Gehalt"), core::Decimal(1), {},
                                                             core::Decimal(9999)))
                      .fehler(),
                  payroll::ErsetztText());
        EXPECT_EQ(payroll::LoeschePosition(*s, nr, rowid).fehler(), payroll::ErsetztText());
        EXPECT_TRUE(dialogs.texts().isEmpty());
        EXPECT_EQ(log.lines().count(payroll::ErsetztText()), 5);
        EXPECT_TRUE(alles(nr));
        EXPECT_EQ(positionen(nr), vorher);
    }
}

TEST_F(Loeschen, NurLesezugriffTutNichts) {
    const qint64 nr = abrechnungMitDaten();
    s->laufzeit.NurLesezugriff = true;
    EXPECT_TRUE(payroll::LoescheAbrechnung(*s, nr).ok());
    EXPECT_TRUE(payroll::LoescheAllePositionen(*s, nr).ok());
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_TRUE(alles(nr));
}

TEST_F(Loeschen, FehlerInEinemSchrittLoeschtNichts) {
    const qint64 nr = abrechnungMitDaten();
    // The payroll row cannot be deleted: the times and positions stay too.
    schreibeAbfrage(QStringLiteral("SQL_DELETE_Abrechnung.TXT"), "DELETE FROM keine_tabelle WHERE x = :ParamAbrechnungsNr");
    dialogs.queueButton(Button::Yes);
    EXPECT_FALSE(payroll::LoescheAbrechnung(*s, nr).ok());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("SQL_DELETE_Abrechnung.TXT fehlerhaft"));
    EXPECT_TRUE(alles(nr));
}

TEST_F(Loeschen, AllePositionenAuchDieErgebnisse) {
    const qint64 nr = abrechnungMitDaten();
    position(nr, 90100, "351.58");
    dialogs.queueButton(Button::No);
    EXPECT_TRUE(payroll::LoescheAllePositionen(*s, nr).ok());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Sollen jetzt alle Positionen gelöscht werden ?"));
    EXPECT_EQ(zeilen("datei_position", "Abrechnungs_Nr", nr), 3);
    dialogs.queueButton(Button::Yes);
    EXPECT_TRUE(payroll::LoescheAllePositionen(*s, nr).ok());
    EXPECT_EQ(zeilen("datei_position", "Abrechnungs_Nr", nr), 0);
    EXPECT_EQ(zeilen("datei_abrechnung", "Abrechnungs_Nr", nr), 1);
}

TEST_F(Loeschen, SperreHaeltDieBerechnungFern) {
    stammdaten();
    lohnart(10000, QStringLiteral("Gehalt"), "1", "3200.00");
    payroll::NeueAbrechnungAuftrag a;
    a.von = QDate(2025, 1, 1);
    a.bis = QDate(2025, 1, 31);
    const auto neu = payroll::NeueAbrechnung(*s, a);
    ASSERT_TRUE(neu.ok()) << neu.fehler().toStdString();
    const qint64 nr = *neu;
    ASSERT_TRUE(payroll::SperreAbrechnung(*s, nr, true).ok());
    EXPECT_EQ(wert(QStringLiteral("SELECT abGesperrt FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"), {nr}).toString(),
              QStringLiteral("gesperrt"));
    EXPECT_FALSE(payroll::BerechneAbrechnung(*s, nr).ok());
    ASSERT_TRUE(payroll::SperreAbrechnung(*s, nr, false).ok());
    EXPECT_EQ(wert(QStringLiteral("SELECT abGesperrt FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"), {nr}).toString(),
              QString());
    const auto r = payroll::BerechneAbrechnung(*s, nr);
    EXPECT_TRUE(r.ok()) << r.fehler().toStdString() << log.lines().join('\n').toStdString();
}

TEST_F(Loeschen, NurGesperrtIstEinSperrvermerk) {
    EXPECT_TRUE(payroll::IstSperrvermerk(QStringLiteral("gesperrt")));
    for (const char* anders : {"", "Gesperrt", "gesperrt ", "ja"}) EXPECT_FALSE(payroll::IstSperrvermerk(QString::fromLatin1(anders)));
}

TEST_F(Loeschen, BNWMonatUndMarken) {
    const qint64 nr = abrechnungMitDaten();
    ASSERT_TRUE(payroll::AendereBNWMonat(*s, nr, 6, 2025).ok());
    EXPECT_EQ(wert(QStringLiteral("SELECT BNWMonat || '/' || BNWJahr FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"), {nr})
                  .toString(),
              QStringLiteral("6/2025"));
    auto abUnter = [&] {
        return wert(QStringLiteral("SELECT COALESCE(AbUnter, '') FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"), {nr}).toString();
    };
    exec(QStringLiteral("UPDATE datei_abrechnung SET AbUnter = NULL"));
    payroll::WechsleUnterbrechung(*s, nr);
    EXPECT_EQ(abUnter(), QStringLiteral("Unterbrechung"));
    payroll::WechsleUnterbrechung(*s, nr);
    EXPECT_EQ(abUnter(), QStringLiteral("Abrechnung"));
    payroll::SetzeUnterbrechung(*s, nr);
    EXPECT_EQ(abUnter(), QStringLiteral("Unterbrechung"));
    EXPECT_EQ(payroll::BNWJahresliste().first(), QStringLiteral("2021"));
    EXPECT_EQ(payroll::BNWJahresliste().last(), QStringLiteral("2020"));
    EXPECT_EQ(payroll::BNWJahresliste().size(), 17);
}

TEST_F(Loeschen, NurLesezugriffAendertKeinFeld) {
    const qint64 nr = abrechnungMitDaten();
    exec(QStringLiteral("UPDATE datei_abrechnung SET AbUnter = '', BNWMonat = 3, BNWJahr = 2025, abGesperrt = ''"));
    s->laufzeit.NurLesezugriff = true;
    EXPECT_TRUE(payroll::SperreAbrechnung(*s, nr, true).ok());
    EXPECT_TRUE(payroll::AendereBNWMonat(*s, nr, 6, 2025).ok());
    payroll::WechsleUnterbrechung(*s, nr);
    payroll::SetzeUnterbrechung(*s, nr);
    EXPECT_EQ(wert(QStringLiteral("SELECT abGesperrt || '|' || BNWMonat || '|' || AbUnter FROM datei_abrechnung WHERE "
                                  "Abrechnungs_Nr = ?"),
                   {nr})
                  .toString(),
              QStringLiteral("|3|"));
}

TEST_F(Loeschen, MemoFuelltDieDreiAbrechnungstexte) {
    const qint64 nr = abrechnungMitDaten();
    auto texte = [&] {
        return wert(QStringLiteral("SELECT COALESCE(Abrechnungstext, '-') || '|' || COALESCE(Abrechnungstext2, '-') || '|' "
                                   "|| COALESCE(Abrechnungstext3, '-') FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"),
                    {nr})
            .toString();
    };
    struct Fall {
        const char* memo;
        const char* texte;
    };
    const Fall faelle[] = {
        {"Frohe Weihnachten", "Frohe Weihnachten||"},
        {"Zeile 1\r\nZeile 2", "Zeile 1|Zeile 2|"},
        {"a\nb\nc\nd", "a|b|c"},  // a fourth line is dropped
        {"", "||"},
    };
    for (const Fall& f : faelle) {
        exec(QStringLiteral("UPDATE datei_abrechnung SET Abrechnungstext = 'alt', Abrechnungstext2 = 'alt', "
                            "Abrechnungstext3 = 'alt'"));
        payroll::UebernimmMemoInAbrechnung(*s, nr, QString::fromUtf8(f.memo));
        EXPECT_EQ(texte(), QString::fromUtf8(f.texte)) << f.memo;
    }
    s->laufzeit.NurLesezugriff = true;
    payroll::UebernimmMemoInAbrechnung(*s, nr, QStringLiteral("neu"));
    EXPECT_EQ(texte(), QStringLiteral("||"));
}

TEST_F(Loeschen, JahresausgleichNurImDezember) {
    const qint64 nr = abrechnungMitDaten(2025, 11);
    EXPECT_FALSE(payroll::PruefeJahresausgleichDerAbrechnung(*s, nr));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(Loeschen, JahresausgleichImDezemberNenntDieGruende) {
    stammdaten({}, {}, QStringLiteral("3"), 2025, 12);
    const qint64 nr = abrechnung(2025, 12, {{QStringLiteral("Lohnsteuerklasse"), QStringLiteral("3")}});
    dialogs.queueButton(Button::No);
    EXPECT_FALSE(payroll::PruefeJahresausgleichDerAbrechnung(*s, nr));
    // Class III for the whole year is no reason (§ 42b Abs. 1 Satz 3 Nr. 3 EStG); the
    // months without a payroll in the program are.
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(
        QStringLiteral("Kein Jahresausgleich möglich, weil : Es sind nicht alle Abrechnungen des Jahres im Programm")))
        << dialogs.letzteMeldung().toStdString();
    EXPECT_FALSE(dialogs.letzteMeldung().contains(QStringLiteral("Lohnsteuerklasse")));
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral("es fehlen die Monate 1, 2")));
}

TEST_F(Loeschen, SperrAbfrageFehlt) {
    const qint64 nr = abrechnungMitDaten();
    loescheAbfrage(QStringLiteral("SQL_Update_Abrechnung_Sperren.TXT"));
    EXPECT_FALSE(payroll::SperreAbrechnung(*s, nr, true).ok());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral(" SQL_Update_Abrechnung_Sperren.TXT fehlerhaft"));
}

}  // namespace
