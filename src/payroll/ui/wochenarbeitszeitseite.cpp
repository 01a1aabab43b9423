/*
 * Edits the weekly working-time plan of the current employee, one table row per plan entry with up
 * to four from/to pairs. The grid is only a view: each change goes to the database through the
 * plan functions, and aktualisiere() then rebuilds all rows from there. While it does so, m_fuellt
 * silences zelleGeaendert(), which would otherwise take the filling for user input. Commands that
 * need the staff record in its stored form first have unsaved staff data written and stop if that
 * fails. Callbacks in m_u connect the page to its surroundings and may be empty.
 */
#include "payroll/ui/wochenarbeitszeitseite.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "payroll/wochenarbeitszeit.h"
#include "session/session.h"
#include "platform/hilfe.h"

namespace payroll {

namespace {

using S = QString;

// The weekday as a pick list, the eight times with the mask "09:99".
class Plandelegat : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Column 0 gets a list of the seven weekdays, the others the standard editor. In the mask, 0
    // stands for an optional digit and 9 for a required one, so 8:30 can be entered without a
    // leading zero.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() == 0) {
            auto* auswahl = new QComboBox(parent);
            for (int t = 1; t <= 7; ++t) auswahl->addItem(WochentagText(QDate(2024, 1, t)));  // 1.1.2024 is a Monday
            return auswahl;
        }
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setInputMask(S("09:99;_"));
        return w;
    }
    // The weekday is matched by its text. If the stored text is not in the list, the list stays on
    // its first entry.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* auswahl = qobject_cast<QComboBox*>(editor)) {
            auswahl->setCurrentText(index.data().toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* auswahl = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, auswahl->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// A masked editor left blank still returns the colon of its mask. That lone ":" has to count as no
// time; other text is only trimmed.
QString zeitText(const QString& t) {
    const QString r = t.trimmed();
    return r == QLatin1String(":") ? QString() : r;
}

}  // namespace

