// The ELSTER data supplier: saved in the settings row, mirrored into zido.ini
// only after the database took it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "core/inifile.h"
#include "masterdata/datenlieferant.h"
#include "masterdata/ui/globalseite.h"
#include "sessiontest.h"

namespace {

class DatenlieferantTest : public sessiontest::SessionTest {
protected:
    QString ini() const { return dir.path() + QStringLiteral("/zido.ini"); }
    QString wertIni(const char* key) const {
        return core::IniFile(ini()).readString(QStringLiteral("ZIDO"), QString::fromLatin1(key), QStringLiteral("<fehlt>"));
    }
};

TEST_F(DatenlieferantTest, NameOhneLeerzeichenInDatenbankUndIni) {
    core::IniFile datei(ini());
    masterdata::Datenlieferant d{QStringLiteral("  Lohnbüro Süd  "), QStringLiteral("Hauptstr. 1"), QStringLiteral("80331"),
                                 QStringLiteral("München"), QStringLiteral("089 1"), QStringLiteral("lohn@example.org")};
    ASSERT_TRUE(masterdata::SpeichereDatenlieferant(*s, datei, d));
    EXPECT_EQ(masterdata::LeseDatenlieferant(*s).DL_Name, QStringLiteral("Lohnbüro Süd"));
    // A row it creates carries the upgrades' version, so they do not run over it again.
    EXPECT_EQ(wert(QStringLiteral("SELECT DatenbankVersion FROM Datei_QZ_Zund")).toInt(), 202100);
    EXPECT_EQ(wertIni("dl_name"), QStringLiteral("Lohnbüro Süd"));
    EXPECT_EQ(wertIni("dl_adresse"), QStringLiteral("Hauptstr. 1"));
    EXPECT_EQ(wertIni("dl_locality"), QStringLiteral("München"));
    EXPECT_EQ(wertIni("dl_plz"), QStringLiteral("80331"));
    EXPECT_EQ(wertIni("dl_email"), QStringLiteral("lohn@example.org"));
    EXPECT_EQ(wertIni("dl_country"), QStringLiteral("DE"));
    // The product's name, as the ELSTER programs know it; not the manufacturer ID.
    EXPECT_EQ(wertIni("dl_producerId"), QStringLiteral("QZ-Zido"));
    // Saved twice: still one settings row.
    ASSERT_TRUE(masterdata::SpeichereDatenlieferant(*s, datei, d));
    EXPECT_EQ(wert(QStringLiteral("SELECT count(*) FROM Datei_QZ_Zund")).toInt(), 1);
    EXPECT_EQ(wertIni("dl_producerId"), QStringLiteral("QZ-Zido"));
}

TEST_F(DatenlieferantTest, OhneDatenbankKeinIni) {
    core::IniFile datei(ini());
    exec(QStringLiteral("CREATE TRIGGER kein_update BEFORE UPDATE ON Datei_QZ_Zund BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    exec(QStringLiteral("CREATE TRIGGER kein_insert BEFORE INSERT ON Datei_QZ_Zund BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    masterdata::Datenlieferant d;
    d.DL_Name = QStringLiteral("X");
    const auto r = masterdata::SpeichereDatenlieferant(*s, datei, d);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.fehler().startsWith(QStringLiteral("Der Datenlieferant konnte nicht gespeichert werden: ")));
    EXPECT_EQ(wertIni("dl_name"), QStringLiteral("<fehlt>"));
}

TEST_F(DatenlieferantTest, UebernehmenAusDerFirmaSchreibtKeinIni) {
    firma(1, {2024, 1, 1}, QStringLiteral("Huber KG"), QStringLiteral("2024-01-01 08:00:00.000"));
    exec(QStringLiteral("UPDATE mandant_datum SET Firmen_Str = 'Ring', strnummer = '5', Firmen_Ort = 'Passau'"));
    s->setzeMandant(1);
    core::ZidoIni zido(ini(), dir.path(), log);
    QWidget seite;
    masterdata::ui::GlobalSeite g(*s, zido, &seite);
    QTest::mouseClick(seite.findChild<QPushButton*>(QStringLiteral("BitBtn9")), Qt::LeftButton);
    EXPECT_EQ(seite.findChild<QLineEdit*>(QStringLiteral("DBEditDL_Name"))->text(), QStringLiteral("Huber KG"));
    EXPECT_EQ(seite.findChild<QLineEdit*>(QStringLiteral("DBEditDL_Strasse"))->text(), QStringLiteral("Ring 5"));
    EXPECT_EQ(wertIni("dl_name"), QStringLiteral("<fehlt>"));
    QTest::mouseClick(seite.findChild<QPushButton*>(QStringLiteral("BitBtn10")), Qt::LeftButton);
    EXPECT_EQ(wertIni("dl_name"), QStringLiteral("Huber KG"));
    EXPECT_EQ(wertIni("dl_locality"), QStringLiteral("Passau"));
    // The page's help button opens the help of its context.
    auto* hilfe = seite.findChild<QPushButton*>(QStringLiteral("SpeedButton150"));
    ASSERT_NE(hilfe, nullptr);
    EXPECT_TRUE(hilfe->isEnabled());
    EXPECT_EQ(hilfe->toolTip(), QStringLiteral("Hilfe öffnen"));
    EXPECT_EQ(hilfe->property("helpContext").toInt(), 2009001);
}

}  // namespace
