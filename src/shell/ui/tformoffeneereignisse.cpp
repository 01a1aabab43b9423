#include "shell/ui/tformoffeneereignisse.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "masterdata/ui/formhelfer.h"
#include "shell/ui/aussehen.h"

namespace shell {

namespace {

QStringList spaltenTitel(bool alleMandanten) {
    QStringList titel;
    if (alleMandanten) titel << QStringLiteral("Mandant") << QStringLiteral("Firma");
    titel << QStringLiteral("Personal-Nr.") << QStringLiteral("Name") << QStringLiteral("Monat")
          << QStringLiteral("Jahr") << QStringLiteral("Was") << QStringLiteral("Grund") << QStringLiteral("zum Datum")
          << QStringLiteral("Krankenkasse") << QStringLiteral("eingetragen am");
    return titel;
}

}  // namespace

OffeneEreignisseFenster::OffeneEreignisseFenster(session::Session& session, bool alleMandanten, QWidget* parent)
    : QDialog(parent), m_session(session), m_alleMandanten(alleMandanten) {
    // A window of its own beside the main window, not in front of it only.
    setWindowFlag(Qt::Window);
    setModal(false);
    resize(980, 520);
    m_liste = masterdata::ui::neueListe(this, "DBGridOffeneEreignisse", spaltenTitel(alleMandanten));
    m_anzahl = new QLabel(this);
    m_anzahl->setObjectName(QStringLiteral("LabelAnzahl"));
    auto* aktualisieren = new QPushButton(QStringLiteral("Aktualisieren"), this);
    aktualisieren->setObjectName(QStringLiteral("ButtonAktualisieren"));
    m_geheZu = new QPushButton(QStringLiteral("Zum Arbeitnehmer"), this);
    m_geheZu->setObjectName(QStringLiteral("ButtonZumArbeitnehmer"));
    m_geheZu->setToolTip(QStringLiteral("Firma und ArbeitnehmerIn der Zeile auswählen und die Ereignisse zeigen"));
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("ButtonSchliessen"));
    for (QPushButton* k : {aktualisieren, m_geheZu, schliessen}) k->setAutoDefault(false);

    auto* unten = new QHBoxLayout;
    unten->addWidget(m_anzahl, 1);
    for (QPushButton* k : {aktualisieren, m_geheZu, schliessen}) unten->addWidget(k);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_liste, 1);
    layout->addLayout(unten);

    connect(aktualisieren, &QPushButton::clicked, this, &OffeneEreignisseFenster::aktualisiere);
    connect(m_geheZu, &QPushButton::clicked, this, &OffeneEreignisseFenster::geheZuAuswahl);
    connect(m_liste, &QTableWidget::cellDoubleClicked, this, [this] { geheZuAuswahl(); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::close);
}

void OffeneEreignisseFenster::showEvent(QShowEvent* event) {
    ZentriereUeberEltern(*this);
    QDialog::showEvent(event);
    aktualisiere();
}

void OffeneEreignisseFenster::aktualisiere() {
    std::optional<qint64> mandant;
    if (!m_alleMandanten) mandant = m_session.mandantenNr();
    OffeneEreignisseErgebnis e = LeseOffeneEreignisse(m_session.lohn(), mandant);
    if (!e.fehler.isEmpty())
        m_session.dialogs().error(QStringLiteral("Die offenen Ereignisse konnten nicht gelesen werden: ") + e.fehler);
    m_zeilen = std::move(e.zeilen);
    std::vector<QStringList> texte;
    for (const OffenesEreignis& z : m_zeilen) {
        QStringList zeile;
        if (m_alleMandanten) zeile << QString::number(z.Mandanten_Nr) << z.Firma;
        zeile << QString::number(z.Personal_Nr) << z.Name << QString::number(z.Monat) << QString::number(z.Jahr)
              << z.Was_A << z.Was_B << z.ZumDatum << z.Krankenkassen_Nr << z.Datum;
        texte.push_back(std::move(zeile));
    }
    masterdata::ui::fuelleListe(m_liste, texte);
    // Open entries are blue, as on the employee's page.
    for (int r = 0; r < m_liste->rowCount(); ++r)
        for (int c = 0; c < m_liste->columnCount(); ++c)
            if (QTableWidgetItem* item = m_liste->item(r, c)) item->setForeground(QBrush(Qt::blue));
    m_anzahl->setText(m_zeilen.empty() ? QStringLiteral("Keine offenen Ereignisse.")
                      : m_zeilen.size() == 1
                          ? QStringLiteral("1 offenes Ereignis")
                          : QString::number(m_zeilen.size()) + QStringLiteral(" offene Ereignisse"));
    m_geheZu->setEnabled(!m_zeilen.empty());
    if (!m_zeilen.empty() && m_liste->currentRow() < 0) m_liste->selectRow(0);
}

void OffeneEreignisseFenster::geheZuAuswahl() {
    const int zeile = m_liste->currentRow();
    if (zeile < 0 || zeile >= static_cast<int>(m_zeilen.size()) || !geheZu) return;
    const OffenesEreignis z = m_zeilen[static_cast<std::size_t>(zeile)];
    geheZu(z.Mandanten_Nr, z.Personal_Nr);
}

TFormOffeneEreignisse::TFormOffeneEreignisse(session::Session& session, QWidget* parent)
    : OffeneEreignisseFenster(session, false, parent) {
    setObjectName(QStringLiteral("TFormOffeneEreignisse"));
    setWindowTitle(QStringLiteral("Offene Ereignisse  (Personalstamm)"));
}

TFormOffeneEreignisseMandant::TFormOffeneEreignisseMandant(session::Session& session, QWidget* parent)
    : OffeneEreignisseFenster(session, true, parent) {
    setObjectName(QStringLiteral("TFormOffeneEreignisseMandant"));
    setWindowTitle(QStringLiteral("Offene Ereignisse / Mandantenstamm / Beitragsnachweise"));
}

}  // namespace shell
