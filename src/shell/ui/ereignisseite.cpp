#include "shell/ui/ereignisseite.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "reporting/meldungslauf.h"
#include "session/logbuch.h"
#include "shell/ui/gridspalten.h"
#include "shell/ui/hauptmenue.h"
#include "shell/ui/tdbgridplus.h"
#include "shell/ui/tformuebertragung.h"

namespace shell {

QVariant EreignisModell::data(const QModelIndex& index, int role) const {
    if (role == Qt::ForegroundRole) {
        switch (session::FarbeFuerStatus(m_tabelle.wert(index.row(), QStringLiteral("Status")).toString())) {
            case session::EreignisFarbe::Blau: return QBrush(Qt::blue);
            case session::EreignisFarbe::Rot: return QBrush(Qt::red);
            case session::EreignisFarbe::Normal: return {};
        }
    }
    return TabellenModell::data(index, role);
}

EreignisSeite::EreignisSeite(session::Session& session, Hauptlisten& listen, QWidget* seite)
    : QWidget(seite), m_session(session), m_listen(listen), m_modell(new EreignisModell(listen.ereignisse, this)) {
    setObjectName(QStringLiteral("EreignisSeite"));
    m_grid = new TDBGridPlus(this);
    m_grid->setObjectName(QStringLiteral("DBGridPlus6"));
    // German titles and formats; the colours come through from the logbook's model.
    ZeigeSpalten(m_grid, m_modell, gridspalten::Ereignisse);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto knopf = [this](const QString& text, const char* name, const QString& hinweis) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(QLatin1String(name));
        k->setToolTip(hinweis);
        return k;
    };
    auto* aktualisieren = knopf(QStringLiteral("Aktualisieren"), "SpeedButton217", QStringLiteral("Aktualisieren"));
    auto* svMeldung = knopf(QStringLiteral("SV Meldung"), "SpeedButton115",
                            QStringLiteral("Vom ausgewählten Datensatz die SV Meldung erstellen"));
    auto* liste = knopf(QStringLiteral("Arbeitnehmerdatenübertragungsliste"), "SpeedButton176", nochNichtVerfuegbar);
    auto* zufuegen = knopf(QStringLiteral("Arbeitnehmerdaten - Übertragung zufügen"), "SpeedButton177",
                           QStringLiteral("Arbeitnehmerdaten - Übertragung zufügen"));
    // The main window attaches the report of the list.
    liste->setEnabled(false);
    auto* zurueck = knopf(QStringLiteral("◀"), "DBNavigatorEreignisseVorheriger", QStringLiteral("Vorheriger Eintrag"));
    auto* vor = knopf(QStringLiteral("▶"), "DBNavigatorEreignisseNaechster", QStringLiteral("Nächster Eintrag"));
    auto* loeschen = knopf(QStringLiteral("Löschen"), "DBNavigatorEreignisseLoeschen", QStringLiteral("Eintrag löschen"));
    m_schreibend = {zufuegen, loeschen};
    // The open events beyond this employee, in windows of their own; one button
    // with its menu, so that the row still fits the page at 1366 pixels.
    auto* offen = knopf(QStringLiteral("Offene Ereignisse"), "SpeedButtonOffeneEreignisse",
                        QStringLiteral("Offene Ereignisse aller ArbeitnehmerInnen oder aller MandantInnen anzeigen"));
    auto* offenMenue = new QMenu(offen);
    offenMenue->setObjectName(QStringLiteral("PopupMenuOffeneEreignisse"));
    m_offenPersonal = offenMenue->addAction(QStringLiteral("aller ArbeitnehmerInnen der Firma"));
    m_offenPersonal->setObjectName(QStringLiteral("OffeneEreignissePersonal1"));
    m_offenMandanten = offenMenue->addAction(QStringLiteral("aller MandantInnen"));
    m_offenMandanten->setObjectName(QStringLiteral("OffeneEreignisseMandant1"));
    offen->setMenu(offenMenue);
    m_offenPersonal->setEnabled(false);
    m_offenMandanten->setEnabled(false);

    // Commands and navigator in one row, so that the list keeps its rows in the
    // lower third of the employee page on a 768-pixel screen.
    auto* befehle = new QHBoxLayout;
    for (QPushButton* k : {aktualisieren, svMeldung, liste, zufuegen, offen}) befehle->addWidget(k);
    befehle->addStretch();
    for (QPushButton* k : {zurueck, vor, loeschen}) befehle->addWidget(k);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(befehle);
    layout->addWidget(m_grid, 1);
    if (!seite->layout()) new QVBoxLayout(seite);
    seite->layout()->addWidget(this);

