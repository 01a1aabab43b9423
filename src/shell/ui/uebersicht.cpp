#include "shell/ui/uebersicht.h"

#include <algorithm>

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/ui/listen.h"
#include "shell/ui/zeitraumdialog.h"

namespace shell {

namespace {

// The from-date confirms when the user leaves it (DateTimePickerVonExit).
class VonFeld : public QDateTimeEdit {
public:
    using QDateTimeEdit::QDateTimeEdit;
    std::function<void()> verlassen;

protected:
    void focusOutEvent(QFocusEvent* event) override {
        QDateTimeEdit::focusOutEvent(event);
        if (verlassen) verlassen();
    }
};

int breitesteZeile(const QStringList& zeilen, const QFontMetrics& fm) {
    int breit = 0;
    for (const QString& zeile : zeilen) breit = std::max(breit, fm.horizontalAdvance(zeile));
    return breit;
}

// The panel is narrower than the captions "Firma auswählen" and "Personal
// auswählen" side by side: each caption stands whole, a word a line.
class ZweizeiligeReiter : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        QSize groesse = QTabBar::tabSizeHint(index);
        const QString text = tabText(index);
        const QStringList zeilen = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (zeilen.size() < 2) return groesse;
        groesse.rwidth() -= fontMetrics().horizontalAdvance(text) - breitesteZeile(zeilen, fontMetrics());
        groesse.rheight() += fontMetrics().lineSpacing() * (static_cast<int>(zeilen.size()) - 1);
        return groesse;
    }
    void paintEvent(QPaintEvent*) override {
        QStylePainter maler(this);
        for (int i = 0; i < count(); ++i) {
            if (!isTabVisible(i)) continue;
            QStyleOptionTab option;
            initStyleOption(&option, i);
            option.text.clear();
            maler.drawControl(QStyle::CE_TabBarTab, option);
            // A line shortened with "…" only while a third tab leaves the tab narrower
            // than it asks for, by as much as it lacks.
            QStringList zeilen = tabText(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const int fehlt = tabSizeHint(i).width() - option.rect.width();
            if (fehlt > 0) {
                const int breit = breitesteZeile(zeilen, fontMetrics());
                for (QString& zeile : zeilen) zeile = fontMetrics().elidedText(zeile, Qt::ElideRight, breit - fehlt);
            }
            maler.drawItemText(option.rect, Qt::AlignCenter, option.palette, isTabEnabled(i),
                               zeilen.join(QLatin1Char('\n')), QPalette::WindowText);
        }
    }
};

class Auswahlreiter : public QTabWidget {
public:
    explicit Auswahlreiter(QWidget* parent) : QTabWidget(parent) { setTabBar(new ZweizeiligeReiter(this)); }
};

}  // namespace

Uebersichtspanel::Uebersichtspanel(session::Session& session, HauptlistenAnsicht& listen,
                                   TFormDlgAbrechnungsZeitraum& zeitraum, QWidget* parent)
    : QWidget(parent), m_session(session), m_zeitraum(zeitraum) {
    // The left panel Panel7 around it has the width of the start settings.
    setObjectName(QStringLiteral("Uebersichtspanel"));

    auto* schliessen = new QToolButton(this);
    schliessen->setObjectName(QStringLiteral("SpeedButtonUebersichtSchliessen"));
    schliessen->setText(QStringLiteral("X"));
    schliessen->setToolTip(QStringLiteral("Übersicht schließen"));
    connect(schliessen, &QToolButton::clicked, this, &Uebersichtspanel::schliessenAngefordert);

    auto* von = new VonFeld(this);
    m_von = von;
    m_von->setObjectName(QStringLiteral("DateTimePickerVon"));
    m_bis = new QDateTimeEdit(this);
    m_bis->setObjectName(QStringLiteral("DateTimePickerBis"));
    for (QDateTimeEdit* feld : {m_von, m_bis}) {
        feld->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        feld->setCalendarPopup(true);
    }
    m_datum = new QWidget(this);
    m_datum->setObjectName(QStringLiteral("Datumsteil"));
    auto* felder = new QFormLayout(m_datum);
    felder->setContentsMargins(2, 2, 2, 2);
    auto* labelVon = new QLabel(QStringLiteral("Von"), m_datum);
    auto* labelBis = new QLabel(QStringLiteral("Bis"), m_datum);
    felder->addRow(labelVon, m_von);
    felder->addRow(labelBis, m_bis);

    auto* seiten = new Auswahlreiter(this);
    seiten->setObjectName(QStringLiteral("PageControlUebersicht"));
    seiten->addTab(listen.firmaAuswaehlen(), QStringLiteral("Firma auswählen"));
    seiten->addTab(listen.personalAuswaehlen(), QStringLiteral("Personal auswählen"));
    // The tabs share the panel's width, the whole captions also in their tool tips.
    seiten->setUsesScrollButtons(false);
    seiten->setElideMode(Qt::ElideRight);
    seiten->tabBar()->setExpanding(true);
    for (int i = 0; i < seiten->count(); ++i) seiten->setTabToolTip(i, seiten->tabText(i));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_datum);
    layout->addWidget(schliessen, 0, Qt::AlignRight);
    layout->addWidget(seiten, 1);

    connect(m_von, &QDateTimeEdit::dateTimeChanged, &m_zeitraum, &TFormDlgAbrechnungsZeitraum::HauptVonGeaendert);
    connect(m_bis, &QDateTimeEdit::dateTimeChanged, &m_zeitraum, &TFormDlgAbrechnungsZeitraum::HauptBisGeaendert);
    von->verlassen = [dialog = QPointer<TFormDlgAbrechnungsZeitraum>(&m_zeitraum)] {
        if (dialog) dialog->BitBtn1Click();
    };
    connect(&m_zeitraum, &TFormDlgAbrechnungsZeitraum::zeitraumGeaendert, this, &Uebersichtspanel::zeigeZeitraum);
    zeigeZeitraum();
}

void Uebersichtspanel::zeigeZeitraum() {
    const QSignalBlocker sperreVon(m_von);
    const QSignalBlocker sperreBis(m_bis);
    if (m_session.zeitraum.von.isValid()) m_von->setDateTime(m_session.zeitraum.von);
    if (m_session.zeitraum.bis.isValid()) m_bis->setDateTime(m_session.zeitraum.bis);
}

}  // namespace shell
