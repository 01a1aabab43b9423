/*
 * Collects the year whose payrolls are to be deleted and hands it to LoescheJahr together with the
 * moment of the last backup. The constructor only builds the notes, the year field and the
 * buttons; the work starts in BitBtn1Click. The dialog stays open after a run, so another year can
 * follow.
 */
#include "payroll/ui/tformloeschen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "payroll/jahrloeschen.h"
#include "payroll/ui/stapelfortschritt.h"
#include "session/session.h"

namespace payroll {

namespace {

// Builds a wrapping label owned by its parent. The caller still has to put it into a layout.
QLabel* text(QWidget* parent, const QString& inhalt, const char* name, bool fett = false) {
    auto* l = new QLabel(inhalt, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    if (fett) {
        // font() gives read-only access, so a copy is made bold and set back.
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

}  // namespace

TFormLoeschen::TFormLoeschen(session::Session& session, std::function<std::optional<QDateTime>()> letzteSicherung,
                             QWidget* parent)
    : QDialog(parent), m_s(session), m_letzteSicherung(std::move(letzteSicherung)) {
    setObjectName(QStringLiteral("TFormLoeschen"));
    setWindowTitle(QStringLiteral("Abrechnungen aus Vorjahren löschen"));
    setMinimumWidth(520);
    auto* l = new QVBoxLayout(this);
    l->addWidget(text(this,
                      QStringLiteral("Beachten Sie die gesetzliche Aufbewahrungspflicht. Nach dieser Dauer können Sie "
                                     "die Abrechnungen löschen."),
                      "Label1"));
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(text(this, QStringLiteral("zu löschendes Jahr"), "Label2"));
    m_jahr = new QSpinBox(this);
    m_jahr->setObjectName(QStringLiteral("SpinEdit1"));
    // The spin box holds the year within these bounds, so value() needs no further check on a
    // click.
    m_jahr->setRange(1997, 2100);
    m_jahr->setValue(2015);
    zeile->addWidget(m_jahr);
    zeile->addStretch();
    l->addLayout(zeile);
    l->addWidget(text(this,
                      QStringLiteral("Wichtig ! Das Löschen kann nicht mehr rückgängig gemacht werden. Wurden mehrere "
                                     "Mandanten angelegt, wird von allen Mandanten gelöscht. Machen Sie unbedingt "
                                     "vorher eine Datensicherung."),
                      "Label3", true));
    l->addWidget(text(this,
                      QStringLiteral("Wichtig ! Auch die Lohnkonten werden gelöscht. Es können also für das gelöschte "
                                     "Jahr keine Auswertungen mehr gemacht werden."),
                      "Label4", true));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    auto* loeschen = new QPushButton(QStringLiteral("Löschen"), this);
    loeschen->setObjectName(QStringLiteral("BitBtn1"));
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("BitBtn2"));
    knoepfe->addWidget(loeschen);
    knoepfe->addWidget(schliessen);
    l->addLayout(knoepfe);
    connect(loeschen, &QPushButton::clicked, this, &TFormLoeschen::BitBtn1Click);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormLoeschen::BitBtn1Click() {
    JahrLoeschenAuftrag a;
    a.jahr = m_jahr->value();
    // Asked at the click and not when the dialog opens, so a backup made in the meantime counts.
    // Without a callback the field keeps its default.
    if (m_letzteSicherung) a.letzteSicherung = m_letzteSicherung();
    // The functions from steuerung() point to this local window, so they may be used only until
    // this method returns. The window vanishes with it, however the run ended.
    Stapelfortschritt fortschritt(windowTitle(), this);
    (void)LoescheJahr(m_s, a, fortschritt.steuerung());
}

}  // namespace payroll
