#include "payroll/rechner/ui/tformsachbezug.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/dialogs.h"
#include "masterdata/lohnartexperte.h"

namespace payroll::rechner {

using core::Decimal;

namespace {

template <class W>
W* benannt(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QString text(const Decimal& d) { return QString::fromStdString(d.setScale(2, core::RoundingMode::HalfEven).toString(',')); }

// OK and cancel at the bottom of a calculator.
void unten(QDialog* d, QVBoxLayout* l, const QString& ok, const char* okName, const char* abbrechenName) {
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    auto* j = benannt(new QPushButton(ok, d), okName);
    auto* n = benannt(new QPushButton(QStringLiteral("Abbrechen"), d), abbrechenName);
    h->addWidget(j);
    h->addWidget(n);
    l->addLayout(h);
    QObject::connect(j, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(n, &QPushButton::clicked, d, &QDialog::reject);
}

std::optional<Decimal> betrag(core::Dialogs& dialogs, QLineEdit* e) {
    const auto d = masterdata::LeseAssistentBetrag(e->text().trimmed().isEmpty() ? QStringLiteral("0") : e->text());
    if (!d) dialogs.error(masterdata::KeinBetragText(e->text()));
    return d;
}

QComboBox* behandlung(QWidget* eltern) {
    auto* c = benannt(new QComboBox(eltern), "ComboBoxBehandlung");
    c->addItems({kPauschalText, kPflichtigText});
    return c;
}

}  // namespace

TFormDienstrad::TFormDienstrad(core::Dialogs& d, QWidget* parent, std::function<void(const QString&)> oeffneMerkblatt)
    : QDialog(parent), m_d(d) {
    setObjectName(QStringLiteral("TFormDienstrad"));
    setWindowTitle(QStringLiteral("Dienstrad / Jobrad"));
    auto* l = new QVBoxLayout(this);
    m_pflichtig = benannt(new QRadioButton(QStringLiteral("Steuerpflichtige Überlassung von Fahrrädern"), this), "RadioButton1");
    m_frei = benannt(new QRadioButton(QStringLiteral("Steuerfreie Überlassung von Fahrrädern"), this), "RadioButton2");
    m_pflichtig->setChecked(true);
    l->addWidget(m_pflichtig);
    l->addWidget(m_frei);
    auto* f = new QFormLayout;
    m_kosten = benannt(new QLineEdit(QStringLiteral("0"), this), "DienstradKosten");
    auto* rechnen = benannt(new QPushButton(QStringLiteral("Berechnen"), this), "BitBtn7");
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(m_kosten);
    zeile->addWidget(rechnen);
    f->addRow(QStringLiteral("Unverbindliche Preisempfehlung"), zeile);
    m_preis = benannt(new QLineEdit(QStringLiteral("0"), this), "DienstradPreis");
    f->addRow(QStringLiteral("Bemessungsgrundlage (25 %, auf volle 100 EUR abgerundet)"), m_preis);
    m_an = benannt(new QLineEdit(QStringLiteral("0"), this), "DienstradANAnteil");
    f->addRow(QStringLiteral("Anteil Arbeitnehmer an der Leasingrate"), m_an);
    m_ag = benannt(new QLineEdit(QStringLiteral("0"), this), "DienstradAGAnteil");
    f->addRow(QStringLiteral("Anteil Arbeitgeber an der Leasingrate"), m_ag);
    m_anVersicherung = benannt(new QCheckBox(QStringLiteral("Arbeitnehmer zahlt die Versicherung"), this), "DienstradANzahltVersicherung");
    m_versicherung = benannt(new QLineEdit(QStringLiteral("0"), this), "DienstradVersicherung");
    f->addRow(m_anVersicherung, m_versicherung);
    m_steuerfrei = benannt(new QLineEdit(QStringLiteral("0"), this), "MaskEditSteuerfreierBetrag");
    f->addRow(QStringLiteral("Monatlicher Betrag (1 %) bzw. steuerfreier Betrag"), m_steuerfrei);
    l->addLayout(f);
    // The maker's information sheet on company bikes; a failure to open it is not reported.
    auto* merkblatt = benannt(new QPushButton(QStringLiteral("Merkblatt Dienstrad"), this), "SpeedButton219");
    merkblatt->setToolTip(QStringLiteral("Merkblatt Dienstrad öffnen (PDF Datei)"));
    merkblatt->setEnabled(static_cast<bool>(oeffneMerkblatt));
    connect(merkblatt, &QPushButton::clicked, this, [oeffneMerkblatt] {
        if (oeffneMerkblatt) oeffneMerkblatt(QStringLiteral("/pdf/Merkblatt_Dienstrad.pdf"));
    });
    auto* hinweis = new QHBoxLayout;
    hinweis->addWidget(merkblatt);
    hinweis->addStretch(1);
    l->addLayout(hinweis);
    unten(this, l, QStringLiteral("Lohnarten anlegen"), "BitBtn1", "BitBtn2");
    connect(rechnen, &QPushButton::clicked, this, &TFormDienstrad::BitBtn7Click);
}

void TFormDienstrad::BitBtn7Click() {
    const auto b = BerechneDienstradBasis(m_kosten->text());
    if (!b) {
        m_d.error(kDienstradFehlerText);
        return;
    }
    m_preis->setText(QString::fromStdString(b->basis.toString(',')));
    m_steuerfrei->setText(text(b->einProzent));
}

masterdata::AssistentErgebnis TFormDienstrad::zeilen() const {
    masterdata::DienstradEingabe e;
    e.steuerpflichtig = m_pflichtig->isChecked();
    e.anAnteil = m_an->text();
    e.anZahltVersicherung = m_anVersicherung->isChecked();
    e.versicherung = m_versicherung->text();
    e.agAnteil = m_ag->text();
    e.preis = m_preis->text();
    e.steuerfreierBetrag = m_steuerfrei->text();
    return masterdata::DienstradZeilen(e);
}

TFormMahlzeiten::TFormMahlzeiten(core::Dialogs& d, Sachbezugswerte w, QWidget* parent) : QDialog(parent), m_d(d), m_w(w) {
    setObjectName(QStringLiteral("TFormMahlzeiten"));
    setWindowTitle(QStringLiteral("Abgabe von Mahlzeiten im Betrieb mit Sachbezugswerte %1").arg(w.jahr));
    auto* l = new QVBoxLayout(this);
    auto* gruppe = new QWidget(this);
    gruppe->setObjectName(QStringLiteral("RadioGroup1"));
    auto* gl = new QVBoxLayout(gruppe);
    m_art = new QButtonGroup(gruppe);
    const QString arten[] = {QStringLiteral("Ein Arbeitnehmer erhält freie Verpflegung, monatlich"),
                             QStringLiteral("Arbeitnehmer kann in der betriebseigenen Kantine essen, kalendertäglich")};
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(arten[i], gruppe);
        r->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        m_art->addButton(r, i);
        gl->addWidget(r);
    }
    m_art->button(0)->setChecked(true);
    l->addWidget(gruppe);
    auto* h = new QHBoxLayout;
    m_f = benannt(new QCheckBox(QStringLiteral("Frühstück"), this), "CheckBoxFruehstueck");
    m_m = benannt(new QCheckBox(QStringLiteral("Mittagessen"), this), "CheckBoxMittagessen");
    m_a = benannt(new QCheckBox(QStringLiteral("Abendessen"), this), "CheckBoxAbendessen");
    m_f->setChecked(true);
    for (QCheckBox* c : {m_f, m_m, m_a}) h->addWidget(c);
    l->addLayout(h);
    m_info = benannt(new QLabel(this), "LabelInfo");
    l->addWidget(m_info);
    auto* f = new QFormLayout;
    m_betrag = benannt(new QLineEdit(QStringLiteral("0"), this), "EditBetrag");
    f->addRow(QStringLiteral("Zahlung des Arbeitnehmers"), m_betrag);
    m_ergebnis = benannt(new QLineEdit(QStringLiteral("0"), this), "EditErgebnis");
    m_ergebnis->setReadOnly(true);
    auto* rechnen = benannt(new QPushButton(QStringLiteral("Rechnen"), this), "Button3");
    auto* z = new QHBoxLayout;
    z->addWidget(m_ergebnis);
    z->addWidget(rechnen);
    f->addRow(QStringLiteral("Sachbezug"), z);
    m_behandlung = behandlung(this);
    f->addRow(QStringLiteral("Behandlung"), m_behandlung);
    l->addLayout(f);
    unten(this, l, QStringLiteral("Übernehmen"), "BitBtn1", "BitBtn2");
    auto info = [this] {
        m_info->setText(m_art->checkedId() == 1
                            ? QStringLiteral("Wieviel muss der Arbeitnehmer pro Mittag- oder Abendessen in der Kantine zahlen ?")
                            : QStringLiteral("Wieviel muss der Arbeitnehmer für die freie Verpflegung pro Monat zahlen ?"));
    };
    connect(m_art, &QButtonGroup::idClicked, this, info);
    connect(rechnen, &QPushButton::clicked, this, &TFormMahlzeiten::Button3Click);
    info();
}

void TFormMahlzeiten::Button3Click() {
    const auto zahlung = betrag(m_d, m_betrag);
    if (!zahlung) return;
    m_ergebnis->setText(text(BerechneMahlzeiten(m_w, m_art->checkedId() != 1, m_f->isChecked(), m_m->isChecked(), m_a->isChecked(),
                                                *zahlung)));
}

masterdata::AssistentErgebnis TFormMahlzeiten::zeilen() const {
    return MahlzeitenZeilen(m_behandlung->currentIndex() == 0, m_art->checkedId() == 1,
                            masterdata::LeseAssistentBetrag(m_ergebnis->text()).value_or(Decimal(0)));
}

TFormMahlzeitenAusserhalb::TFormMahlzeitenAusserhalb(core::Dialogs& d, Sachbezugswerte w, QWidget* parent)
    : QDialog(parent), m_d(d), m_w(w) {
    setObjectName(QStringLiteral("TFormMahlzeitenAusserhalb"));
    setWindowTitle(QStringLiteral("Essensmarken für Mahlzeiten ausserhalb des Betriebes mit Sachbezugswerten %1").arg(w.jahr));
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    m_mahlzeit = benannt(new QComboBox(this), "ComboBoxMahlzeit");
    m_mahlzeit->addItems({MahlzeitText(Mahlzeit::Fruehstueck), MahlzeitText(Mahlzeit::Mittagessen), MahlzeitText(Mahlzeit::Abendessen)});
    f->addRow(QStringLiteral("Mahlzeit"), m_mahlzeit);
    m_betrag = benannt(new QLineEdit(QStringLiteral("0"), this), "EditBetrag");
    f->addRow(QStringLiteral("Verrechnungswert der Essensmarke"), m_betrag);
    m_ergebnis = benannt(new QLineEdit(QStringLiteral("0"), this), "EditErgebnis");
    m_ergebnis->setReadOnly(true);
    auto* rechnen = benannt(new QPushButton(QStringLiteral("Rechnen/Prüfen"), this), "Button3");
    auto* z = new QHBoxLayout;
    z->addWidget(m_ergebnis);
    z->addWidget(rechnen);
    f->addRow(QStringLiteral("Betrag"), z);
    m_behandlung = behandlung(this);
    f->addRow(QStringLiteral("Behandlung"), m_behandlung);
    l->addLayout(f);
    unten(this, l, QStringLiteral("Übernehmen"), "BitBtn1", "BitBtn2");
    connect(rechnen, &QPushButton::clicked, this, &TFormMahlzeitenAusserhalb::Button3Click);
}

void TFormMahlzeitenAusserhalb::Button3Click() {
    const auto wert = betrag(m_d, m_betrag);
    if (!wert) return;
    const auto r = PruefeEssensmarke(m_w, static_cast<Mahlzeit>(m_mahlzeit->currentIndex()), *wert);
    m_behandlung->setCurrentIndex(r.pauschal ? 0 : 1);
    m_ergebnis->setText(text(r.ergebnis));
    if (!r.pauschal) m_d.information(EssensmarkeZuHochText(m_w));
}

masterdata::AssistentErgebnis TFormMahlzeitenAusserhalb::zeilen() const {
    return EssensmarkenZeilen(m_behandlung->currentIndex() == 0, static_cast<Mahlzeit>(m_mahlzeit->currentIndex()),
                              masterdata::LeseAssistentBetrag(m_ergebnis->text()).value_or(Decimal(0)));
}

TFormErholungsbeihilfen::TFormErholungsbeihilfen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormErholungsbeihilfen"));
    setWindowTitle(QStringLiteral("Erholungsbeihilfen"));
    auto* l = new QVBoxLayout(this);
    auto* gruppe = new QWidget(this);
    gruppe->setObjectName(QStringLiteral("RadioGroup1"));
    auto* gl = new QVBoxLayout(gruppe);
    gl->addWidget(new QLabel(QStringLiteral("Erholungsbeihilfe für"), gruppe));
    m_fuer = new QButtonGroup(gruppe);
    const QString wer[] = {QStringLiteral("Arbeitnehmer"), QStringLiteral("dessen Ehegatte"), QStringLiteral("dessen Kind")};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(wer[i], gruppe);
        r->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        m_fuer->addButton(r, i);
        gl->addWidget(r);
    }
    m_fuer->button(0)->setChecked(true);
    l->addWidget(gruppe);
    auto* f = new QFormLayout;
    m_ergebnis = benannt(new QLineEdit(QStringLiteral("156"), this), "EditErgebnis");
    f->addRow(QStringLiteral("Betrag im Kalenderjahr"), m_ergebnis);
    l->addLayout(f);
    unten(this, l, QStringLiteral("Übernehmen"), "BitBtn1", "BitBtn2");
    connect(m_fuer, &QButtonGroup::idClicked, this,
            [this](int i) { m_ergebnis->setText(QString::fromStdString(Erholungsbeihilfe(i).toString(','))); });
}

