// ELStAM rows: the dialog's check, entering and changing a row.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

#include "masterdata/elstam.h"
#include "masterdata/ui/personalseiten.h"
#include "personaltest.h"

using namespace masterdata;

namespace {

PersonalZeile steuerzeile(const char* klasse, const char* kfb, const char* faktor = nullptr, const char* fbMonat = nullptr) {
    PersonalZeile z;
    z.setze(QStringLiteral("Steuerklasse"), QString::fromLatin1(klasse));
    z.setze(QStringLiteral("Kinderfreibetrag"), QString::fromLatin1(kfb));
    if (faktor) z.setze(QStringLiteral("Faktor"), QString::fromLatin1(faktor));
    if (fbMonat) z.setze(QStringLiteral("Steuerfreibetrag_Monat"), QString::fromLatin1(fbMonat));
    return z;
}

TEST(ElstamPruefung, Meldungen) {
    EXPECT_EQ(PruefeElstam(steuerzeile("", "1"), false, true), QStringList{QStringLiteral("Es ist keine Steuerklasse angegeben")});
    EXPECT_EQ(PruefeElstam(steuerzeile("2", ""), false, true), QStringList{QStringLiteral("Es ist kein Kinderfreibetrag angegeben")});
    EXPECT_EQ(PruefeElstam(steuerzeile("2", "0"), false, false),
              QStringList{QStringLiteral("Es wurde Steuerklasse 2 hinterlegt, aber kein Kinderfreibetrag. Das prüfen.")});
    EXPECT_EQ(PruefeElstam(steuerzeile("5", "0,5"), false, false).size(), 1);
    EXPECT_EQ(PruefeElstam(steuerzeile("6", "1"), false, false).size(), 1);
    EXPECT_TRUE(PruefeElstam(steuerzeile("1", "0"), false, true).isEmpty());
    // Childless in SV with class 2 and an allowance: both lines; only with ELStAM rows.
    EXPECT_EQ(PruefeElstam(steuerzeile("2", "1"), true, true).size(), 2);
    EXPECT_TRUE(PruefeElstam(steuerzeile("2", "1"), true, false).isEmpty());
    EXPECT_EQ(PruefeElstam(steuerzeile("4", "0", "0.8", "100"), false, true),
              QStringList{QStringLiteral("Es wurde in ELStAM ein Faktor UND ein Steuerfreibetrag hinterlegt. Das ist nicht "
                                         "möglich ! Bitte prüfen.")});
    EXPECT_EQ(PruefeElstam(steuerzeile("3", "0", "0.8"), false, true).size(), 1);
}

TEST(ElstamPruefung, VorschlagAb2013) {
    EXPECT_EQ(ElstamVorschlag(QDate(2010, 6, 1)), QDate(2013, 1, 1));
    EXPECT_EQ(ElstamVorschlag(QDate(2025, 2, 1)), QDate(2025, 2, 1));
}

using Elstam = personaltest::PersonalTest;

TEST_F(Elstam, EintragenUndAendern) {
    neuerArbeitnehmer(7);
    auto z = steuerzeile("3", "", "0.8");
    z.setze(QStringLiteral("SteuerIDNr"), QStringLiteral("86095742719"));
    const auto r = TrageElstamEin(*s, 1, 7, z, QDate(2025, 1, 1));
    ASSERT_TRUE(r.gespeichert) << r.fehler.toStdString();
    EXPECT_TRUE(wert(QStringLiteral("SELECT Faktor FROM datei_elstam")).isNull());
    EXPECT_EQ(wert(QStringLiteral("SELECT Kinderfreibetrag FROM datei_elstam")), QStringLiteral("0"));
    EXPECT_EQ(wert(QStringLiteral("SELECT IdNr FROM datei_personal WHERE Personal_Nr = 7")),
              QStringLiteral("86095742719"));

    const auto doppelt = TrageElstamEin(*s, 1, 7, steuerzeile("1", "0"), QDate(2025, 1, 1));
    EXPECT_FALSE(doppelt.gespeichert);
    EXPECT_EQ(doppelt.fehler, QStringLiteral("Fehler: Es wurde eine doppelte Gültigkeit eingetragen. Bitte ändern."));

    // A factor of class 4 lies above 0 and below 1 (§ 39f EStG): one outside is
    // refused with the field and the reason, not cut to 1 and stored.
    const auto zuGross = TrageElstamEin(*s, 1, 7, steuerzeile("4", "1", "1.3"), QDate(2025, 6, 1));
    EXPECT_FALSE(zuGross.gespeichert);
    EXPECT_TRUE(zuGross.fehler.startsWith(QStringLiteral("Faktor 1,3: Der Faktor der Steuerklasse 4 liegt über 0 und "
                                                         "unter 1 (§ 39f EStG).")))
        << zuGross.fehler.toStdString();
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_elstam")), 1);
    ASSERT_TRUE(TrageElstamEin(*s, 1, 7, steuerzeile("4", "1", "0.912"), QDate(2025, 6, 1)).gespeichert);
    EXPECT_DOUBLE_EQ(wert(QStringLiteral("SELECT Faktor FROM datei_elstam WHERE gueltig_ab = '2025-06-01'")).toDouble(), 0.912);

    // A change writes into the row it was read from.
    const auto aenderung = TrageElstamEin(*s, 1, 7, steuerzeile("1", "0,5"), QDate(2025, 2, 1), r.Laufende_Nr);
    ASSERT_TRUE(aenderung.gespeichert) << aenderung.fehler.toStdString();
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_elstam")), 2);
    EXPECT_EQ(wert(QStringLiteral("SELECT Steuerklasse FROM datei_elstam WHERE Laufende_Nr = ?"), {r.Laufende_Nr}),
              QStringLiteral("1"));
    EXPECT_EQ(wert(QStringLiteral("SELECT gueltig_ab FROM datei_elstam WHERE Laufende_Nr = ?"), {r.Laufende_Nr}),
              QStringLiteral("2025-02-01"));
}

// What no wage-tax calculation can use is not stored: each value with the
// field and the reason.
TEST_F(Elstam, UnbrauchbareWerteAbgelehnt) {
    neuerArbeitnehmer(7);
    struct Fall {
        const char* name;
        const char* spalte;
        const char* wert;
        const char* klasse;
        const char* anfang;
    };
    const Fall faelle[] = {
        {"steuerklasse_7", "Steuerklasse", "7", "7", "Steuerklasse „7“: Diese Steuerklasse gibt es nicht"},
        {"faktor_5", "Faktor", "5.0", "4", "Faktor 5,0: Der Faktor der Steuerklasse 4 liegt über 0 und unter 1"},
        {"faktor_negativ", "Faktor", "-0.5", "4", "Faktor -0,5: Der Faktor der Steuerklasse 4 liegt über 0 und unter 1"},
        {"konfession_xx", "konfession", "xx", "1", "Konfession „xx“: Das ist kein Kirchensteuermerkmal"},
        {"ehegatte_xx", "ehegkonfession", "xx", "1", "Konfession Ehegatte „xx“: Das ist kein Kirchensteuermerkmal"},
        {"steuer_id_pruefziffer", "SteuerIDNr", "86095742718", "1", "Steuer-ID „86095742718“: Das ist keine gültige"},
        {"steuer_id_text", "SteuerIDNr", "abc", "1", "Steuer-ID „abc“: Das ist keine gültige"},
        {"faktor_text", "Faktor", "abc", "4", "Faktor „abc“: Der Faktor der Steuerklasse 4 liegt über 0 und unter 1"},
        {"kinderfreibetrag_negativ", "Kinderfreibetrag", "-3", "1", "Kinderfreibetrag „-3“: Die Zahl der Kinderfreibeträge"},
        {"kinderfreibetrag_text", "Kinderfreibetrag", "abc", "1", "Kinderfreibetrag „abc“: Die Zahl der Kinderfreibeträge"},
        {"kinderfreibetrag_viertel", "Kinderfreibetrag", "0,25", "1", "Kinderfreibetrag „0,25“: Die Zahl der Kinderfreibeträge"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto z = steuerzeile(f.klasse, "0");
        z.setze(QString::fromLatin1(f.spalte), QString::fromLatin1(f.wert));
        const auto r = TrageElstamEin(*s, 1, 7, z, QDate(2025, 1, 1));
        EXPECT_FALSE(r.gespeichert);
        EXPECT_TRUE(r.fehler.startsWith(QString::fromUtf8(f.anfang))) << r.fehler.toStdString();
        EXPECT_TRUE(r.fehler.endsWith(QStringLiteral("Die ELStAM wurden nicht gespeichert.")));
        EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_elstam")), 0);
    }
}

TEST_F(Elstam, DialogDerSeite) {
    exec(QStringLiteral("INSERT INTO Datei_Kirche (Land, Kuerzel, Bedeutung) VALUES ('Bayern', 'rk', 'römisch-katholisch')"));
    neuerArbeitnehmer(7);
    exec(QStringLiteral("UPDATE datei_personal_datum SET Datum = '2010-06-01'"));
    s->setzePersonal(7);
    PersonalSeiten seiten(*s);
    seiten.zeigeModal = [](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("TFormELStAM"));
        EXPECT_EQ(d.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->date(), QDate(2013, 1, 1));
        auto* klasse = d.findChild<QComboBox*>(QStringLiteral("ComboBoxSteuerklasse"));
        klasse->setCurrentIndex(klasse->findText(QStringLiteral("2")));
        auto* kinder = d.findChild<QComboBox*>(QStringLiteral("ComboBoxKinderfreibetrag"));
        kinder->setCurrentIndex(kinder->findText(QStringLiteral("0")));
        auto* konfession = d.findChild<QComboBox*>(QStringLiteral("ComboBoxKonfession"));
        EXPECT_GE(konfession->findText(QStringLiteral("rk")), 0);
        d.findChild<QPushButton*>(QStringLiteral("Label18"))->click();
        EXPECT_EQ(konfession->currentText(), QStringLiteral("--"));
        d.findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
        EXPECT_EQ(d.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(),
                  QStringLiteral("Es wurde Steuerklasse 2 hinterlegt, aber kein Kinderfreibetrag. Das prüfen."));
        d.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
        return d.result();
    };
    seiten.findChild<QPushButton*>(QStringLiteral("NeuerElstamEintrag"))->click();
    auto* grid = seiten.findChild<QTableWidget*>(QStringLiteral("DBGridElstam"));
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("01.01.2013"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(grid->item(0, 4)->text(), QStringLiteral("--"));
}

// The factor as the clerk types it in the dialog, with the decimal comma: stored as typed,
// or refused with the reason and nothing stored (not dropped, not cut to 1).
TEST_F(Elstam, DialogFaktorWieEingegeben) {
    struct Fall {
        const char* name;
        const char* getippt;
        const char* gespeichert;  // nullptr: refused
        const char* meldung;
    };
    const Fall faelle[] = {
        {"komma", "0,912", "0.912", nullptr},
        {"punkt", "0.85", "0.85", nullptr},
        {"zu_gross", "5,0", nullptr, "Faktor 5,0: Der Faktor der Steuerklasse 4 liegt über 0 und unter 1 (§ 39f EStG)."},
        {"keine_zahl", "abc", nullptr, "Faktor „abc“: Der Faktor der Steuerklasse 4 liegt über 0 und unter 1 (§ 39f EStG)."},
    };
    neuerArbeitnehmer(7);
    s->setzePersonal(7);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        exec(QStringLiteral("DELETE FROM datei_elstam"));
        dialogs.clear();
        PersonalSeiten seiten(*s);
        seiten.zeigeModal = [&f](QDialog& d) {
            auto* klasse = d.findChild<QComboBox*>(QStringLiteral("ComboBoxSteuerklasse"));
            klasse->setCurrentIndex(klasse->findText(QStringLiteral("4")));
            auto* kinder = d.findChild<QComboBox*>(QStringLiteral("ComboBoxKinderfreibetrag"));
            kinder->setCurrentIndex(kinder->findText(QStringLiteral("0")));
            d.findChild<QLineEdit*>(QStringLiteral("EditFaktor"))->setText(QString::fromUtf8(f.getippt));
            d.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
            return d.result();
        };
        seiten.findChild<QPushButton*>(QStringLiteral("NeuerElstamEintrag"))->click();
        if (f.gespeichert) {
            EXPECT_DOUBLE_EQ(wert(QStringLiteral("SELECT Faktor FROM datei_elstam")).toDouble(),
                             QString::fromLatin1(f.gespeichert).toDouble());
        } else {
            EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_elstam")), 0);
            EXPECT_TRUE(dialogs.texts().contains(QString::fromUtf8(f.meldung) + QStringLiteral("\n\rDie ELStAM wurden nicht "
                                                                                             "gespeichert.")))
                << dialogs.texts().join(u'|').toStdString();
        }
    }
}

TEST_F(Elstam, RefDatumAGAendern) {
    neuerArbeitnehmer(7);
    s->setzePersonal(7);
    PersonalSeiten seiten(*s);
    seiten.zeigeModal = [](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("TFormRefDatumAG"));
        d.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2025, 2, 1));
        d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        return d.result();
    };
    seiten.findChild<QPushButton*>(QStringLiteral("SpeedButton293"))->click();
    EXPECT_EQ(wert(QStringLiteral("SELECT refDatumAG FROM datei_personal WHERE Personal_Nr = 7")),
              QStringLiteral("2025-02-01"));
    EXPECT_EQ(seiten.findChild<QLineEdit*>(QStringLiteral("Feld_refDatumAG"))->text(), QStringLiteral("01.02.2025"));
    EXPECT_FALSE(AendereRefDatumAG(s->lohn(), 1, 99, QDate(2025, 2, 1)));
}

}  // namespace