Wochenarbeitszeitseite::Wochenarbeitszeitseite(session::Session& session, WochenarbeitszeitUmgebung umgebung,
                                               QWidget* parent)
    : QWidget(parent), m_s(session), m_u(std::move(umgebung)) {
    setObjectName(S("PanelWochenarbeitszeit"));
    auto* spalte = new QVBoxLayout(this);
    auto* gruppe = new QGroupBox(S("Wöchentliche Arbeitszeiten"), this);
    gruppe->setObjectName(S("GroupBoxWochenarbeitszeit"));
    auto* lg = new QVBoxLayout(gruppe);
    auto* befehle = new QHBoxLayout;
    // Captures by reference, which is fine because it is used only inside this constructor. It
    // also adds each button to the row, so the order of the calls is the order on screen.
    auto knopf = [&](const char* name, const char* text, const char* hinweis) {
        auto* b = new QPushButton(QString::fromUtf8(text), gruppe);
        b->setObjectName(QString::fromLatin1(name));
        if (hinweis) b->setToolTip(QString::fromUtf8(hinweis));
        befehle->addWidget(b);
        return b;
    };
    auto* berechnen = knopf("SpeedButton43", "Zeiten neu berechnen", "Berechnen aus den unten angelegten Arbeitszeiten");
    auto* einfuegen = knopf("SpeedButton1", "Tag einfügen", "Tag hinzufügen");
    auto* loeschen = knopf("SpeedButton147", "Tag löschen", nullptr);
    auto* alle = knopf("SpeedButton42", "Alle Zeiten löschen", nullptr);
    // A missing callback shows as a disabled button with a hint, and JLabel28Click tests for it as
    // well.
    einfuegen->setEnabled(static_cast<bool>(m_u.waehleWochentage));
    if (!m_u.waehleWochentage) einfuegen->setToolTip(S("noch nicht verfügbar"));
    befehle->addWidget(platform::hilfeknopf(gruppe, S("SpeedButton107"), 80000));
    befehle->addStretch();
    lg->addLayout(befehle);

    // Column 0 holds the weekday, 1 to 8 the four from/to pairs and 9 the sum. The same layout is
    // assumed in aktualisiere(), zelleGeaendert() and the delegate.
    m_grid = new QTableWidget(0, 10, gruppe);
    m_grid->setObjectName(S("DBGrid14"));
    m_grid->setHorizontalHeaderLabels({S("Wochentag"), S("Von1"), S("Bis1"), S("Von2"), S("Bis2"), S("Von3"),
                                       S("Bis3"), S("Von4"), S("Bis4"), S("Summe Min.")});
    m_grid->setColumnWidth(0, 120);
    for (int c = 1; c < 9; ++c) m_grid->setColumnWidth(c, 60);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setColumnWidth(9, 90);
    // The sum of the column widths plus 4 for the frame: 120 + 480 + 90 + 4 = 694 pixels.
    m_grid->setMaximumWidth(120 + 8 * 60 + 90 + 4);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setItemDelegate(new Plandelegat(m_grid));
    // Leaves room for seven rows of 22 pixels and 30 for the header, 184 in all.
    m_grid->setMinimumHeight(7 * 22 + 30);
    lg->addWidget(m_grid, 1);
    lg->addWidget(new QLabel(S("   Zeiten in der Form hh:mm eingeben"), gruppe));
    auto* ergebnis = new QFormLayout;
    m_stunden = new QLabel(gruppe);
    m_stunden->setObjectName(S("DBEditAverageArbeitszeit"));
    m_tage = new QLabel(gruppe);
    m_tage->setObjectName(S("DBEditArbeitstageProWoche"));
    ergebnis->addRow(S("Regelmäßige tägliche Arbeitszeit (h) :"), m_stunden);
    ergebnis->addRow(S("Anzahl der Arbeitstage pro Woche :"), m_tage);
    ergebnis->addRow(platform::hilfeknopf(gruppe, S("SpeedButton154"), 20090004));
    lg->addLayout(ergebnis);
    spalte->addWidget(gruppe, 1);
    auto* sonder = new QPushButton(S("Sonderfunktion : Angaben rückwirkend in den Abrechnungen ändern"), this);
    sonder->setObjectName(S("Label400"));
    sonder->setToolTip(m_u.ruvezadezidirAendern
                           ? S("Ruvezadezidirstelle und Betriebsnummer in schon erstellten Abrechnungen nachträglich ändern")
                           : S("noch nicht verfügbar"));
    sonder->setEnabled(static_cast<bool>(m_u.ruvezadezidirAendern));
    auto* unten = new QHBoxLayout;
    unten->addWidget(sonder);
    unten->addWidget(platform::hilfeknopf(this, S("SpeedButton55"), 7013));
    unten->addStretch();
    spalte->addLayout(unten);
    connect(sonder, &QPushButton::clicked, this, &Wochenarbeitszeitseite::Label400Click);

    connect(berechnen, &QPushButton::clicked, this, &Wochenarbeitszeitseite::Button2Click);
    connect(einfuegen, &QPushButton::clicked, this, &Wochenarbeitszeitseite::JLabel28Click);
    connect(loeschen, &QPushButton::clicked, this, &Wochenarbeitszeitseite::SpeedButton147Click);
    connect(alle, &QPushButton::clicked, this, &Wochenarbeitszeitseite::SpeedButton42Click);
    // Connected before the first fill below, so m_fuellt is already needed there.
    connect(m_grid, &QTableWidget::cellChanged, this, &Wochenarbeitszeitseite::zelleGeaendert);
    aktualisiere();
}

// Rebuilds the whole page from the stored plan and the session. The flag must be cleared at the
// end on every path, because user edits would be ignored while it is set.
void Wochenarbeitszeitseite::aktualisiere() {
    m_fuellt = true;
    m_grid->setRowCount(0);
    for (const Planzeile& z : LadeWochenplan(m_s)) {
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        QStringList werte{z.tag_Nr};
        // Produces von1, bis1, von2, bis2 and so on, matching columns 1 to 8; the sum appended
        // next lands in column 9.
        for (int i = 0; i < 4; ++i) werte << z.paare.von[i] << z.paare.bis[i];
        werte << z.summe;
        for (int c = 0; c < werte.size(); ++c) {
            auto* item = new QTableWidgetItem(werte[c]);
            // The sum is calculated, so the user may not type into it.
            if (c == 9) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(r, c, item);
        }
        // The row id travels with the weekday cell. Saving and deleting use it to find the record,
        // since the grid row number says nothing about it.
        m_grid->item(r, 0)->setData(Qt::UserRole, z.rowid);
    }
    const auto& p = m_s.personal();
    // Shown with four places, so 7.7 appears as 7,7000. Without a current employee or a value the
    // label is cleared, so nothing remains from the previous one.
    m_stunden->setText(p && p->AverageArbeitszeit
                           ? QString::fromStdString(p->AverageArbeitszeit->setScale(4, core::RoundingMode::HalfEven).toString(','))
                           : QString());
    m_tage->setText(p && p->ArbeitstageProWoche ? QString::number(*p->ArbeitstageProWoche) : QString());
    // With no employee selected the whole page is disabled.
    setEnabled(m_s.personalNr() != 0);
    m_fuellt = false;
}

