#include "elster/ui/bescheinigungspanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "core/dialogs.h"
#include "core/settings.h"
#include "elster/bescheinigungsdruck.h"
#include "session/logbuch.h"
#include "session/session.h"

namespace elster::ui {

namespace {

const QString kNochNicht = QStringLiteral("noch nicht verfügbar");

// A label that acts like a link, and its icon button beside it.
QLabel* befehl(QGridLayout* raster, int zeile, const QString& name, const QString& knopf, const QString& text,
               const std::function<void()>& aktion, QWidget* eltern) {
    auto* b = new QToolButton(eltern);
    b->setObjectName(knopf);
    b->setText(QStringLiteral("…"));
    auto* l = new QLabel(text, eltern);
    l->setObjectName(name);
    if (aktion) {
        l->setText(QStringLiteral("<a href=\"#\">") + text.toHtmlEscaped() + QStringLiteral("</a>"));
        QObject::connect(l, &QLabel::linkActivated, eltern, [aktion] { aktion(); });
        QObject::connect(b, &QToolButton::clicked, eltern, [aktion] { aktion(); });
    } else {
        l->setEnabled(false);
        b->setEnabled(false);
        l->setToolTip(kNochNicht);
        b->setToolTip(kNochNicht);
    }
    raster->addWidget(b, zeile, 0);
    raster->addWidget(l, zeile, 1);
    return l;
}

}  // namespace

Bescheinigungspanel::Bescheinigungspanel(BescheinigungsUmgebung umgebung, QWidget* parent)
    : QGroupBox(QStringLiteral("Lohnsteuer - Bescheinigung"), parent), m_u(std::move(umgebung)) {
    setObjectName(QStringLiteral("PanelLohnsteuerbescheinigung"));
    auto* raster = new QGridLayout(this);
    befehl(raster, 0, QStringLiteral("Label152"), QStringLiteral("SpeedButton289"),
           QStringLiteral("Lohnsteuerbescheinigung für ausgewählte ArbeitnehmerIn erstellen"), {}, this);
    auto* alle = befehl(raster, 1, QStringLiteral("Label348"), QStringLiteral("SpeedButton348"),
                        QStringLiteral("-> von allen ArbeitnehmerInnen"), {}, this);
    alle->setToolTip(kNochNicht);
    befehl(raster, 2, QStringLiteral("Label437"), QStringLiteral("SpeedButton180"),
           QStringLiteral("Lohnsteuerbescheinigung nur drucken"), [this] { Label437Click(); }, this);
    m_vorschau = new QCheckBox(QStringLiteral("Nach dem Erstellen, Vorschau öffnen"), this);
    m_vorschau->setObjectName(QStringLiteral("CheckBoxVorschau"));
    m_vorschau->setChecked(true);
    raster->addWidget(m_vorschau, 3, 1);
    m_test = new QCheckBox(QStringLiteral("Testfall, keine Buchung auf dem Finanzamtserver"), this);
    m_test->setObjectName(QStringLiteral("CheckBoxElsterTest"));
    m_test->setToolTip(QStringLiteral("Der Testfall sollte nur selten benutzt werden. Die Daten werden an das Finanzamt "
                                      "gesendet, aber nicht gebucht."));
    m_testErlaubt = m_u.ini.ja(core::zidoini::zido::lb);
    m_test->setVisible(m_testErlaubt);
    raster->addWidget(m_test, 4, 1);
    raster->setColumnStretch(1, 1);
}

void Bescheinigungspanel::Label437Click() {
    session::Session& s = m_u.s;
    const auto [von, bis] = m_u.zeitraum();
    const auto ausdruck = ErstelleBescheinigungsausdruck(s, m_u.ini, von, bis, m_testErlaubt && m_test->isChecked());
    if (!ausdruck) return;
    s.log().add(QStringLiteral("Lohnsteuerbescheinigung für ") + ausdruck->name + QStringLiteral(" wurde gedruckt."));
    if (m_vorschau->isChecked() && m_u.zeige) m_u.zeige(ausdruck->seite);
    if (m_u.drucke) {
        if (const QString fehler = m_u.drucke(ausdruck->seite); !fehler.isEmpty()) {
            s.dialogs().information(QStringLiteral("Konte die Datei ") + ausdruck->seite +
                                    QStringLiteral(" nicht drucken. Drucken Sie diese im Browser mit Strg + P aus"));
            return;
        }
    }
    // The logbook says what happened: printed, not sent.
    if (s.personal() && session::FrageLogbuchOnlineVersand(s))
        session::ErzeugeLogbuchEintrag(s, session::LogbuchPerson::aus(*s.personal()), QStringLiteral("Lohnsteuerbescheinigung"),
                                       von.month(), von.year(), QStringLiteral("Lohnsteuerbescheinigung gedruckt"),
                                       QStringLiteral("Arbeitnehmerdaten"));
}

}  // namespace elster::ui
