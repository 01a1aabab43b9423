#include "reporting/ui/tformschaetzung.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "session/session.h"

namespace reporting::ui {

using core::Decimal;

namespace {

struct Eingabe {
    Feld feld;
    const char* label;
};
constexpr Eingabe kEingaben[] = {
    {Feld::KV_100, "KV 100"}, {Feld::KV_200, "KV 200"}, {Feld::KV_300, "KV 300"}, {Feld::KV_400, "KV 400"},
    {Feld::KV_500, "KV 500"}, {Feld::KV_600, "KV 600"}, {Feld::PV_006, "PV 006"}, {Feld::AV_001, "AV 001"},
    {Feld::AV_002, "AV 002"}, {Feld::RV_010, "RV 010"}, {Feld::RV_020, "RV 020"}, {Feld::RV_030, "RV 030"},
    {Feld::RV_040, "RV 040"}, {Feld::RV_050, "RV 050"}, {Feld::RV_060, "RV 060"}, {Feld::U1_000, "U1 000"},
    {Feld::U2_009, "U2 009"}, {Feld::Fw_KV, "fw. KV"}, {Feld::Fw_PV, "fw. PV"}, {Feld::Fw_AV, "fw. AV"},
    {Feld::Fw_RV, "fw. RV"},  {Feld::plst, "pLSt"},     {Feld::UI_0050, "UI 0050"}, {Feld::ZBP, "ZBP"},
    {Feld::ZBF, "fw ZBF"},
};

QString komma(const Decimal& d) { return QString::fromStdString(d.setScale(2, core::RoundingMode::HalfEven).toString(',')); }

QPushButton* knopf(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

TFormSchaetzungBetragsEingabe::TFormSchaetzungBetragsEingabe(Betraege& betraege, core::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_b(betraege), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TFormSchaetzungBetragsEingabe"));
    setWindowTitle(QStringLiteral("Geschätzte Beträge eingeben"));
    auto* haupt = new QVBoxLayout(this);
    auto* raster = new QGridLayout;
    int i = 0;
    for (const Eingabe& e : kEingaben) {
        auto* edit = new QLineEdit(komma(m_b[e.feld]), this);
        edit->setObjectName(QStringLiteral("DBEdit") + Spalte(e.feld));
        edit->setAlignment(Qt::AlignRight);
        if (e.feld == Feld::plst) edit->setToolTip(QStringLiteral("Pauschale Lohnsteuer Minijobs"));
        raster->addWidget(new QLabel(QString::fromUtf8(e.label), this), i % 13, (i / 13) * 2);
        raster->addWidget(edit, i % 13, (i / 13) * 2 + 1);
        m_felder.emplace_back(e.feld, edit);
        ++i;
    }
    haupt->addLayout(raster);
    auto* knoepfe = new QHBoxLayout;
    auto* ok = knopf(this, "ButtonUebernehmen", QStringLiteral("Übernehmen"));
    auto* abbrechen = knopf(this, "ButtonAbbrechen", QStringLiteral("Abbrechen"));
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    haupt->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, [this] { UebernehmenClick(); });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormSchaetzungBetragsEingabe::UebernehmenClick() {
    Betraege neu = m_b;
    for (const auto& [feld, edit] : m_felder) {
        QString t = edit->text().trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        const auto d = t.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(t.toStdString());
        if (!d) {
            m_dialogs.information(QStringLiteral("Der Betrag „%1“ ist keine Zahl.").arg(edit->text()));
            edit->setFocus();
            return;
        }
        neu[feld] = *d;
    }
    m_b = neu;
    accept();
}

TFormSchaetzung::TFormSchaetzung(session::Session& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TFormSchaetzung"));
    setWindowTitle(QStringLiteral("Voraussichtliche Höhe der Beitragsschuld ermitteln"));
    auto* haupt = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    m_labelDatum = new QLabel(this);
    m_labelDatum->setObjectName(QStringLiteral("LabelDatum"));
    m_labelDatumVor = new QLabel(this);
    m_labelDatumVor->setObjectName(QStringLiteral("LabelDatumVor"));
    kopf->addWidget(new QLabel(QStringLiteral("Ermittelte Beiträge für"), this));
    kopf->addWidget(m_labelDatum);
    kopf->addWidget(new QLabel(QStringLiteral("(Grundlage war der Monat"), this));
    kopf->addWidget(m_labelDatumVor);
    kopf->addWidget(new QLabel(QStringLiteral(")"), this));
    kopf->addStretch();
    haupt->addLayout(kopf);

    auto* mitte = new QHBoxLayout;
    m_betraege = new QTableWidget(0, 2, this);
    m_betraege->setObjectName(QStringLiteral("DBGridBetraege"));
    m_betraege->setHorizontalHeaderLabels({QStringLiteral("Beitragsgruppe"), QStringLiteral("Betrag EUR")});
    m_betraege->verticalHeader()->hide();
    m_betraege->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_betraege->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_betraege->setMinimumWidth(300);
    mitte->addWidget(m_betraege, 1);

    m_panel9 = new QWidget(this);
    m_panel9->setObjectName(QStringLiteral("Panel9"));
    auto* satzRaster = new QGridLayout(m_panel9);
    satzRaster->addWidget(new QLabel(QStringLiteral("aktueller Monat"), m_panel9), 0, 1);
    satzRaster->addWidget(new QLabel(QStringLiteral("Vormonat"), m_panel9), 0, 2);
    struct Zeile {
        QString Beitragssaetze::*satz;
        const char* label;
        const char* aktuell;
        const char* vorher;
        bool sichtbar;
    };
    const Zeile zeilen[] = {
        {&Beitragssaetze::KVallgemein, "KV allg.", "EditKVallgemein", "EditKVallgemeinvor", true},
        {&Beitragssaetze::Zusatzbeitrag, "Zusatzbeitrag", "EditZusatzbeitrag", "EditZusatzbeitragVor", true},
        {&Beitragssaetze::KVerhoeht, "KV erh.", "KVerhoeht", "EditKVerhoehtvor", false},
        {&Beitragssaetze::KVermaessigt, "KV erm.", "KVermaessigt", "EditKVermaessigtvor", true},
        {&Beitragssaetze::PV, "PV Beitragssatz", "EditPV", "EditPVvor", true},
        {&Beitragssaetze::AV, "AV Beitragssatz", "EditAV", "EditAVvor", true},
        {&Beitragssaetze::RV, "RV Beitragssatz", "EditRV", "EditRVvor", true},
        {&Beitragssaetze::RVgering, "RV gering", "EditRVgering", "EditRVgeringVor", false},
        {&Beitragssaetze::UI, "Insgeld Umlage", "EditUI", "EditUIvor", true},
        {&Beitragssaetze::U2, "U2 Beitragssatz", "EditU2", "EditU2vor", true},
    };
    int r = 1;
    for (const Zeile& z : zeilen) {
        auto* a = new QLineEdit(m_panel9);
        a->setObjectName(QLatin1String(z.aktuell));
        auto* v = new QLineEdit(m_panel9);
        v->setObjectName(QLatin1String(z.vorher));
        for (QLineEdit* e : {a, v}) {
            e->setMaximumWidth(80);
            e->setAlignment(Qt::AlignRight);
        }
        m_saetze.push_back({z.satz, a, v});
        if (!z.sichtbar) {
            a->hide();
            v->hide();
            continue;
        }
        satzRaster->addWidget(new QLabel(QString::fromUtf8(z.label), m_panel9), r, 0);
        satzRaster->addWidget(a, r, 1);
        satzRaster->addWidget(v, r, 2);
        ++r;
    }
    auto* bitBtn2 = knopf(m_panel9, "BitBtn2", QStringLiteral("Ermittelte Beträge auf Grund geänderten Beitragssätzen ändern"));
    satzRaster->addWidget(bitBtn2, r, 0, 1, 3);
    satzRaster->setRowStretch(r + 1, 1);
    mitte->addWidget(m_panel9);
    haupt->addLayout(mitte, 1);

    auto* prozent = new QHBoxLayout;
    prozent->addWidget(new QLabel(QStringLiteral("Veränderung für den aktuellen Monat in % wählen:"), this));
    m_spin = new QSpinBox(this);
    m_spin->setObjectName(QStringLiteral("SpinEdit1"));
    m_spin->setRange(0, 1000);
    m_spin->setValue(100);
    prozent->addWidget(m_spin);
    prozent->addWidget(new QLabel(QStringLiteral("%"), this));
    auto* bitBtn1 = knopf(this, "BitBtn1", QStringLiteral("Ermittelte Beträge ändern"));
    prozent->addWidget(bitBtn1);
    auto* bitBtn5 = knopf(this, "BitBtn5", QStringLiteral("Ermittelte Beträge jetzt bearbeiten"));
    prozent->addWidget(bitBtn5);
    prozent->addStretch();
    haupt->addLayout(prozent);

    m_kasse = new QTableWidget(1, 2, this);
    m_kasse->setObjectName(QStringLiteral("DBGrid1"));
    m_kasse->setHorizontalHeaderLabels({QStringLiteral("Kasse Nr"), QStringLiteral("Zahlbetrag")});
    m_kasse->verticalHeader()->hide();
    m_kasse->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_kasse->setMaximumHeight(60);
    m_kasse->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    haupt->addWidget(m_kasse);

    auto* unten = new QHBoxLayout;
    auto* merkblatt = knopf(this, "SpeedButton248", QStringLiteral("Merkblatt zum Beitragsnachweis schätzen"));
    merkblatt->setFlat(true);
    unten->addWidget(merkblatt);
    unten->addStretch();
    auto* ok = knopf(this, "BitBtn4", QStringLiteral("Beträge in den Beitragsnachweis übernehmen"));
    auto* abbrechen = knopf(this, "BitBtn3", QStringLiteral("Abbrechen"));
    unten->addWidget(ok);
    unten->addWidget(abbrechen);
    haupt->addLayout(unten);

    connect(bitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(bitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(bitBtn5, &QPushButton::clicked, this, [this] { Label3Click(); });
    connect(merkblatt, &QPushButton::clicked, this, [this] {
        if (oeffneMerkblatt) oeffneMerkblatt();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    betragsEingabe = [this](Betraege& b) {
        TFormSchaetzungBetragsEingabe eingabe(b, m_session.dialogs(), this);
        return eingabe.exec() == QDialog::Accepted;
    };
}

void TFormSchaetzung::bereite(const Nachweiszeile& zeile, const Schaetzvorgabe& vorgabe) {
    m_zeile = zeile;
    m_vorgabe = vorgabe;
    m_labelDatum->setText(vorgabe.Datum);
    m_labelDatumVor->setText(vorgabe.vorDatum);
    m_panel9->setVisible(!vorgabe.Bundesknappschaft);
    BeimOeffnen(m_zeile.b, vorgabe);
    m_spin->setValue(100);
    schongeaendert = false;
    const QDate datum = QDate::fromString(vorgabe.Datum, QStringLiteral("dd.M.yyyy"));
    const QDate vorDatum = QDate::fromString(vorgabe.vorDatum, QStringLiteral("dd.M.yyyy"));
    const Beitragssaetze akt = LadeBeitragssaetze(m_session, zeile.kopf.Krankenkassen_Nr, datum);
    const Beitragssaetze vor = LadeBeitragssaetze(m_session, zeile.kopf.Krankenkassen_Nr, vorDatum);
    for (const Satzfeld& s : m_saetze) {
        s.aktuell->setText(akt.*(s.satz));
        s.vorher->setText(vor.*(s.satz));
        const bool anders = SatzUnterschiedlich(akt.*(s.satz), vor.*(s.satz));
        for (QLineEdit* e : {s.aktuell, s.vorher})
            e->setStyleSheet(anders ? QStringLiteral("color: red; font-weight: bold;") : QStringLiteral("color: black;"));
    }
    zeigeBetraege();
}

bool TFormSchaetzung::zeige(Nachweiszeile& zeile, const Schaetzvorgabe& vorgabe) {
    bereite(zeile, vorgabe);
    if (exec() != QDialog::Accepted) return false;
    zeile = m_zeile;
    return true;
}

Beitragssaetze TFormSchaetzung::saetze(bool vorher) const {
    Beitragssaetze b;
    for (const Satzfeld& s : m_saetze) b.*(s.satz) = (vorher ? s.vorher : s.aktuell)->text();
    return b;
}

void TFormSchaetzung::BitBtn1Click() {
    WendeProzentAn(m_zeile.b, Decimal(m_spin->value()));
    m_spin->setValue(100);
    zeigeBetraege();
}

void TFormSchaetzung::BitBtn2Click() {
    if (schongeaendert) return;
    const QDate von = m_zeile.kopf.vonDatum;
    const bool januar2009 = von.year() == 2009 && von.month() == 1;
    const Beitragssaetze jahr =
        LadeBeitragssaetze(m_session, m_zeile.kopf.Krankenkassen_Nr, QDate::fromString(m_vorgabe.Datum, QStringLiteral("dd.M.yyyy")));
    if (const Status s = AendereNachSaetzen(m_zeile.b, saetze(false), saetze(true), januar2009, jahr); !s) {
        m_session.dialogs().information(s.fehler());
        return;
    }
    m_spin->setValue(100);
    schongeaendert = true;
    zeigeBetraege();
}

void TFormSchaetzung::Label3Click() {
    Betraege b = m_zeile.b;
    if (!betragsEingabe || !betragsEingabe(b)) return;
    m_zeile.b = b;
    WendeProzentAn(m_zeile.b, Decimal(100));
    zeigeBetraege();
}

void TFormSchaetzung::zeigeBetraege() {
    m_betraege->setRowCount(0);
    for (const Eingabe& e : kEingaben) {
        if (m_zeile.b[e.feld].isZero()) continue;
        const int r = m_betraege->rowCount();
        m_betraege->insertRow(r);
        m_betraege->setItem(r, 0, new QTableWidgetItem(QString::fromUtf8(e.label)));
        auto* betrag = new QTableWidgetItem(komma(m_zeile.b[e.feld]));
        betrag->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_betraege->setItem(r, 1, betrag);
    }
    for (const auto& [text, wert] : {std::pair{QStringLiteral("Gesamtsumme"), m_zeile.b.Gesamtsumme},
                                     std::pair{QStringLiteral("Erstattung AAG"), m_zeile.b.Lohnfortzahlung}}) {
        const int r = m_betraege->rowCount();
        m_betraege->insertRow(r);
        m_betraege->setItem(r, 0, new QTableWidgetItem(text));
        auto* betrag = new QTableWidgetItem(komma(wert));
        betrag->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_betraege->setItem(r, 1, betrag);
    }
    m_kasse->setItem(0, 0, new QTableWidgetItem(QString::number(m_zeile.kopf.Krankenkassen_Nr)));
    auto* zahl = new QTableWidgetItem(komma(m_zeile.b.Betrag));
    zahl->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_kasse->setItem(0, 1, zahl);
}

}  // namespace reporting::ui