// Saves the complete row even though only one cell changed, which is why the column argument is
// not used.
void Wochenarbeitszeitseite::zelleGeaendert(int zeile, int) {
    if (m_fuellt) return;
    Planzeile z;
    z.rowid = m_grid->item(zeile, 0)->data(Qt::UserRole).toLongLong();
    auto text = [&](int c) { return m_grid->item(zeile, c) ? m_grid->item(zeile, c)->text() : QString(); };
    z.tag_Nr = text(0).trimmed();
    // For i = 0 this reads columns 1 and 2, for i = 3 columns 7 and 8.
    for (int i = 0; i < 4; ++i) {
        z.paare.von[i] = zeitText(text(1 + 2 * i));
        z.paare.bis[i] = zeitText(text(2 + 2 * i));
    }
    // Without the callback the staff data count as saved.
    const bool ungespeichert = m_u.personalUngespeichert && m_u.personalUngespeichert();
    if (auto r = SpeicherePlanzeile(m_s, z, ungespeichert); !r) m_s.dialogs().information(r.fehler());
    // Reloaded after a failure too, so a rejected entry gives way to the stored value; after a
    // success the stored sum appears.
    aktualisiere();
}

void Wochenarbeitszeitseite::Button2Click() {
    // Unsaved staff data are written before the calculation, and a failed save ends the command.
    // If no save callback is set, the calculation goes ahead.
    if (m_u.personalUngespeichert && m_u.personalUngespeichert() && m_u.speicherePersonal && !m_u.speicherePersonal())
        return;
    const auto r = BerechneWochenplan(m_s);
    if (!r) m_s.dialogs().information(r.fehler());
    // Comes before aktualisiere(), which reads the hours and days from the session's staff record.
    // Both also run after an error.
    if (m_u.personalNeuLaden) m_u.personalNeuLaden();
    aktualisiere();
}

void Wochenarbeitszeitseite::JLabel28Click() {
    if (!m_u.waehleWochentage || m_s.personalNr() == 0) return;
    // The days are asked for before anything is saved, so a cancelled choice leaves unsaved staff
    // data untouched.
    const auto wahl = m_u.waehleWochentage();
    if (!wahl) return;
    if (m_u.personalUngespeichert && m_u.personalUngespeichert() && m_u.speicherePersonal && !m_u.speicherePersonal())
        return;
    const auto r = FuegeWochentageHinzu(m_s, wahl->tage, wahl->von, wahl->bis);
    if (!r) m_s.dialogs().information(r.fehler());
    if (m_u.personalNeuLaden) m_u.personalNeuLaden();
    aktualisiere();
}

void Wochenarbeitszeitseite::SpeedButton147Click() {
    const int z = m_grid->currentRow();
    // Without a current cell the row is -1. The item is needed because it carries the row id.
    if (z < 0 || !m_grid->item(z, 0)) return;
    // The grid is rebuilt only if the deletion reports success; otherwise the selection stays
    // where it was.
    if (LoescheWochentag(m_s, m_grid->item(z, 0)->data(Qt::UserRole).toLongLong())) aktualisiere();
}

void Wochenarbeitszeitseite::SpeedButton42Click() {
    if (LoescheWochenplan(m_s)) aktualisiere();
}

void Wochenarbeitszeitseite::Label400Click() {
    if (!m_u.ruvezadezidirAendern) return;
    // The special function starts only once pending staff changes are saved; if saving fails, it
    // is not called.
    if (m_u.personalUngespeichert && m_u.personalUngespeichert() && m_u.speicherePersonal && !m_u.speicherePersonal())
        return;
    m_u.ruvezadezidirAendern();
}

}  // namespace payroll
