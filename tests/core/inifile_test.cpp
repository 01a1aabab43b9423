#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <thread>
#include <unistd.h>

#include "core/inifile.h"

using core::IniDocument;
using core::IniEntry;
using core::IniFile;

namespace {

QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("zido.ini");
    IniFile ini{path};
};

}  // namespace

TEST_F(IniFileTest, FehlendeDateiGibtVorgabeUndEntstehtBeimSchreiben) {
    EXPECT_FALSE(ini.value("ZIDO", "style").has_value());
    EXPECT_EQ(ini.readString("ZIDO", "style", "Silver"), "Silver");
    EXPECT_TRUE(ini.read().sections().isEmpty());

    ASSERT_TRUE(ini.writeString("ZIDO", "style", "Blau"));
    EXPECT_EQ(readBytes(path), "[ZIDO]\nstyle=Blau\n");
    EXPECT_EQ(ini.readString("ZIDO", "style", "Silver"), "Blau");
    // Missing section and missing key of an existing section give the default too.
    EXPECT_EQ(ini.readString("OPTIONEN", "style", "x"), "x");
    EXPECT_EQ(ini.readString("ZIDO", "lb", "Nein"), "Nein");
}

TEST_F(IniFileTest, NamenOhneRuecksichtAufGrossKleinschreibung) {
    writeBytes(path, "[zido]\nPOS_Links=15\n");
    EXPECT_EQ(ini.value("ZIDO", "pos_links"), "15");
    EXPECT_EQ(ini.value("Zido", "POS_LINKS"), "15");

    // A write in another spelling changes the existing line and keeps its spelling.
    ASSERT_TRUE(ini.writeString("ZIDO", "pos_links", "20"));
    EXPECT_EQ(readBytes(path), "[zido]\nPOS_Links=20\n");
    EXPECT_EQ(ini.read().keys("ZIDO"), QStringList{"POS_Links"});
}

TEST_F(IniFileTest, SchreibenLaesstAlleAnderenZeilenUnveraendert) {
    // BOM, CRLF endings, comments, a line that is no key, blank lines, a byte that
    // is not UTF-8, and a last line without line ending.
    const QByteArray before =
        "\xEF\xBB\xBF; Einstellungen\r\n"
        "[ZIDO]\r\n"
        "style = Silver \r\n"
        "; Kommentar \xE4 in Latin-1\r\n"
        "irgendwas ohne Gleichheitszeichen\r\n"
        "pos_links=10\r\n"
        "\r\n"
        "[TELVAR]\r\n"
        "schluessel=wert";
    writeBytes(path, before);

    ASSERT_TRUE(ini.write({{"ZIDO", "pos_links", "33"},     // existing key
                           {"ZIDO", "lohnversion", "2025.7.0"},  // new key in an existing section
                           {"TELVAR", "neu", "1"},           // new key after a line without ending
                           {"OPTIONEN", "ElsterAdmin", "0"}}));  // new section
    const QByteArray expected =
        "\xEF\xBB\xBF; Einstellungen\r\n"
        "[ZIDO]\r\n"
        "style = Silver \r\n"
        "; Kommentar \xE4 in Latin-1\r\n"
        "irgendwas ohne Gleichheitszeichen\r\n"
        "pos_links=33\r\n"
        "lohnversion=2025.7.0\r\n"
        "\r\n"
        "[TELVAR]\r\n"
        "schluessel=wert\r\n"
        "neu=1\r\n"
        "[OPTIONEN]\r\n"
        "ElsterAdmin=0\r\n";
    EXPECT_EQ(readBytes(path), expected);
    EXPECT_EQ(ini.value("ZIDO", "style"), "Silver");  // names and values are trimmed
}

TEST_F(IniFileTest, ErstesVorkommenGilt) {
    writeBytes(path, "[A]\nk=1\nk=2\n[B]\nk=3\n[a]\nk=4\nx=5\n");
    EXPECT_EQ(ini.value("A", "k"), "1");
    EXPECT_EQ(ini.value("B", "k"), "3");
    // Only the first [A] counts, as for the Windows profile functions.
    EXPECT_FALSE(ini.value("A", "x").has_value());
    EXPECT_EQ(ini.read().sections(), (QStringList{"A", "B"}));

    ASSERT_TRUE(ini.writeString("A", "k", "9"));
    EXPECT_EQ(readBytes(path), "[A]\nk=9\nk=2\n[B]\nk=3\n[a]\nk=4\nx=5\n");
}

