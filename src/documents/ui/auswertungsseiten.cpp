#include "documents/ui/auswertungsseiten.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "documents/ui/tformgraf.h"
#include "session/session.h"

namespace documents {
namespace {

template <class W>
W* benannt(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QPushButton* knopf(QWidget* parent, const char* name, const QString& text, const QString& hinweis = {}) {
    auto* k = benannt(new QPushButton(text, parent), name);
    if (!hinweis.isEmpty()) k->setToolTip(hinweis);
    return k;
}

QCheckBox* haken(QWidget* parent, const char* name, const QString& text, bool an) {
    auto* h = benannt(new QCheckBox(text, parent), name);
    h->setChecked(an);
    return h;
}

}  // namespace

Auswertungsseiten::Auswertungsseiten(QWidget* lohnkonto, Auswertungsdienste dienste)
    : QObject(lohnkonto), m_d(std::move(dienste)) {
    m_tabs = lohnkonto->findChild<QTabWidget*>(QStringLiteral("PageControlLohnkonto"));
    if (!m_tabs) {
        m_tabs = benannt(new QTabWidget(lohnkonto), "PageControlLohnkonto");
        if (!lohnkonto->layout()) new QVBoxLayout(lohnkonto);
        lohnkonto->layout()->addWidget(m_tabs);
    }
    baueAuswertungen();
    baueWeitere();
    baueStatistik();
    m_graf = new TFormGraf(lohnkonto);
    m_graf->setAuswertung([this](TFormGraf& d) {
        if (m_d.grafik) m_d.grafik(d);
    });
}

void Auswertungsseiten::baueAuswertungen() {
    m_auswertungen = benannt(new QWidget(m_tabs), "TabSheetLohnkontoAuswertungen");
    auto* spalte = new QVBoxLayout(m_auswertungen);

    auto* journal = benannt(new QGroupBox(QStringLiteral("Lohnjournal"), m_auswertungen), "PanelLohnjournal");
    auto* j = new QGridLayout(journal);
    m_combo4 = benannt(new QComboBox(journal), "ComboBox4");
    m_combo4->addItems({QStringLiteral("Alle Arbeitnehmer"), QStringLiteral("Nur Aushilfen"), QStringLiteral("Ohne Aushilfen")});
    m_combo4->setCurrentIndex(-1);
    m_combo4->setPlaceholderText(QStringLiteral("Alle Arbeitnehmer"));
    m_jahrJournal = haken(journal, "CheckBoxJahrLohnjournal", QStringLiteral("Jahr (Zeitraum von - bis angeben)"), false);
    m_export = haken(journal, "CheckBoxZumExportieren", QStringLiteral("Daten nach Excel exportieren"), false);
    m_export->setToolTip(QStringLiteral("Im Exportfenster markieren Sie Semikolon als Trennzeichen"));
    auto* k44 = knopf(journal, "SpeedButton44", QStringLiteral("Lohnjournal"));
    j->addWidget(m_combo4, 0, 0);
    j->addWidget(m_jahrJournal, 0, 1);
    j->addWidget(m_export, 1, 0, 1, 2);
    j->addWidget(k44, 2, 0);
    // CheckBoxZumExportierenClick: the export takes all employees of the period.
    connect(m_export, &QCheckBox::toggled, this, [this](bool an) {
        m_combo4->setVisible(!an);
        m_jahrJournal->setVisible(!an);
    });
    connect(k44, &QPushButton::clicked, this, [this] { SpeedButton44Click(); });
    spalte->addWidget(journal);

    auto* konto = benannt(new QGroupBox(QStringLiteral("Lohnkonto"), m_auswertungen), "PanelLohnkonto");
    auto* k = new QGridLayout(konto);
    m_lkJahr = haken(konto, "CheckBoxLKJahresauswertung", QStringLiteral("Jahr"), true);
    m_ohneKopf = haken(konto, "CheckBoxOhneSeitenkopf", QStringLiteral("ohne Seitenkopf"), false);
    auto* k45 = knopf(konto, "SpeedButton45", QStringLiteral("Lohnkonto"),
                      QStringLiteral("Lohnkonto des gewählten Arbeitnehmers drucken"));
    auto* k46 = knopf(konto, "SpeedButton46", QStringLiteral("Lohnkonten aller ArbeitnehmerInnen"),
                      QStringLiteral("Lohnkonten aller Arbeitnehmer sofort drucken"));
    auto* text46 = new QLabel(QStringLiteral("Lohnkonto von allen ArbeitnehmernInnen, bzw. den links markierten "
                                             "(Strg+Maustaste), drucken oder als PDF exportieren"),
                              konto);
    text46->setWordWrap(true);
    k->addWidget(m_lkJahr, 0, 0);
    k->addWidget(m_ohneKopf, 0, 1);
    k->addWidget(k45, 1, 0);
    k->addWidget(k46, 2, 0);
    k->addWidget(text46, 2, 1);
    k->setColumnStretch(1, 1);
    connect(k45, &QPushButton::clicked, this, [this] { SpeedButton45Click(); });
    connect(k46, &QPushButton::clicked, this, [this] { SpeedButton46Click(); });
    spalte->addWidget(konto);
    spalte->addStretch(1);
    m_tabs->addTab(m_auswertungen, QStringLiteral("Auswertungen"));
}

void Auswertungsseiten::baueWeitere() {
    m_weitere = benannt(new QWidget(m_tabs), "TabSheetWeitereAuswertungen");
    auto* spalte = new QVBoxLayout(m_weitere);
    auto* oben = new QHBoxLayout;
    m_jahresauswertung = haken(m_weitere, "CheckBoxJahresauswertung", QStringLiteral("Jahresauswertung"), true);
    m_jahresauswertung->setToolTip(QStringLiteral("Die Auswertungen für das ganze Jahr zusammenfassen"));
    m_alle = haken(m_weitere, "CheckBoxAlleArbeitnehmer", QStringLiteral("Alle ArbeitnehmerInnen"), true);
    m_alle->setToolTip(QStringLiteral("Die Auswertungen sollen für alle Arbeitnehmer zusammengefasst werden"));
    oben->addWidget(m_jahresauswertung);
    oben->addWidget(m_alle);
    oben->addStretch(1);
    spalte->addLayout(oben);

    auto* gruppe = benannt(new QGroupBox(QStringLiteral("Lohnarten"), m_weitere), "RadioGroupAnteile");
    gruppe->setToolTip(QStringLiteral("Wie soll das Lohnkonto erstellt werden"));
    auto* g = new QGridLayout(gruppe);
    m_anteile = new QButtonGroup(gruppe);
    const QStringList texte{QStringLiteral("Alle Lohnarten"), QStringLiteral("Nur die Systemlohnarten"),
                            QStringLiteral("Lohnarten von"), QStringLiteral("Nur AG Anteile"),
                            QStringLiteral("Nur AN Anteile")};
    for (int i = 0; i < texte.size(); ++i) {
        auto* r = new QRadioButton(texte[i], gruppe);
        r->setObjectName(QStringLiteral("RadioGroupAnteile%1").arg(i));
        m_anteile->addButton(r, i);
        g->addWidget(r, i, 0);
    }
    m_anteile->button(2)->setChecked(true);
    auto* bereich = new QHBoxLayout;
    m_von = benannt(new QLineEdit(QStringLiteral("99500"), gruppe), "MaskEditAuswahlLohnartenVon");
    m_bis = benannt(new QLineEdit(QStringLiteral("99500"), gruppe), "MaskEditAuswahlLohnartenBis");
    for (QLineEdit* e : {m_von, m_bis}) {
        e->setInputMask(QStringLiteral("00000;_"));
        e->setMaximumWidth(70);
    }
    bereich->addWidget(m_von);
    bereich->addWidget(new QLabel(QStringLiteral("bis"), gruppe));
    bereich->addWidget(m_bis);
    bereich->addStretch(1);
    g->addLayout(bereich, 2, 1);
    g->setColumnStretch(1, 1);
    spalte->addWidget(gruppe);

    auto* listen = new QGridLayout;
    auto* k3 = knopf(m_weitere, "SpeedButton3", QStringLiteral("ArbeitnehmerInnen -> Monate -> EUR"));
    auto* k34 = knopf(m_weitere, "SpeedButton34", QStringLiteral("ArbeitnehmerInnen -> Lohnarten -> Monat"));
    auto* k35 = knopf(m_weitere, "SpeedButton35", QStringLiteral("Lohnarten -> ArbeitnehmerInnen -> Monat"));
    auto* k277 = knopf(m_weitere, "SpeedButton277", QStringLiteral("Grafische Auswertungen"));
    listen->addWidget(k3, 0, 0);
    listen->addWidget(k34, 1, 0);
    listen->addWidget(k35, 2, 0);
    listen->addWidget(k277, 3, 0);
    listen->setColumnStretch(1, 1);
    spalte->addLayout(listen);
    spalte->addStretch(1);
    connect(k3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(k34, &QPushButton::clicked, this, [this] { SpeedButton34Click(); });
    connect(k35, &QPushButton::clicked, this, [this] { SpeedButton35Click(); });
    connect(k277, &QPushButton::clicked, this, [this] { Label344Click(); });
    // CheckBoxAlleArbeitnehmerClick has nothing of the accounting evaluation to clear here.
    m_tabs->addTab(m_weitere, QStringLiteral("weitere Auswertungen"));
}

void Auswertungsseiten::baueStatistik() {
    m_statistik = benannt(new QWidget(m_tabs), "TabSheetStatistik");
    auto* spalte = new QVBoxLayout(m_statistik);
    auto* kosten = new QGroupBox(QStringLiteral("Kosten Zido gegenüber externer Lohnbuchhaltung"), m_statistik);
    auto* g = new QGridLayout(kosten);
    const QStringList titel{QStringLiteral("Anzahl der erstellten Abrechnung"), QStringLiteral("die würden extern kosten"),
                            QStringLiteral("gespart wurden")};
    for (int i = 0; i < titel.size(); ++i) g->addWidget(new QLabel(titel[i], kosten), 0, i + 1);
    g->addWidget(new QLabel(QStringLiteral("lfd. Jahr"), kosten), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Seit Beginn"), kosten), 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Anzahl der Jahre"), kosten), 3, 0);
    auto feld = [&](const char* name, QString Statistikanzeige::*wert, int zeile, int spalte_) {
        auto* l = benannt(new QLabel(Statistikanzeige::nichtBerechnet(), kosten), name);
        g->addWidget(l, zeile, spalte_);
        m_statistikLabels.push_back({l, wert});
    };
    feld("StatistikAnzahlJahr", &Statistikanzeige::StatistikAnzahlJahr, 1, 1);
    feld("StatistikSteuerberaterKostenJahr", &Statistikanzeige::StatistikSteuerberaterKostenJahr, 1, 2);
    feld("StatistikGespartWurden", &Statistikanzeige::StatistikGespartWurden, 1, 3);
    feld("StatistikAnzahlJahrBeginn", &Statistikanzeige::StatistikAnzahlJahrBeginn, 2, 1);
    feld("StatistikSteuerberaterKostenJahrBeginn", &Statistikanzeige::StatistikSteuerberaterKostenJahrBeginn, 2, 2);
    feld("StatistikGespartWurdenBeginn", &Statistikanzeige::StatistikGespartWurdenBeginn, 2, 3);
    feld("StatistikAnzahlJahre", &Statistikanzeige::StatistikAnzahlJahre, 3, 1);
    g->setColumnStretch(4, 1);
    spalte->addWidget(kosten);
    auto* zeit = new QGroupBox(QStringLiteral("Zeit, die mit dem Lohnprogramm gearbeitet wurde, gerechnet ab"), m_statistik);
    auto* z = new QGridLayout(zeit);
    m_timeStart = benannt(new QLabel(zeit), "LabelTimeStart");
    z->addWidget(m_timeStart, 0, 0, 1, 2);
    z->addWidget(new QLabel(QStringLiteral("Stunden"), zeit), 1, 0);
    z->addWidget(new QLabel(QStringLiteral("Minuten"), zeit), 2, 0);
    auto* stunden = benannt(new QLabel(Statistikanzeige::nichtBerechnet(), zeit), "LabelTimeStampStunden");
    auto* minuten = benannt(new QLabel(Statistikanzeige::nichtBerechnet(), zeit), "LabelTimeStampMinuten");
    z->addWidget(stunden, 1, 1);
    z->addWidget(minuten, 2, 1);
    z->setColumnStretch(2, 1);
    m_statistikLabels.push_back({stunden, &Statistikanzeige::LabelTimeStampStunden});
    m_statistikLabels.push_back({minuten, &Statistikanzeige::LabelTimeStampMinuten});
    spalte->addWidget(zeit);
    const QString hinweis = QStringLiteral("Einstellungen unter Mandant / Berater beachten");
    auto* k72 = knopf(m_statistik, "SpeedButton72", QStringLiteral("Aktualisieren"), hinweis);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(k72);
    zeile->addStretch(1);
    spalte->addLayout(zeile);
    spalte->addStretch(1);
    connect(k72, &QPushButton::clicked, this, [this] { Label343Click(); });
    m_tabs->addTab(m_statistik, QStringLiteral("Statistik"));
}

void Auswertungsseiten::zeigeStatistik(const Statistikanzeige& a) {
    for (const auto& [label, wert] : m_statistikLabels) label->setText(a.*wert);
    m_timeStart->setText(a.TimeStart);
}

void Auswertungsseiten::Label343Click() {
    if (!m_d.session) return;
    const session::Session& s = *m_d.session;
    const QDate von = s.zeitraumdialog.von.isValid() ? s.zeitraumdialog.von.date() : s.zeitraum.von.date();
    Statistikanzeige a;
    // The labels keep what an earlier run showed where this one fills nothing.
    for (const auto& [label, wert] : m_statistikLabels) a.*wert = label->text();
    a.TimeStart = m_timeStart->text();
    documents::Label343Click(s, von.year(), a);
    zeigeStatistik(a);
}

Journalauswahl Auswertungsseiten::journalauswahl() const {
    const auto [von, bis] = m_d.zeitraum();
    return {von, bis, m_combo4->currentText(), m_jahrJournal->isChecked(), m_export->isChecked()};
}

Lohnkontoauswahl Auswertungsseiten::lohnkontoauswahl() const {
    const auto [von, bis] = m_d.zeitraum();
    return {von, bis, m_lkJahr->isChecked(), m_ohneKopf->isChecked()};
}

Auswertungsauswahl Auswertungsseiten::auswertungsauswahl() {
    Auswertungsauswahl a;
    a.CheckBoxJahresauswertung = m_jahresauswertung->isChecked();
    a.CheckBoxAlleArbeitnehmer = m_alle->isChecked();
    a.RadioGroupAnteile = m_anteile->checkedId();
    a.MaskEditAuswahlLohnartenVon = m_von->text();
    a.MaskEditAuswahlLohnartenBis = m_bis->text();
    std::tie(a.AbJahrUebersicht, a.AbMonatUebersicht) = m_d.uebersicht();
    return a;
}

void Auswertungsseiten::SpeedButton44Click() {
    const Journalauswahl a = journalauswahl();
    m_d.lauf([&](Berichtsumgebung& u) { documents::SpeedButton44Click(u, a); });
}

void Auswertungsseiten::SpeedButton45Click() {
    const Lohnkontoauswahl a = lohnkontoauswahl();
    m_d.lauf([&](Berichtsumgebung& u) { documents::SpeedButton45Click(u, a); });
}

void Auswertungsseiten::SpeedButton46Click() {
    const Lohnkontoauswahl a = lohnkontoauswahl();
    const auto [alle, markiert] = m_d.arbeitnehmer();
    m_d.lauf([&](Berichtsumgebung& u) { documents::SpeedButton46Click(u, a, alle, markiert); });
}

void Auswertungsseiten::SpeedButton3Click() {
    Auswertungsauswahl a = auswertungsauswahl();
    m_d.lauf([&](Berichtsumgebung& u) { documents::SpeedButton3Click(u, a); });
    // The fields show the defaults an empty range was given.
    m_von->setText(a.MaskEditAuswahlLohnartenVon);
    m_bis->setText(a.MaskEditAuswahlLohnartenBis);
}

void Auswertungsseiten::SpeedButton34Click() {
    Auswertungsauswahl a = auswertungsauswahl();
    m_d.lauf([&](Berichtsumgebung& u) { documents::SpeedButton1Click(u, a, Lohnjournalsortierung::NachName); });
    m_von->setText(a.MaskEditAuswahlLohnartenVon);
    m_bis->setText(a.MaskEditAuswahlLohnartenBis);
}

void Auswertungsseiten::SpeedButton35Click() {
    Auswertungsauswahl a = auswertungsauswahl();
    m_d.lauf([&](Berichtsumgebung& u) { documents::SpeedButton1Click(u, a, Lohnjournalsortierung::NachLohnart); });
    m_von->setText(a.MaskEditAuswahlLohnartenVon);
    m_bis->setText(a.MaskEditAuswahlLohnartenBis);
}

void Auswertungsseiten::Label344Click() { m_graf->exec(); }

}  // namespace documents
