// The ELStAM messages for all employees as the company page offers them: the
// buttons and labels of the group, the choice of the out-box combo and of the
// change of transmitter, and the messages they put into the out-box.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/settings.h"
#include "elstam/ui/sammelgruppe.h"
#include "../elster/elstertest.h"
#include "elstamtest.h"
#include "zido_testpfade.h"

namespace {

using elstam::ui::Sammelmeldung;

// Fixture for one company with two employees. The group is driven through its real widgets, while
// its callbacks either record what was asked for or run the real message building, depending on
// the argument of gruppe().
class Gruppe : public elstamtest::ElstamTest {
protected:
    // The order matters: the application has to exist before any widget is built, and the base
    // SetUp has to run before the rows are inserted and the session s is changed.
    void SetUp() override {
        elstertest::ensureApp();
        ElstamTest::SetUp();
        exec(QStringLiteral("INSERT INTO Datei_QZ_Zund (DL_Name, DL_Strasse, DL_PLZ, DL_Ort, DL_Email) "
                            "VALUES ('Lohnbüro', 'Am Markt 3', '10115', 'Berlin', 'lohn@example.org')"));
        elstam(1, 7, QDate(2013, 1, 1), QStringLiteral("1"));
        elstam(1, 8, QDate(2013, 1, 1), QStringLiteral("3"));
        // The registration of all employees is expected with this date. It differs from the 1
        // April 2025 that the tests put into the date field, so a mix-up of the two sources shows
        // up.
        s->zeitraum.von = sessiontest::am(2025, 3, 1);
        ini = std::make_unique<core::ZidoIni>(installation, iniLog);
        ini->file().writeString(QStringLiteral("ELSTER"), QStringLiteral("HerstellerID"), QStringLiteral("40123"));
    }
    // The group as the company page has it, the messages recorded or built.
    std::unique_ptr<elstam::ui::Sammelgruppe> gruppe(bool echt) {
        elstam::ui::SammelgruppenUmgebung u;
        if (echt)
            u.erstelle = [this](Sammelmeldung art, const QDate& datum) {
                // Session and ini are dereferenced when a command runs, not when the group is
                // built, so changes made by a test in between take effect. The callback captures
                // the fixture, which must therefore outlive the group.
                return elstam::ui::ElstamSammelmeldungErstellen({*s, *ini, false, nullptr}, art, datum);
            };
        else
            u.erstelle = [this](Sammelmeldung art, const QDate& datum) {
                // Reports success without building anything, so the out-box plays no part in tests
                // that use the recorded variant.
                auftraege.push_back({art, datum});
                return true;
            };
        u.elstamModul = [this] { ++modulGeoeffnet; };
        auto g = std::make_unique<elstam::ui::Sammelgruppe>(*s, u);
        g->resize(900, 300);
        return g;
    }
    template <class T>
    static T* finde(QWidget& w, const char* name) {
        // Looks up by object name and widget type through all levels of children. The object names
        // are thus part of what the tests rely on: renaming a widget in the group makes the lookup
        // fail here.
        T* c = w.findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    core::MemoryActionLog iniLog;
    // Declared after iniLog, so it is destroyed before the log it was constructed with.
    std::unique_ptr<core::ZidoIni> ini;
    std::vector<std::pair<Sammelmeldung, QDate>> auftraege;
    int modulGeoeffnet = 0;
};

TEST_F(Gruppe, JederBefehlErstelltSeineMeldung) {
    auto g = gruppe(false);
    auto* datum = finde<QDateEdit>(*g, "DateTimePickerUmmeldung");
    EXPECT_EQ(datum->date(), s->heute());
    datum->setDate(QDate(2025, 4, 1));
    using Klick = std::function<void()>;
    // Returns the click as a deferred action: nothing is looked up or pressed until the table loop
    // calls it. The name is captured by value because the parameter is gone by then.
    auto knopf = [&](const char* name) { return Klick([&g, name] { QTest::mouseClick(finde<QPushButton>(*g, name), Qt::LeftButton); }); };
    // Emits the label's signal directly, so the test does not depend on where the link is drawn.
    auto verweis = [&](const char* name) { return Klick([&g, name] { emit finde<QLabel>(*g, name)->linkActivated(QStringLiteral("#")); }); };
    auto postausgang = [&](int wahl) {
        return Klick([&g, wahl] {
            finde<QComboBox>(*g, "ComboBoxELStAmAG")->setCurrentIndex(wahl);
            QTest::mouseClick(finde<QPushButton>(*g, "SpeedButton205"), Qt::LeftButton);
        });
    };
    auto ummelden = [&](const char* wer) {
        return Klick([&g, wer] {
            finde<QRadioButton>(*g, wer)->setChecked(true);
            QTest::mouseClick(finde<QPushButton>(*g, "SpeedButton201"), Qt::LeftButton);
        });
    };
    struct Fall {
        const char* name;
        Klick klick;
        // Empty means that no message may be requested. An invalid QDate() inside the pair means
        // that the command passes no date, as for the gross list.
        std::optional<std::pair<Sammelmeldung, QDate>> auftrag;
        int modul;
    } faelle[] = {
        {"alle anmelden (Knopf)", knopf("SpeedButton442"), std::pair{Sammelmeldung::AlleAnmelden, QDate(2025, 3, 1)}, 0},
        {"alle anmelden (Label)", verweis("Label442"), std::pair{Sammelmeldung::AlleAnmelden, QDate(2025, 3, 1)}, 0},
        {"Bruttoliste (Knopf)", knopf("SpeedButton221"), std::pair{Sammelmeldung::Bruttoliste, QDate()}, 0},
        {"Bruttoliste (Label)", verweis("Label221"), std::pair{Sammelmeldung::Bruttoliste, QDate()}, 0},
        {"Änderungsliste abholen", postausgang(0), std::nullopt, 1},
        {"Bruttoliste senden", postausgang(1), std::pair{Sammelmeldung::Bruttoliste, QDate()}, 0},
        {"Ummeldung alle", ummelden("UmmeldenAuswahl0"), std::pair{Sammelmeldung::UmmeldungAlle, QDate(2025, 4, 1)}, 0},
        {"Ummeldung einer", ummelden("UmmeldenAuswahl1"), std::pair{Sammelmeldung::UmmeldungEinzeln, QDate(2025, 4, 1)}, 0},
    };
    // Pins the texts to the indexes that postausgang() selects: 0 opens the module, 1 requests a
    // message.
    EXPECT_EQ(finde<QComboBox>(*g, "ComboBoxELStAmAG")->itemText(0), QStringLiteral("Änderungsliste abholen"));
    EXPECT_EQ(finde<QComboBox>(*g, "ComboBoxELStAmAG")->itemText(1), QStringLiteral("Bruttoliste senden"));
    // All cases share one group, so combo and radio choices carry over; the recordings are reset
    // before each click.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auftraege.clear();
        modulGeoeffnet = 0;
        f.klick();
        // Must be an ASSERT, since the element access below needs a non-empty vector.
        ASSERT_EQ(auftraege.size(), f.auftrag ? 1u : 0u);
        if (f.auftrag) {
            EXPECT_EQ(auftraege[0].first, f.auftrag->first);
            EXPECT_EQ(auftraege[0].second, f.auftrag->second);
        }
        EXPECT_EQ(modulGeoeffnet, f.modul);
    }
    // The registration of all takes company and employee at the date "von".
    EXPECT_EQ(s->mandantenNr(), 1);
    // Without a current employee the single change is refused; without a company everything is.
    auftraege.clear();
    // The employee is removed while the company is still set, so that the refusal names the
    // missing employee. The company follows in a second step.
    s->setzePersonal(0);
    ummelden("UmmeldenAuswahl1")();
    EXPECT_TRUE(auftraege.empty());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Es ist kein Arbeitnehmer ausgewählt."));
    s->setzeMandant(0);
    knopf("SpeedButton442")();
    EXPECT_TRUE(auftraege.empty());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Es ist kein Mandant ausgewählt."));
    // Writes a picture only on request; the value of the variable is the target directory.
    if (qEnvironmentVariableIsSet("ZIDO_BILDER")) {
        g->show();
        g->grab().save(qEnvironmentVariable("ZIDO_BILDER") + QStringLiteral("/elstam_sammelgruppe.png"));
    }
}

// Through the ELSTER layer of zido.ini (here its simulation) each command
// puts its message into the out-box; a declined question puts nothing.
TEST_F(Gruppe, MeldungenKommenInDenPostausgang) {
    auto g = gruppe(true);
    // Reads the whole out-box as one string: fields joined by '|', rows by ';' in order of
    // Laufende_Nr. An empty table gives NULL and so an empty string.
    auto ausgang = [this] {
        return xmlWert(QStringLiteral("SELECT group_concat(Anwendungsfall || '|' || Von || '|' || status, ';') FROM "
                                      "(SELECT * FROM Elstam_Postausgang ORDER BY Laufende_Nr)"))
            .toString();
    };
    // The answer has to be queued before the click, because the question is asked and answered
    // while mouseClick is still running.
    dialogs.queueButton(core::Button::No);
    QTest::mouseClick(finde<QPushButton>(*g, "SpeedButton442"), Qt::LeftButton);
    EXPECT_TRUE(ausgang().isEmpty());
    EXPECT_EQ(dialogs.texts().value(0), QStringLiteral("Jetzt ALLE Arbeitnehmer (vom ausgewählten Mandanten) bei ELStAM anmelden ?"));

    dialogs.clear();
    dialogs.queueButton(core::Button::Yes);
    QTest::mouseClick(finde<QPushButton>(*g, "SpeedButton442"), Qt::LeftButton);
    // Compares the whole string, so a row left by the declined attempt would also fail here.
    EXPECT_EQ(ausgang(), QStringLiteral("Alle anmelden|Alle Arbeitnehmer|Nicht gesendet")) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(wert(QStringLiteral("SELECT count(*) FROM datei_personal WHERE ELStAMStatus = 'Angemeldet'")).toInt(), 2);

    dialogs.queueButton(core::Button::Yes);
    finde<QComboBox>(*g, "ComboBoxELStAmAG")->setCurrentIndex(1);
    QTest::mouseClick(finde<QPushButton>(*g, "SpeedButton205"), Qt::LeftButton);
    // The leading ';' proves that the new row was appended after an earlier one and did not
    // replace it.
    EXPECT_TRUE(ausgang().endsWith(QStringLiteral(";Bruttoliste|Alle Arbeitnehmer|Nicht gesendet"))) << ausgang().toStdString();

    // The single change applies to the session's current employee, so 8 is selected first. The
    // out-box shows the surname first, the question the first name first.
    s->setzePersonal(8);
    dialogs.queueButton(core::Button::Yes);
    finde<QRadioButton>(*g, "UmmeldenAuswahl1")->setChecked(true);
    finde<QDateEdit>(*g, "DateTimePickerUmmeldung")->setDate(QDate(2025, 4, 1));
    emit finde<QLabel>(*g, "Label201")->linkActivated(QStringLiteral("#"));
    EXPECT_TRUE(ausgang().endsWith(QStringLiteral(";Ummelden|Christ Bernd|Nicht gesendet"))) << ausgang().toStdString();
    // Searches all texts, since those of the earlier commands have been collected since the last
    // clear.
    EXPECT_EQ(dialogs.texts().contains(QStringLiteral("Arbeitnehmer Bernd Christ bei ELStAM ummelden ?")), true);
}

// A library named in zido.ini that does not load: said so, nothing queued.
TEST_F(Gruppe, OhneElsterBibliothekNichts) {
    ini->file().writeString(QStringLiteral("ELSTER"), QStringLiteral("EricBibliothek"), pfad(QStringLiteral("fehlt.so")));
    auto g = gruppe(true);
    QTest::mouseClick(finde<QPushButton>(*g, "SpeedButton221"), Qt::LeftButton);
    // The message names ericapi.dll even though the ini entry points to fehlt.so.
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Fehler: Elster Modul ericapi.dll kann nicht geladen werden."));
    EXPECT_EQ(xmlWert(QStringLiteral("SELECT count(*) FROM Elstam_Postausgang")).toInt(), 0);
}

}  // namespace