TEST_F(IniFileTest, WerteMitGleichheitszeichenUndUmlauten) {
    ASSERT_TRUE(ini.writeString("ZIDO", "ordner", "/home/müller/lohn=2025"));
    ASSERT_TRUE(ini.writeString("ZIDO", "leer", ""));
    EXPECT_EQ(ini.value("ZIDO", "ordner"), "/home/müller/lohn=2025");
    // An empty value is a value, not a missing key.
    EXPECT_EQ(ini.value("ZIDO", "leer"), "");
    EXPECT_EQ(readBytes(path), QString("[ZIDO]\nordner=/home/müller/lohn=2025\nleer=\n").toUtf8());
}

TEST_F(IniFileTest, UngueltigeNamenUndWerteWerdenNichtGeschrieben) {
    struct Fall {
        const char* name;
        IniEntry entry;
    };
    const Fall faelle[] = {
        {"wert_mit_zeilenumbruch", {"ZIDO", "style", "a\n[OPTIONEN]\nElsterAdmin=1"}},
        {"wert_mit_wagenruecklauf", {"ZIDO", "style", "a\rb"}},
        {"schluessel_leer", {"ZIDO", "", "1"}},
        {"schluessel_mit_gleich", {"ZIDO", "a=b", "1"}},
        {"schluessel_mit_klammer", {"ZIDO", "[A]", "1"}},
        {"schluessel_kommentar", {"ZIDO", ";a", "1"}},
        {"schluessel_mit_leerzeichen", {"ZIDO", " a", "1"}},
        {"abschnitt_leer", {"", "a", "1"}},
        {"abschnitt_mit_klammer", {"A]B", "a", "1"}},
        {"abschnitt_mit_zeilenumbruch", {"A\nB", "a", "1"}},
    };
    writeBytes(path, "[ZIDO]\nstyle=Silver\n");
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_FALSE(IniFile::validEntry(f.entry));
        // One bad entry stops the whole write.
        EXPECT_FALSE(ini.write({{"ZIDO", "gut", "1"}, f.entry}));
        EXPECT_EQ(readBytes(path), "[ZIDO]\nstyle=Silver\n");
    }
    EXPECT_TRUE(IniFile::validEntry({"ZIDO", "style", "Blau = [x] ; y"}));
}

TEST_F(IniFileTest, NichtLesbareOderNichtSchreibbareDateiBleibtErhalten) {
    // A folder in the file's place cannot be read: it must not be replaced.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(ini.writeString("ZIDO", "style", "Blau"));
    EXPECT_TRUE(QFileInfo(path).isDir());

    IniFile ohneOrdner(dir.filePath("fehlt/zido.ini"));
    EXPECT_FALSE(ohneOrdner.writeString("ZIDO", "style", "Blau"));
    EXPECT_FALSE(QFile::exists(dir.filePath("fehlt")));
}

TEST_F(IniFileTest, SchreibgeschuetzteDateiMeldetFehler) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write read-only files";
    writeBytes(path, "[ZIDO]\nstyle=Silver\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    EXPECT_FALSE(ini.writeString("ZIDO", "style", "Blau"));
    EXPECT_EQ(ini.value("ZIDO", "style"), "Silver");
}

TEST_F(IniFileTest, ErsetzenHinterlaesstKeineHilfsdateien) {
    ASSERT_TRUE(ini.writeString("ZIDO", "a", "1"));
    ASSERT_TRUE(ini.writeString("ZIDO", "b", "2"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"zido.ini"});
}

TEST_F(IniFileTest, ZweiObjekteVerlierenKeineSchluessel) {
    IniFile andere(path);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(ini.writeString("ZIDO", QString("a%1").arg(i), "1"));
        ASSERT_TRUE(andere.writeString("TELVAR", QString("b%1").arg(i), "2"));
    }
    EXPECT_EQ(ini.read().keys("ZIDO").size(), 5);
    EXPECT_EQ(ini.read().keys("TELVAR").size(), 5);
}

TEST_F(IniFileTest, GleichzeitigeSchreiberVerlierenKeineSchluessel) {
    constexpr int perWriter = 40;
    // Each writer has its own object, as two programs would.
    const auto writer = [this](const QString& prefix, bool* allOk) {
        IniFile own(path);
        for (int i = 0; i < perWriter; ++i)
            if (!own.writeString("ZIDO", prefix + QString::number(i), QString::number(i))) *allOk = false;
    };
    bool ok1 = true, ok2 = true;
    std::thread t1(writer, QStringLiteral("erster"), &ok1);
    std::thread t2(writer, QStringLiteral("zweiter"), &ok2);
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
    const QStringList keys = ini.read().keys("ZIDO");
    EXPECT_EQ(keys.size(), 2 * perWriter);
    for (int i = 0; i < perWriter; ++i) {
        EXPECT_EQ(ini.value("ZIDO", QString("erster%1").arg(i)), QString::number(i));
        EXPECT_EQ(ini.value("ZIDO", QString("zweiter%1").arg(i)), QString::number(i));
    }
}

