#include "masterdata/ui/globalseite.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "masterdata/datenlieferant.h"
#include "masterdata/firma.h"
#include "masterdata/ui/formhelfer.h"

namespace masterdata::ui {

GlobalSeite::GlobalSeite(session::Session& session, core::ZidoIni& ini, QWidget* TabSheetGlobal)
    : QObject(TabSheetGlobal), m_session(session), m_ini(ini) {
    if (!TabSheetGlobal->layout()) new QVBoxLayout(TabSheetGlobal);
    auto* aussen = benannt(new QGroupBox(QStringLiteral("Globale Einstellungen, die für alle Mandanten gelten"),
                                         TabSheetGlobal),
                           "GroupBoxGlobal");
    auto* as = new QVBoxLayout(aussen);
    auto* dl = benannt(new QGroupBox(QStringLiteral("Elster Datenlieferant"), aussen), "GroupBoxDatenlieferant");
    auto* ds = new QVBoxLayout(dl);
    ds->addWidget(new QLabel(QStringLiteral("Firma, Steuerbüro, Buchhaltung, etc. die die Daten per Elster versendet."), dl));
    auto* form = new QFormLayout;
    auto feld = [&](const char* name, const char* titel, int laenge) {
        auto* e = benannt(new QLineEdit(dl), name);
        e->setMaxLength(laenge);
        e->setMinimumWidth(320);
        form->addRow(QString::fromUtf8(titel), e);
        return e;
    };
    m_name = feld("DBEditDL_Name", "Name", 45);
    m_strasse = feld("DBEditDL_Strasse", "Straße und Hausnummer", 45);
    m_plz = feld("DBEditDL_PLZ", "PLZ", 12);
    m_ort = feld("DBEditDL_Ort", "Ort", 45);
    m_telefon = feld("DBEditDL_Telefon", "Telefon", 40);
    m_email = feld("DBEditDL_Email", "E-Mail", 100);
    ds->addLayout(form);
    auto* knoepfe = new QHBoxLayout;
    auto* uebernehmen = benannt(new QPushButton(QStringLiteral("Daten aus dem Firmenstamm übernehmen"), dl), "BitBtn9");
    auto* speichern = benannt(new QPushButton(QStringLiteral("Speichern"), dl), "BitBtn10");
    auto* abbrechen = benannt(new QPushButton(QStringLiteral("Abbrechen"), dl), "ButtonAbbrechenDL");
    knoepfe->addWidget(uebernehmen);
    knoepfe->addWidget(speichern);
    knoepfe->addWidget(abbrechen);
    knoepfe->addStretch();
    ds->addLayout(knoepfe);
    as->addWidget(dl);
    as->addWidget(hilfeKnopf(aussen, "SpeedButton150", 2009001), 0, Qt::AlignLeft);
    as->addStretch();
    static_cast<QBoxLayout*>(TabSheetGlobal->layout())->addWidget(aussen, 1);
    connect(uebernehmen, &QPushButton::clicked, this, &GlobalSeite::BitBtn9Click);
    connect(speichern, &QPushButton::clicked, this, &GlobalSeite::BitBtn10Click);
    connect(abbrechen, &QPushButton::clicked, this, &GlobalSeite::zeige);
}

void GlobalSeite::zeige() {
    const Datenlieferant d = LeseDatenlieferant(m_session);
    m_name->setText(d.DL_Name);
    m_strasse->setText(d.DL_Strasse);
    m_plz->setText(d.DL_PLZ);
    m_ort->setText(d.DL_Ort);
    m_telefon->setText(d.DL_Telefon);
    m_email->setText(d.DL_Email);
}

void GlobalSeite::BitBtn9Click() {
    std::optional<db::row::mandant_datum> firma = m_session.mandant();
    if (!firma) {
        const auto alle = MandantGueltigkeiten(m_session, m_session.mandantenNr());
        if (alle.empty()) return;
        firma = alle.front();
    }
    const Datenlieferant d = DatenlieferantAusFirma(*firma);
    m_name->setText(d.DL_Name);
    m_strasse->setText(d.DL_Strasse);
    m_plz->setText(d.DL_PLZ);
    m_ort->setText(d.DL_Ort);
    m_telefon->setText(d.DL_Telefon);
    m_email->setText(d.DL_Email);
}

bool GlobalSeite::BitBtn10Click() {
    const Datenlieferant d{m_name->text(), m_strasse->text(), m_plz->text(),
                           m_ort->text(),  m_telefon->text(), m_email->text()};
    const auto r = SpeichereDatenlieferant(m_session, m_ini.file(), d);
    if (!r) {
        m_session.dialogs().error(r.fehler());
        return false;
    }
    zeige();
    return true;
}

}  // namespace masterdata::ui
