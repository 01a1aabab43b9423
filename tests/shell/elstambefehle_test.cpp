// The ELStAM registration commands on the employee page "ELStAM": both buttons
// put their message into the out-box of the ELStAM module.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

#include "fenstertest.h"
#include "hilfen.h"
#include "masterdata/neuer_arbeitnehmer.h"
#include "masterdata/ui/personalseiten.h"

namespace {

class ElstamBefehle : public fenstertest::Hauptfenster {
protected:
    QString ausgang(const QString& sql) {
        QSqlQuery q(s().xml());
        EXPECT_TRUE(q.exec(sql));
        return q.next() ? q.value(0).toString() : QString();
    }
};

TEST_F(ElstamBefehle, AnmeldungUndAbmeldungInDenPostausgang) {
    fenster = shell::TForm_Hauptformular_QZ_ZUND::erzeuge(umgebung);
    ASSERT_TRUE(fenster) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    exec(QStringLiteral("INSERT INTO mandant (Mandanten_Nr, Firmen_Name1) VALUES (1, 'Bäckerei Korn')"));
    exec(QStringLiteral("INSERT INTO mandant_datum (Mandanten_Nr, DatumZeit, Datum, MandantenKey, Firmen_Name1, "
                        "Finanzamtsnummer, Bezirksnummer, Unterscheidungsnummer, Pruefziffer) VALUES (1, "
                        "'2020-01-01 10:00:00.000', '2020-01-01', 'MK1', 'Bäckerei Korn', '2181', '508', '0001', '5')"));
    exec(QStringLiteral("INSERT INTO datei_krankenkasse (Krankenkassen_Nr, Krankenkassen_Name1) VALUES (5, 'AOK')"));
    exec(QStringLiteral("INSERT INTO datei_krankenkasse_datum (Krankenkassen_Nr, DatumZeit, DATUM, KrankenkassenKey, "
                        "Krankenkassen_Name1) VALUES (5, '2020-01-01 10:00:00.000', '2020-01-01', 'KK5', 'AOK')"));
    exec(QStringLiteral("INSERT INTO Datei_QZ_Zund (DL_Name, DL_Strasse, DL_PLZ, DL_Ort, DL_Email) "
                        "VALUES ('Lohnbüro', 'Weg 2', '10115', 'Berlin', 'a@b.de')"));
    masterdata::NeuerArbeitnehmer e;
    e.Mandanten_Nr = 1;
    e.Personal_Nr = 1;
    e.Nachname = QStringLiteral("Berger");
    e.Vorname = QStringLiteral("Lena");
    e.IdNr = QStringLiteral("86095742719");
    e.Eintritt = QDate(2020, 1, 1);
    e.Geburtsdatum = QDate(1985, 4, 3);
    e.Steuerklasse = QStringLiteral("1");
    e.Krankenkasse = 5;
    const auto r = masterdata::LegeArbeitnehmerAn(s(), e);
    ASSERT_TRUE(r.angelegt) << r.fehler.toStdString();
    QDir().mkpath(datei(QStringLiteral("PSE")));
    QFile schluessel(datei(QStringLiteral("PSE/eric_private.p12")));
    ASSERT_TRUE(schluessel.open(QIODevice::WriteOnly));
    schluessel.write("Schluessel");
    schluessel.close();

    oberflaeche = shell::BaueOberflaeche(*fenster);
    fenster->setGeometry(0, 0, 1366, 768);
    fenster->show();
    QTabWidget* haupt = fenster->pageControl();
    haupt->setCurrentWidget(haupt->findChild<QWidget*>(QStringLiteral("TabSheetPersonal")));
    auto* seiten = fenster->findChild<masterdata::PersonalSeiten*>();
    ASSERT_NE(seiten, nullptr);
    seiten->PageControl2()->setCurrentWidget(seiten->findChild<QWidget*>(QStringLiteral("TabSheet34")));
    auto* anmelden = kind<QPushButton>("SpeedButtonAnmeldung");
    auto* abmelden = kind<QPushButton>("SpeedButtonAbmeldung");
    ASSERT_TRUE(anmelden && abmelden);
    EXPECT_TRUE(anmelden->isEnabled());
    EXPECT_TRUE(abmelden->isEnabled());
    EXPECT_NE(anmelden->toolTip(), QStringLiteral("noch nicht verfügbar"));
    if (const QString bilder = qEnvironmentVariable("ZIDO_BILDER"); !bilder.isEmpty())
        fenster->grab().save(bilder + QStringLiteral("/elstam_seite.png"));

    // The preview shows what is sent; OK, then Yes to the question.
    QString gesehen;
    beimModalenFenster([&gesehen](QWidget* w) {
        gesehen = w->findChild<QLineEdit*>(QStringLiteral("EditANSteuerID"))->text();
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    dialogs.queueButton(core::Button::Yes);
    QTest::mouseClick(anmelden, Qt::LeftButton);
    EXPECT_EQ(gesehen, QStringLiteral("86095742719"));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Die Meldung wurde in den Postausgang gestellt.\n\rDiese kann "
                                                      "jetzt mit dem ELStAM Modul an das Finanzamt versendet werden."));
    EXPECT_EQ(ausgang(QStringLiteral("SELECT Anwendungsfall || '|' || status || '|' || Steuernummer FROM "
                                     "Elstam_Postausgang ORDER BY Laufende_Nr DESC")),
              QStringLiteral("Anmeldung|Nicht gesendet|2181050800015"));
    const QString datei1 = ausgang(QStringLiteral("SELECT gesendete_Datei FROM Elstam_Postausgang"));
    EXPECT_TRUE(QFile::exists(datei(datei1))) << datei1.toStdString();

    // The deregistration takes the picker's date when no exit is entered.
    kind<QDateEdit>("DateTimeAbmeldung")->setDate(QDate(2026, 6, 30));
    dialogs.queueButton(core::Button::Yes);
    dialogs.queueButton(core::Button::Yes);
    QTest::mouseClick(abmelden, Qt::LeftButton);
    EXPECT_EQ(ausgang(QStringLiteral("SELECT count(*) FROM Elstam_Postausgang WHERE Anwendungsfall = 'Abmeldung'")),
              QStringLiteral("1"));
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Bitte prüfen, da kein Austrittsdatum eingetragen ist : Soll "
                                                        "eine Abmeldung mit dem Datum 30.06.2026 erfolgen ?")));
    QSqlQuery status(s().lohn());
    ASSERT_TRUE(status.exec(QStringLiteral("SELECT ELStAMStatus FROM datei_personal WHERE Personal_Nr = 1")));
    ASSERT_TRUE(status.next());
    EXPECT_EQ(status.value(0).toString(), QStringLiteral("Abgemeldet"));
}

}  // namespace