TEST(IniWertformen, GanzeZahlen) {
    struct Fall {
        const char* text;
        std::optional<int> expected;
    };
    const Fall faelle[] = {
        {"10", 10},   {" 760 ", 760}, {"-5", -5},   {"+7", 7},    {"0", 0},           {"2147483647", INT_MAX},
        {"", {}},     {" ", {}},      {"abc", {}},  {"12abc", {}}, {"1.5", {}},       {"1,5", {}},
        {"-", {}},    {"0x10", {}},   {"1 2", {}},  {"2147483648", {}}, {"١٢", {}},  // Arabic-Indic digits
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(core::parseIniInteger(QString::fromUtf8(f.text)), f.expected);
    }
}

TEST(IniWertformen, WahrheitswerteUndJaNein) {
    EXPECT_EQ(core::formatIniBool(true), "1");
    EXPECT_EQ(core::formatIniBool(false), "0");
    EXPECT_EQ(core::parseIniBool("1"), true);
    EXPECT_EQ(core::parseIniBool("0"), false);
    EXPECT_EQ(core::parseIniBool("-1"), true);  // any non-zero number is true
    EXPECT_EQ(core::parseIniBool("2"), true);
    EXPECT_EQ(core::parseIniBool("true"), std::nullopt);
    EXPECT_EQ(core::parseIniBool(""), std::nullopt);

    EXPECT_EQ(core::formatJaNein(true), "Ja");
    EXPECT_EQ(core::formatJaNein(false), "Nein");
    EXPECT_TRUE(core::isJa("Ja"));
    for (const char* nein : {"Nein", "ja", "JA", "Ja ", "1", ""}) {
        SCOPED_TRACE(nein);
        EXPECT_FALSE(core::isJa(nein));
    }
}

TEST(IniWertformen, DatumUndUhrzeit) {
    EXPECT_EQ(core::formatIniDateTime(QDateTime(QDate(2025, 3, 7), QTime(8, 5, 9))), "07.03.2025 08:05:09");
    EXPECT_EQ(core::formatIniDateTime(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 0))), "31.12.2025 23:59:00");
}

// A 10 MB line made every read decode it again, for every key: the file is
// parsed once per change, the long line is kept but not read.
TEST_F(IniFileTest, EinmalGelesenJeAenderungUndZuLangeZeilenWerdenNichtGelesen) {
    const QByteArray lang = "muell=" + QByteArray(10 * 1024 * 1024, 'x');
    writeBytes(path, "[ZIDO]\r\nstyle=Silver\r\n" + lang + "\r\nfarbe=blau\r\n");
    for (int i = 0; i < 500; ++i) ASSERT_EQ(ini.value("ZIDO", "style"), QStringLiteral("Silver"));
    EXPECT_EQ(ini.generation(), 1u);
    EXPECT_FALSE(ini.value("ZIDO", "muell").has_value());
    EXPECT_EQ(ini.value("ZIDO", "farbe"), QStringLiteral("blau"));
    const auto lange = ini.read().zuLangeZeilen();
    ASSERT_EQ(lange.size(), 1u);
    EXPECT_EQ(lange[0].zeile, 3);
    EXPECT_EQ(lange[0].laenge, lang.size());

    // Our own write keeps the line byte for byte and needs no parse afterwards.
    ASSERT_TRUE(ini.writeString("ZIDO", "style", "Gold"));
    const quint64 nachDemSchreiben = ini.generation();
    EXPECT_EQ(ini.value("ZIDO", "style"), QStringLiteral("Gold"));
    EXPECT_EQ(ini.generation(), nachDemSchreiben);
    EXPECT_TRUE(readBytes(path).contains("\r\n" + lang + "\r\n"));

    // Another program's write of a value of the same length: read anew.
    IniFile andere(path);
    ASSERT_TRUE(andere.writeString("ZIDO", "style", "Blei"));
    EXPECT_EQ(ini.value("ZIDO", "style"), QStringLiteral("Blei"));
    EXPECT_EQ(ini.generation(), nachDemSchreiben + 1);

    // A value that would make a line too long is not written.
    EXPECT_FALSE(ini.writeString("ZIDO", "neu", QString(core::kMaxIniLine, QLatin1Char('y'))));
    EXPECT_FALSE(ini.value("ZIDO", "neu").has_value());
}
