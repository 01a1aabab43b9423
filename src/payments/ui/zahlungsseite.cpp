#include "payments/ui/zahlungsseite.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "payments/fibuexport.h"
#include "payments/sepaexport.h"
#include "payments/ui/tformsepasave.h"
#include "platform/urlopener.h"
#include "session/session.h"

namespace payments {
namespace {

// A click on a label runs its command.
class Klick : public QObject {
public:
    Klick(QWidget* ziel, std::function<void()> befehl) : QObject(ziel), m_befehl(std::move(befehl)) {
        ziel->installEventFilter(this);
        ziel->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_befehl();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_befehl;
};

struct Zeile {
    const char* label;
    const char* knopf;
    const char* text;
};

// The print handlers of the page, not built yet.
constexpr Zeile kDruckzeilen[] = {
    {"Label196", "SpeedButton32", "Überweisungen drucken"},
    {"Label199", "SpeedButton31", "Überweisungsliste drucken"},
    {"Label197", "SpeedButton37", "Vorschuß Überweisungen drucken, sofern ein Vorschuß bei den Lohnarten hinterlegt wurde"},
    {"Label201", "SpeedButton40", "Vorschuß Liste drucken"},
    {"Label215", "SpeedButton11", "Finanzamt + Krankenkassen: Überweisungen auf Überweisungsformulare drucken"},
    {"Label110", "SpeedButton99", "Finanzamt + Krankenkassen: Überweisungsliste drucken"},
    {"Label216", "SpeedButton12", "Finanzamt + Krankenkassen: Überweisungen in einer Tabelle anschauen"},
};

}  // namespace

Zahlungsseite::Zahlungsseite(session::Session& session, ZahlungsseiteUmgebung umgebung, QWidget* parent)
    : QWidget(parent), m_session(session), m_umgebung(std::move(umgebung)) {
    setObjectName(QStringLiteral("Zahlungsseite"));
    m_sepaSave = new TFormSEPASave(session.dialogs(), this);
    auto* spalte = new QVBoxLayout(this);

    auto* sepa = new QGroupBox(QStringLiteral("Drucken und Export der Überweisungen im XML Format, für das Online Bankprogramm"),
                               this);
    sepa->setObjectName(QStringLiteral("GroupBoxSEPA"));
    auto* raster = new QGridLayout(sepa);
    const struct {
        const char* label;
        const char* knopf;
        const char* text;
        void (Zahlungsseite::*befehl)();
    } sepaZeilen[] = {
        {"JLabel72", "SpeedButton197", "Ravolta, Pfändung, VWL und Riester Überweisungen", &Zahlungsseite::JLabel72Click},
        {"JLabel71", "SpeedButton202", "Finanzamt und Krankenkassen Überweisungen", &Zahlungsseite::SpeedButton202Click},
        {"JLabel73", "SpeedButton203", "Vorschuss Überweisungen", &Zahlungsseite::SpeedButton203Click},
        {"JLabel74", "SpeedButton199", "Ordner mit den erstellten SEPA XML Dateien öffnen", &Zahlungsseite::SpeedButton199Click},
    };
    int r = 0;
    for (const auto& z : sepaZeilen) {
        auto* knopf = new QPushButton(QStringLiteral("SEPA"), sepa);
        knopf->setObjectName(QLatin1String(z.knopf));
        auto* label = new QLabel(QString::fromUtf8(z.text), sepa);
        label->setObjectName(QLatin1String(z.label));
        auto befehl = [this, f = z.befehl] { (this->*f)(); };
        connect(knopf, &QPushButton::clicked, this, befehl);
        new Klick(label, befehl);
        raster->addWidget(knopf, r, 0);
        raster->addWidget(label, r, 1);
        ++r;
    }
    findChild<QLabel*>(QStringLiteral("JLabel74"))->setToolTip(QStringLiteral("um die Dateien in ein Bankprogramm zu importieren"));
    findChild<QPushButton*>(QStringLiteral("SpeedButton199"))->setText(QStringLiteral("Ordner"));
    m_fortschritt = new QProgressBar(sepa);
    m_fortschritt->setObjectName(QStringLiteral("ProgressBar2"));
    m_fortschritt->setRange(0, 100);
    m_fortschritt->setValue(0);
    raster->addWidget(m_fortschritt, r, 0, 1, 2);
    raster->setColumnStretch(1, 1);
    spalte->addWidget(sepa);

    auto* drucken = new QGroupBox(QStringLiteral("Überweisungen drucken"), this);
    drucken->setObjectName(QStringLiteral("GroupBoxDrucken"));
    auto* druckRaster = new QGridLayout(drucken);
    r = 0;
    for (const Zeile& z : kDruckzeilen) {
        auto* knopf = new QPushButton(QStringLiteral("Drucken"), drucken);
        knopf->setObjectName(QLatin1String(z.knopf));
        auto* label = new QLabel(QString::fromUtf8(z.text), drucken);
        label->setObjectName(QLatin1String(z.label));
        for (QWidget* w : {static_cast<QWidget*>(knopf), static_cast<QWidget*>(label)}) {
            w->setEnabled(false);
            w->setToolTip(QStringLiteral("noch nicht verfügbar"));
        }
        druckRaster->addWidget(knopf, r, 0);
        druckRaster->addWidget(label, r, 1);
        ++r;
    }
    druckRaster->setColumnStretch(1, 1);
    spalte->addWidget(drucken);
    spalte->addStretch();
}

template <class Schreiber>
void Zahlungsseite::starte(Schreiber schreiber) {
    if (m_umgebung.zeitraumAnwenden) m_umgebung.zeitraumAnwenden();
    SepaUmgebung u;
    u.fenster = [this](const SepaVorschlag& v) { return m_sepaSave->zeige(v); };
    u.fortschritt = [this](int wert) { m_fortschritt->setValue(wert); };
    u.opener = m_umgebung.opener;
    (void)schreiber(m_session, u);
}

void Zahlungsseite::JLabel72Click() { starte(&SepaExportZido); }
void Zahlungsseite::SpeedButton202Click() { starte(&SepaExportFinanzamt); }
void Zahlungsseite::SpeedButton203Click() { starte(&SepaExportVorschuss); }

void Zahlungsseite::SpeedButton199Click() {
    // The folder under the program folder, whatever sepapfad names.
    if (m_umgebung.opener) m_umgebung.opener->openUrl(QUrl::fromLocalFile(m_session.installation().workingFolder(QStringLiteral("SEPA"))));
    m_session.DBImage2Exit();
}

void FibuExportMitOptionen(session::Session& session, const QString& kostenstelle, bool sollHabenGetrennt,
                           bool firmenanschrift, platform::UrlOpener* opener) {
    const QDate von = session.zeitraum.von.date();
    FibuOptionen o{von.year(), von.month(), kostenstelle, sollHabenGetrennt, firmenanschrift};
    const auto r = FibuExport(session, o);
    if (r && !r->isEmpty() && opener) opener->openUrl(QUrl::fromLocalFile(*r));
}

}  // namespace payments
