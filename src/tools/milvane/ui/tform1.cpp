/*
 * Builds the launcher's window in its constructor: titled groups of task buttons, bound to lambdas
 * that call a start command, open a portal or show the settings dialog. The local helpers gruppe
 * and knopf do the repeated work, and the lambdas share m_u, m_ini and m_form2. The StartAusgang
 * of a command is not used here; messages to the user come from the starter functions through
 * m_u.dialogs.
 */
#include "tools/milvane/ui/tform1.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "tools/milvane/journalmodus.h"
#include "tools/milvane/ui/tform2.h"

namespace tools::milvane {

// The environment is moved into the window, but ini is kept as a reference and must outlive it,
// because the lambdas read it at each click.
TForm1::TForm1(StarterUmgebung umgebung, core::ZidoIni& ini, QWidget* parent)
    : QMainWindow(parent), m_u(std::move(umgebung)), m_ini(ini) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Milvane"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* mitte = new QWidget(this);
    // Without this a plain child widget does not paint its own background, and the white palette
    // below would have no effect.
    mitte->setAutoFillBackground(true);
    QPalette weiss = mitte->palette();
    weiss.setColor(QPalette::Window, Qt::white);
    mitte->setPalette(weiss);
    setCentralWidget(mitte);
    auto* layout = new QVBoxLayout(mitte);
    layout->setContentsMargins(23, 12, 23, 12);

    // Gives back a box that already has a layout. knopf adds its button through g->layout(), so a
    // box made without this helper would hand it a null pointer.
    auto gruppe = [&](const char* name, const QString& titel) {
        auto* g = new QGroupBox(titel, mitte);
        g->setObjectName(QLatin1String(name));
        g->setFixedWidth(383);
        new QVBoxLayout(g);
        layout->addWidget(g);
        return g;
    };
    // The caller's function is moved into the connection. With the window as context object, the
    // connection ends when the window is destroyed, so the captured this is not used afterwards.
    auto knopf = [this](QGroupBox* g, const char* name, const QString& text, const QString& hinweis,
                        std::function<void()> tue) {
        auto* b = new QPushButton(text, g);
        b->setObjectName(QLatin1String(name));
        // Neither Tab nor a click gives these buttons the keyboard focus; they are worked with the
        // mouse.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(329, 22);
        if (!hinweis.isEmpty()) b->setToolTip(hinweis);
        g->layout()->addWidget(b);
        connect(b, &QPushButton::clicked, this, std::move(tue));
        return b;
    };
    const QString senden = QStringLiteral("Meldungen und Beitragsnachweise online senden");
    QGroupBox* zido = gruppe("GroupBox2", QStringLiteral("Zido"));
    knopf(zido, "SpeedButton5", QStringLiteral("Lohnprogramm"), {}, [this] {
        StarteOderNachVorne(m_u, QLatin1String(kTitelLohnprogramm), QStringLiteral("zido.exe"));
    });
    QGroupBox* elster = gruppe("GroupBox1", QStringLiteral(" Elster Modul "));
    knopf(elster, "SpeedButton1", QStringLiteral("Lohnsteuerbescheinigung"),
          QStringLiteral("Im Zido erstellte Lohnsteuerbescheinigungen online an Elster senden"),
          [this] { StarteOderNachVorne(m_u, QLatin1String(kTitelTelvar), QStringLiteral("Telvar.exe")); });
    QGroupBox* sv = gruppe("GroupBox5", QStringLiteral("SV Meldungen"));
    knopf(sv, "SpeedButton3", QStringLiteral("SV-Meldeportal Arbeitgeber"), senden,
          [this] { m_u.oeffne(SvMeldeportal(m_ini)); });
    knopf(sv, "SpeedButton2", QStringLiteral("Mein Unternehmenskonto"), senden,
          [this] { m_u.oeffne(Unternehmenskonto(m_ini)); });
    QGroupBox* werkzeuge = gruppe("GroupBox3", QStringLiteral("Datenbank Tools"));
    knopf(werkzeuge, "SpeedButton9", QStringLiteral("Datensicherung und Wiederherstellung"),
          QStringLiteral("Lohndatenbank sichern"), [this] { StarteSicherung(m_u); });
    // The returned button is kept only because the "i" button is placed inside it.
    QPushButton* manager = knopf(werkzeuge, "SpeedButton7", QStringLiteral("Datenbank Manager"), {},
                                 [this] { StarteFallsVorhanden(m_u, QStringLiteral("Osmira.exe")); });
    manager->setFont(QFont(QStringLiteral("Tahoma"), manager->font().pointSize()));
    // "i" only carries its hint.
    auto* info = new QPushButton(QStringLiteral("i"), manager);
    info->setObjectName(QStringLiteral("SpeedButton10"));
    info->setFocusPolicy(Qt::NoFocus);
    // Placed by hand, as a child outside any layout: 329 - 23 = 306, so the 23 wide button ends
    // flush with the right edge of the 329 wide one. A change of the width in knopf has to be
    // followed here. It takes its own mouse clicks, so pressing it does not start Osmira.
    info->setGeometry(329 - 23, 0, 23, 22);
    info->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-family: Tahoma;"));
    info->setToolTip(QStringLiteral(
        "Für erfahrene Benutzer die die Datenbank in einem individuellem Ordner hinterlegen möchten..."));
    // m_form2 is set only further down. That works because the lambda reads the member at the
    // click, after the constructor has finished.
    knopf(werkzeuge, "SpeedButton4", QStringLiteral("Datenbank Einstellungen"), QStringLiteral("Lohndatenbank sichern"),
          [this] { m_form2->exec(); });
    QGroupBox* updates = gruppe("GroupBox4", QStringLiteral("Auf Updates prüfen"));
    knopf(updates, "SpeedButton14", QStringLiteral("Lohnprogramm - auf Updates prüfen"), {},
          [this] { StarteFallsVorhanden(m_u, QStringLiteral("Dravik.exe")); });
    knopf(updates, "SpeedButton15", QStringLiteral("Elster Modul - auf Updates prüfen"), {},
          [this] { StarteTelvaru(m_u); });
    knopf(updates, "SpeedButton12", QStringLiteral("Zusatzbeitrag, Umlagesatzdatei u. Betriebsnummern"),
          QStringLiteral("Hier können die aktuellen Beitragssätze usw. vom Internet geladen und eingelesen werden"),
          [this] { StarteFallsVorhanden(m_u, QStringLiteral("Qendra.exe")); });
    auto* beenden = new QPushButton(QStringLiteral("Beenden"), mitte);
    beenden->setObjectName(QStringLiteral("Button1"));
    beenden->setFixedSize(329, 25);
    layout->addWidget(beenden, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(beenden, &QPushButton::clicked, this, &QWidget::close);

    const QString programmOrdner = m_u.programmOrdner;
    m_form2 = new TForm2(m_u.dialogs, [this, programmOrdner] { return Datenbankordner(m_ini, programmOrdner); }, this);
    // The width fits the groups: 23 margin + 383 box + 23 margin = 429 of 430.
    setFixedSize(430, 537);
}

}  // namespace tools::milvane