    connect(aktualisieren, &QPushButton::clicked, this, &EreignisSeite::SpeedButton217Click);
    connect(zufuegen, &QPushButton::clicked, this, &EreignisSeite::SpeedButton177Click);
    connect(svMeldung, &QPushButton::clicked, this, &EreignisSeite::Button13Click);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { Button13Click(); });
    connect(zurueck, &QPushButton::clicked, this, &EreignisSeite::Vorheriger);
    connect(vor, &QPushButton::clicked, this, &EreignisSeite::Naechster);
    connect(loeschen, &QPushButton::clicked, this, &EreignisSeite::Loeschen);
    // Every reload of the lists (another employee, a new entry) redraws the page.
    m_listen.geaendert = [vorher = std::move(m_listen.geaendert), seite = QPointer<EreignisSeite>(this)] {
        if (vorher) vorher();
        if (seite) seite->zeigeAn();
    };
    zeigeAn();
}

void EreignisSeite::zeigeAn() {
    // The column table hides the row id and every other column it does not name.
    m_modell->neuLaden();
    if (m_listen.ereignisse.aktuell >= 0) m_grid->selectRow(m_listen.ereignisse.aktuell);
    for (QPushButton* k : m_schreibend) k->setEnabled(!m_session.laufzeit.NurLesezugriff);
}

void EreignisSeite::setzeOffeneEreignisse(std::function<void()> personal, std::function<void()> mandanten) {
    m_offenPersonal->setEnabled(bool(personal));
    m_offenMandanten->setEnabled(bool(mandanten));
    connect(m_offenPersonal, &QAction::triggered, this, [personal] {
        if (personal) personal();
    });
    connect(m_offenMandanten, &QAction::triggered, this, [mandanten] {
        if (mandanten) mandanten();
    });
}

int EreignisSeite::aktuelleZeile() const {
    const QModelIndexList zeilen = m_grid->selectionModel() ? m_grid->selectionModel()->selectedRows() : QModelIndexList();
    return zeilen.isEmpty() ? -1 : zeilen.first().row();
}

void EreignisSeite::SpeedButton217Click() { m_listen.E_Akt(); }

void EreignisSeite::SpeedButton177Click() {
    if (m_session.laufzeit.NurLesezugriff) return;
    if (m_session.personalNr() == 0) {
        m_session.dialogs().information(QStringLiteral("Es ist kein Arbeitnehmer ausgewählt."));
        return;
    }
    TFormUebertragung dialog(m_session.heute(), window());
    if (dialog.exec() == mrOk) session::TrageUebertragungEin(m_session, dialog.was(), dialog.datum());
    m_listen.E_Akt();
}

void EreignisSeite::Vorheriger() {
    const int zeile = aktuelleZeile();
    if (zeile > 0) m_grid->selectRow(zeile - 1);
}

void EreignisSeite::Naechster() {
    const int zeile = aktuelleZeile();
    if (zeile + 1 < m_modell->rowCount()) m_grid->selectRow(zeile + 1);
}

void EreignisSeite::Loeschen() {
    const int zeile = aktuelleZeile();
    if (zeile < 0 || m_session.laufzeit.NurLesezugriff) return;
    const QVariant rowid = m_listen.ereignisse.wert(zeile, QStringLiteral("rowid"));
    if (!rowid.isValid() || !m_session.dialogs().confirm(QStringLiteral("Eintrag löschen?"))) return;
    if (!session::LoescheEreignis(m_session, rowid.toLongLong()))
        m_session.dialogs().information(QStringLiteral("Der Eintrag konnte nicht gelöscht werden."));
    m_listen.E_Akt();
}

}  // namespace shell

namespace shell {

void EreignisSeite::Button13Click() {
    const int zeile = aktuelleZeile();
    if (zeile < 0) return;
    const Tabelle& t = m_listen.ereignisse;
    auto text = [&](const char* spalte) { return t.wert(zeile, QLatin1String(spalte)).toString(); };
    const reporting::Ereigniszeile e{t.wert(zeile, QStringLiteral("rowid")).toLongLong(), text("Was_A"), text("Was_B"),
                                     text("Status"), text("ZumDatum"), text("Krankenkassen_Nr")};
    if (reporting::DruckeEreignismeldung(m_session, e, meldung) == reporting::Ereignisausgang::Gedruckt) m_listen.E_Akt();
}

}  // namespace shell