namespace {

PersonalZeile stamm(qint64 nr) {
    PersonalZeile p;
    p.setze(QStringLiteral("Mandanten_Nr"), 1);
    p.setze(QStringLiteral("Personal_Nr"), nr);
    p.setze(QStringLiteral("IdNr"), QStringLiteral("86095742719"));
    return p;
}

PersonalZeile gueltigkeit(const char* klasse, const QDate& eintritt) {
    PersonalZeile g;
    g.setze(QStringLiteral("Lohnsteuerklasse"), QString::fromLatin1(klasse));
    g.setze(QStringLiteral("Eintritt"), eintritt);
    g.setze(QStringLiteral("Kinderfreibetrag"), QStringLiteral("1,5"));
    g.setze(QStringLiteral("Kirche_Arbeitnehmer"), 2);
    g.setze(QStringLiteral("Kirchen_Ehegatte"), 1);
    return g;
}

// Which records give an ELStAM row.
TEST_F(Elstam, UebernahmeNurMitSteuerklasseUndNichtKurzfristig) {
    struct Fall {
        const char* name;
        const char* klasse;
        bool job620, karte, kurz;
        bool angelegt;
    };
    constexpr Fall faelle[] = {
        {"regulaer", "1", false, false, false, true},
        {"ohne_steuerklasse", "", false, false, false, false},
        {"minijob_pauschal", "1", true, false, false, false},
        {"minijob_mit_karte", "6", true, true, false, true},
        {"kurzfristig", "1", false, false, true, false},
        // what the ELStAM dialog refuses
        {"steuerklasse_7", "7", false, false, false, false},
    };
    qint64 nr = 20;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        PersonalZeile g = gueltigkeit(f.klasse, QDate(2025, 2, 1));
        g.setze(QStringLiteral("job620"), f.job620);
        g.setze(QStringLiteral("MiniLSTKarte"), f.karte);
        g.setze(QStringLiteral("MiniJobKurz"), f.kurz);
        EXPECT_EQ(UebernimmElstamAusStamm(s->lohn(), g, stamm(++nr)), f.angelegt);
        EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_elstam WHERE Personal_Nr = ?"), {nr}),
                  f.angelegt ? 1 : 0);
    }
}