masterdata::AssistentErgebnis TFormErholungsbeihilfen::zeilen() const {
    return ErholungsbeihilfeZeilen(m_fuer->checkedId(), masterdata::LeseAssistentBetrag(m_ergebnis->text()).value_or(Decimal(0)));
}

std::optional<masterdata::AssistentErgebnis> SachbezugRechner(int item, int jahr, core::Dialogs& dialogs, QWidget* parent,
                                                              const std::function<int(QDialog&)>& zeige,
                                                              const std::function<void(const QString&)>& oeffneMerkblatt) {
    if (item == 15) {
        TFormDienstrad d(dialogs, parent, oeffneMerkblatt);
        if (zeige(d) != QDialog::Accepted) return std::nullopt;
        return d.zeilen();
    }
    if (item == 19) {
        TFormErholungsbeihilfen d(parent);
        if (zeige(d) != QDialog::Accepted) return std::nullopt;
        return d.zeilen();
    }
    if (item != 16 && item != 17) return std::nullopt;
    const auto werte = SachbezugswerteDesJahres(jahr);
    if (!werte) {
        dialogs.error(KeineSachbezugswerteText(jahr));
        return std::nullopt;
    }
    if (item == 16) {
        TFormMahlzeiten d(dialogs, *werte, parent);
        if (zeige(d) != QDialog::Accepted) return std::nullopt;
        return d.zeilen();
    }
    TFormMahlzeitenAusserhalb d(dialogs, *werte, parent);
    if (zeige(d) != QDialog::Accepted) return std::nullopt;
    return d.zeilen();
}

}  // namespace payroll::rechner
