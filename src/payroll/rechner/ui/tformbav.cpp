#include "payroll/rechner/ui/tformbav.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "masterdata/lohnartkontext.h"
#include "session/session.h"

namespace payroll::rechner {

using core::Decimal;

namespace {

template <class W>
W* benannt(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QTableWidget* vorschau(QWidget* eltern) {
    auto* g = benannt(new QTableWidget(0, 4, eltern), "StringGrid1");
    g->setHorizontalHeaderLabels({QStringLiteral("Lohnart Nr."), QStringLiteral("Bezeichnung"), QStringLiteral("Stück"),
                                  QStringLiteral("Lohnsatz")});
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    g->verticalHeader()->setVisible(false);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

void fuelle(QTableWidget* g, const std::vector<BavZeile>& zeilen) {
    g->setRowCount(0);
    for (const BavZeile& z : zeilen) {
        const int r = g->rowCount();
        g->insertRow(r);
        g->setItem(r, 0, new QTableWidgetItem(QString::number(z.nr)));
        g->setItem(r, 1, new QTableWidgetItem(z.text));
        g->setItem(r, 2, new QTableWidgetItem(QStringLiteral("1")));
        auto* betrag = new QTableWidgetItem(QString::fromStdString(z.betrag.setScale(2, core::RoundingMode::HalfEven).toString(',')));
        betrag->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(r, 3, betrag);
    }
}

// A typed amount: "." as the decimal comma, empty as 0; nullopt for no number
// (the message is shown by the caller).
std::optional<Decimal> betrag(QLineEdit* e) {
    if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
    return masterdata::LeseAssistentBetrag(e->text());
}

QString text(const Decimal& d) { return QString::fromStdString(d.setScale(2, core::RoundingMode::HalfEven).toString(',')); }

QPushButton* knopf(QLayout* l, QWidget* eltern, const char* name, const QString& titel) {
    auto* b = benannt(new QPushButton(titel, eltern), name);
    l->addWidget(b);
    return b;
}

}  // namespace

TFormBAV_DV::TFormBAV_DV(session::Session& s, BavGrenzen g, int jahr, QWidget* parent) : QDialog(parent), m_s(s), m_g(g) {
    setObjectName(QStringLiteral("TFormBAV_DV"));
    setWindowTitle(QStringLiteral("Direktversicherung / Pensionskasse / Pensionsfonds %1").arg(jahr));
    auto* l = new QVBoxLayout(this);
    m_rb7 = benannt(new QRadioButton(QStringLiteral("Direktversicherung / Pensionskasse / Pensionsfonds Entgeltumwandlung monatliche "
                                                    "Zahlung (nach §3 Nr. 63 EStG)"), this), "RadioButton7");
    m_rb5 = benannt(new QRadioButton(QStringLiteral("Direktversicherung  / Pensionskasse  / Pensionsfonds Entgeltumwandlung monatliche "
                                                    "Zahlung (nach §40b EStG a.F.)"), this), "RadioButton5");
    const QString einmal = QStringLiteral("Direktversicherung  / Pensionskasse  / Pensionsfonds Entgeltumwandlung aus Sonderzahlung  "
                                          "(nach §40b EStG a.F.)");
    m_rb2 = benannt(new QRadioButton(einmal + QStringLiteral(" - pauschale Steuer trägt der Arbeitgeber"), this), "RadioButton2");
    m_rb1 = benannt(new QRadioButton(einmal + QStringLiteral(" - pauschale Steuer trägt der Arbeitnehmer"), this), "RadioButton1");
    m_rb7->setChecked(true);
    for (QRadioButton* r : {m_rb7, m_rb5, m_rb2, m_rb1}) {
        l->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this] { zeigeEinheit(); });
    }
    auto* f = new QFormLayout;
    auto zeile = [&](QLineEdit* e, QLabel* einheit) {
        auto* h = new QHBoxLayout;
        h->addWidget(e);
        if (einheit) h->addWidget(einheit);
        return h;
    };
    m_an = benannt(new QLineEdit(QStringLiteral("0"), this), "EditBetragAN");
    m_ag = benannt(new QLineEdit(QStringLiteral("0"), this), "EditBetragAG");
    m_einmal = benannt(new QLineEdit(QStringLiteral("0"), this), "EditEinmalzahlung");
    m_einheit1 = benannt(new QLabel(this), "LabelJahrMonat1");
    m_einheit2 = benannt(new QLabel(this), "LabelJahrMonat2");
    f->addRow(QStringLiteral("Betrag Arbeitnehmer (Entgeltumwandlung)"), zeile(m_an, m_einheit1));
    f->addRow(QStringLiteral("Zuschuss Arbeitgeber"), zeile(m_ag, m_einheit2));
    f->addRow(QStringLiteral("Einmalzahlung, aus der umgewandelt wird"), m_einmal);
    m_methode = benannt(new QComboBox(this), "ComboBoxMethode");
    m_methode->addItems({QStringLiteral("Exklusiv-Methode"), QStringLiteral("Inklusiv-Methode")});
    f->addRow(QStringLiteral("Berechnung des AG Zuschusses"), m_methode);
    l->addLayout(f);
    m_privat = benannt(new QCheckBox(QStringLiteral("Privat krankenversicherter Arbeitnehmer, RV- und AV-pflichtig"), this),
                       "CheckBoxPrivatKV");
    m_gesamt = benannt(new QCheckBox(QStringLiteral("Betrag wird zum Gesamtbrutto addiert"), this), "CheckBoxGesamtBrutto");
    m_gesamt->setChecked(true);
    m_gesamt->setVisible(false);
    m_ueberweisung = benannt(new QCheckBox(QStringLiteral("Vom Gesamtbetrag soll eine Überweisung erstellt werden"), this),
                             "CheckBoxUeberweisung");
    l->addWidget(m_privat);
    l->addWidget(m_ueberweisung);
    m_grid = vorschau(this);
    l->addWidget(m_grid, 1);
    auto* k = new QHBoxLayout;
    auto* rechnen = knopf(k, this, "SpeedButton22", QStringLiteral("Rechnen"));
    rechnen->setToolTip(QStringLiteral("AG Zuschuss berechnen"));
    auto* pruefen = knopf(k, this, "SpeedButton1", QStringLiteral("Lohnarten prüfen"));
    auto* hilfe = knopf(k, this, "SpeedButton219", QStringLiteral("Hilfe"));
    k->addStretch(1);
    auto* anlegen = knopf(k, this, "BitBtn1", QStringLiteral("Lohnarten anlegen"));
    auto* abbrechen = knopf(k, this, "BitBtn2", QStringLiteral("Abbrechen"));
    l->addLayout(k);
    connect(rechnen, &QPushButton::clicked, this, &TFormBAV_DV::SpeedButton22Click);
    connect(pruefen, &QPushButton::clicked, this, &TFormBAV_DV::SpeedButton1Click);
    connect(hilfe, &QPushButton::clicked, this, [this] {
        if (m_s.dienste.oeffneMerkblatt) m_s.dienste.oeffneMerkblatt(QStringLiteral("/pdf/Merkblatt_bAV.pdf"));
    });
    connect(anlegen, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    zeigeEinheit();
    resize(900, 600);
}

BavTyp TFormBAV_DV::typ() const {
    if (m_rb5->isChecked()) return BavTyp::P40bMonat;
    if (m_rb2->isChecked()) return BavTyp::P40bEinmalAG;
    if (m_rb1->isChecked()) return BavTyp::P40bEinmalAN;
    return BavTyp::Nr63Monat;
}

void TFormBAV_DV::zeigeEinheit() {
    const QString einheit = IstMonatlich(typ()) ? QStringLiteral("/Monat") : QStringLiteral("/Jahr");
    m_einheit1->setText(einheit);
    m_einheit2->setText(einheit);
    m_einmal->setEnabled(!IstMonatlich(typ()));
}

void TFormBAV_DV::SpeedButton22Click() {
    const auto an = betrag(m_an);
    if (!an) {
        m_s.dialogs().error(masterdata::KeinBetragText(m_an->text()));
        return;
    }
    const auto z = BerechneBavZuschuss(typ(), *an, m_methode->currentIndex() == 1, m_privat->isChecked(), m_g);
    for (const QString& h : z.hinweise) m_s.dialogs().information(h);
    if (z.ag) m_ag->setText(text(*z.ag));
    if (z.anGeaendert) {
        m_an->setText(text(z.an));
        m_an->setStyleSheet(QStringLiteral("color: red"));
    }
}

void TFormBAV_DV::SpeedButton1Click() {
    m_grid->setRowCount(0);
    m_zeilen.clear();
    BavEingabe e;
    e.typ = typ();
    for (auto [feld, ziel] : {std::pair{m_an, &e.an}, std::pair{m_ag, &e.ag}, std::pair{m_einmal, &e.einmalzahlung}}) {
        const auto wert = betrag(feld);
        if (!wert) {
            m_s.dialogs().error(masterdata::KeinBetragText(feld->text()));
            return;
        }
        *ziel = *wert;
    }
    e.gesamtBrutto = m_gesamt->isChecked();
    e.ueberweisung = m_ueberweisung->isChecked();
    QStringList hinweise;
    m_zeilen = BavZeilen(e, m_g, &hinweise);
    for (const QString& h : hinweise) m_s.dialogs().information(h);
    fuelle(m_grid, m_zeilen);
}

TFormBAV_Foerderbetrag::TFormBAV_Foerderbetrag(session::Session& s, QWidget* parent) : QDialog(parent), m_s(s) {
    setObjectName(QStringLiteral("TFormBAV_Foerderbetrag"));
    setWindowTitle(QStringLiteral("Förderbetrag %1").arg(s.arbeitsdatum().date().year()));
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    m_beitrag = benannt(new QLineEdit(QStringLiteral("0"), this), "EditArbeitgeberbeitragBAV");
    f->addRow(QStringLiteral("Zusätzlicher Arbeitgeberbeitrag zur bAV"), m_beitrag);
    m_monat = benannt(new QRadioButton(QStringLiteral("monatlich erfolgen"), this), "RadioButtonMonat");
    auto* jahr = benannt(new QRadioButton(QStringLiteral("jährlich erfolgen"), this), "RadioButtonJahr");
    m_monat->setChecked(true);
    auto* art = new QHBoxLayout;
    art->addWidget(m_monat);
    art->addWidget(jahr);
    f->addRow(QStringLiteral("Die Zahlung soll"), art);
    m_betrag = benannt(new QLineEdit(QStringLiteral("0"), this), "EditBetragBAV");
    f->addRow(QStringLiteral("Förderung nach §100 EStG (30%)"), m_betrag);
    l->addLayout(f);
    m_gesamt = benannt(new QCheckBox(QStringLiteral("Betrag soll zum Gesamtbrutto addiert werden"), this), "CheckBoxGesamtBrutto");
    l->addWidget(m_gesamt);
    m_grid = vorschau(this);
    l->addWidget(m_grid, 1);
    auto* k = new QHBoxLayout;
    auto* rechnen = knopf(k, this, "SpeedButton22", QStringLiteral("Rechnen"));
    auto* pruefen = knopf(k, this, "SpeedButton1", QStringLiteral("Lohnarten prüfen"));
    auto* info = knopf(k, this, "Label15", QStringLiteral("Information"));
    k->addStretch(1);
    auto* anlegen = knopf(k, this, "BitBtn1", QStringLiteral("Lohnarten anlegen"));
    auto* abbrechen = knopf(k, this, "BitBtn2", QStringLiteral("Abbrechen"));
    l->addLayout(k);
    connect(rechnen, &QPushButton::clicked, this, &TFormBAV_Foerderbetrag::SpeedButton22Click);
    connect(pruefen, &QPushButton::clicked, this, &TFormBAV_Foerderbetrag::SpeedButton1Click);
    connect(info, &QPushButton::clicked, this, [this] {
        m_s.dialogs().information(FoerderbetragInformation().join(QLatin1Char('\n')), QStringLiteral("Information"));
    });
    connect(anlegen, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 480);
}

void TFormBAV_Foerderbetrag::SpeedButton22Click() {
    const auto beitrag = betrag(m_beitrag);
    if (!beitrag) {
        m_s.dialogs().error(masterdata::KeinBetragText(m_beitrag->text()));
        return;
    }
    const auto r = BerechneFoerderbetrag(*beitrag, m_monat->isChecked());
    if (!r) {
        m_s.dialogs().information(r.fehler());
        return;
    }
    m_betrag->setText(QString::fromStdString(r->toString(',')));
}

void TFormBAV_Foerderbetrag::SpeedButton1Click() {
    m_grid->setRowCount(0);
    m_zeilen.clear();
    const auto beitrag = betrag(m_beitrag);
    const auto foerderung = betrag(m_betrag);
    if (!beitrag || !foerderung) {
        m_s.dialogs().error(masterdata::KeinBetragText(!beitrag ? m_beitrag->text() : m_betrag->text()));
        return;
    }
    m_zeilen = FoerderbetragZeilen(*beitrag, *foerderung, m_gesamt->isChecked());
    fuelle(m_grid, m_zeilen);
}

std::optional<std::vector<BavZeile>> ZeigeBavDV(session::Session& s, const QDate& datum, QWidget* parent,
                                                const ZeigeBavDialog& zeige) {
    // 4 % and 8 % of that year's ceiling.
    const auto rechen = s.SucheRechen(QDateTime(datum, QTime(0, 0)));
    if (!rechen || !rechen->RV_Jahres_BBGEur) {
        s.dialogs().error(session::KeinStandText(session::Bestand::Rechengroessen, datum));
        return std::nullopt;
    }
    TFormBAV_DV dialog(s, BerechneBavGrenzen(*rechen->RV_Jahres_BBGEur), datum.year(), parent);
    if (zeige(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.zeilen();
}

bool Label517Click(session::Session& s, QWidget* parent, const ZeigeBavDialog& zeige) {
    if (s.laufzeit.NurLesezugriff) return false;
    QDialog waehler(parent);
    waehler.setObjectName(QStringLiteral("TFormBAV"));
    waehler.setWindowTitle(QStringLiteral("betriebliche Altersversorgung - bAV"));
    auto* l = new QVBoxLayout(&waehler);
    enum { Keine, DV, Foerder, Riester } wahl = Keine;
    auto eintrag = [&](const char* name, const QString& titel, const QString& hinweis, auto art) {
        auto* b = benannt(new QPushButton(titel, &waehler), name);
        b->setToolTip(hinweis);
        l->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, &waehler, [&waehler, &wahl, art] {
            wahl = art;
            waehler.accept();
        });
    };
    eintrag("SpeedButton50", QStringLiteral("Direktversicherung / Pensionskasse / Pensionsfonds (Entgeltumwandlung)"), QString(), DV);
    eintrag("SpeedButton1", QStringLiteral("Förderbetrag - Steuerliche Unterstützung nach § 100 EStG - Geringverdiener"), QString(),
            Foerder);
    eintrag("SpeedButton2", QStringLiteral("Riester in der bAV"), QStringLiteral("Lohnart 99405 wird eingefügt, dort den Betrag hinterlegen"),
            Riester);
    auto* merkblatt = benannt(new QPushButton(QStringLiteral("Merkblatt öffnen"), &waehler), "SpeedButton219");
    QObject::connect(merkblatt, &QPushButton::clicked, &waehler, [&s] {
        if (s.dienste.oeffneMerkblatt) s.dienste.oeffneMerkblatt(QStringLiteral("/pdf/Merkblatt_bav_foerderbetrag.pdf"));
    });
    l->addWidget(merkblatt);
    auto* zu = benannt(new QPushButton(QStringLiteral("Schließen"), &waehler), "BitBtn2");
    QObject::connect(zu, &QPushButton::clicked, &waehler, &QDialog::reject);
    l->addWidget(zu);
    if (zeige(waehler) != QDialog::Accepted || wahl == Keine) return false;

    masterdata::AssistentErgebnis e;
    if (wahl == Riester) {
        e.zeilen.push_back(RiesterZeile());
    } else if (wahl == DV) {
        // The limits of the working date's year.
        const auto zeilen = ZeigeBavDV(s, s.arbeitsdatum().date(), parent, zeige);
        if (!zeilen) return false;
        e = BavLohnarten(*zeilen);
    } else {
        TFormBAV_Foerderbetrag dialog(s, parent);
        if (zeige(dialog) != QDialog::Accepted) return false;
        e = BavLohnarten(dialog.zeilen());
    }
    if (e.zeilen.empty()) return false;
    const QScreen* bildschirm = QGuiApplication::primaryScreen();
    const auto r = masterdata::SchreibeFuerAktuellen(s, e, bildschirm ? bildschirm->geometry().width() : 1024);
    if (!r) s.dialogs().error(r.fehler());
    return r.ok();
}

}  // namespace payroll::rechner