// What the row takes over; a second call finds the row and adds none.
TEST_F(Elstam, UebernahmeDerWerte) {
    PersonalZeile g = gueltigkeit("4", QDate(2010, 5, 1));
    g.setze(QStringLiteral("Faktor"), 0.912);
    g.setze(QStringLiteral("LStFreiMonatEur"), 125.5);
    g.setze(QStringLiteral("LStFreiJahrEur"), 0);
    g.setze(QStringLiteral("hinzurE"), 80);
    ASSERT_TRUE(UebernimmElstamAusStamm(s->lohn(), g, stamm(7)));
    QSqlQuery q(s->lohn());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT SteuerIDNr, gueltig_ab, Steuerklasse, Kinderfreibetrag, Faktor, "
                                      "konfession, ehegkonfession, Steuerfreibetrag_Monat, Steuerfreibetrag_Jahr, "
                                      "Hinzubetrag_Monat, Hinzubetrag_Tag FROM datei_elstam WHERE Personal_Nr = 7")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("86095742719"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2013-01-01"));  // the electronic tax data began then
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("4"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("1,5"));
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 0.912);
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("rk"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("ev"));
    EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 125.5);
    EXPECT_TRUE(q.value(8).isNull());
    EXPECT_DOUBLE_EQ(q.value(9).toDouble(), 80);
    EXPECT_TRUE(q.value(10).isNull());
    EXPECT_FALSE(UebernimmElstamAusStamm(s->lohn(), g, stamm(7)));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_elstam WHERE Personal_Nr = 7")), 1);
}

// Showing the page "ELStAM" of an employee with a tax class but no row takes it over.
TEST_F(Elstam, SeiteUebernimmtBeimZeigen) {
    neuerArbeitnehmer(7);
    exec(QStringLiteral("UPDATE datei_personal_datum SET Lohnsteuerklasse = 3 WHERE Personal_Nr = 7"));
    s->setzePersonal(7);
    PersonalSeiten seiten(*s);
    ASSERT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_elstam WHERE Personal_Nr = 7")), 0);
    seiten.PageControl2()->setCurrentWidget(seiten.findChild<QWidget*>(QStringLiteral("TabSheet34")));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_elstam WHERE Personal_Nr = 7")), 1);
    EXPECT_EQ(seiten.findChild<QTableWidget*>(QStringLiteral("DBGridElstam"))->rowCount(), 1);
}

}  // namespace
