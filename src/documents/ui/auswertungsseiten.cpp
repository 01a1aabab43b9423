#include "documents/entgeltbescheinigung.h"
#include "documents/ui/auswertungsseiten.h"
#include "documents/cloudablage.h"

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

#include "documents/bescheinigungen.h"
#include "documents/jahresauswertungen.h"
#include "documents/ui/klick.h"
#include "documents/ui/journalanzeigeseite.h"
#include "documents/ui/knopf.h"
#include "documents/ui/tformgraf.h"
#include "documents/zeitauswertungen.h"
#include "documents/zeitraumlisten.h"
#include "session/session.h"

namespace documents {
namespace {

template <class W>
W* benannt(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QCheckBox* haken(QWidget* parent, const char* name, const QString& text, bool an) {
    auto* h = benannt(new QCheckBox(text, parent), name);
    h->setChecked(an);
    return h;
}

}  // namespace

// A command of a page: a button and the label beside it, both running it (the
// button another one when `knopfBefehl` is set), one row of the grid each.
struct Auswertungsseiten::Befehlszeile {
    const char* label;
    const char* knopf;
    const char* text;
    void (Auswertungsseiten::*befehl)();
    void (Auswertungsseiten::*knopfBefehl)() = nullptr;
};

void Auswertungsseiten::befehlszeilen(QWidget* gruppe, QGridLayout* g, int zeile, const QString& knopfText,
                                      std::initializer_list<Befehlszeile> zeilen) {
    for (const Befehlszeile& z : zeilen) {
        auto* k = knopf(gruppe, z.knopf, knopfText);
        auto* l = benannt(new QLabel(QString::fromUtf8(z.text), gruppe), z.label);
        l->setWordWrap(true);
        connect(k, &QPushButton::clicked, this, [this, b = z.knopfBefehl ? z.knopfBefehl : z.befehl] { (this->*b)(); });
        new Klick(l, [this, b = z.befehl] { (this->*b)(); });
        g->addWidget(k, zeile, 0);
        g->addWidget(l, zeile, 1);
        ++zeile;
    }
    g->setColumnStretch(1, 1);
}

Auswertungsseiten::Auswertungsseiten(QWidget* lohnkonto, Auswertungsdienste dienste)
    : QObject(lohnkonto), m_d(std::move(dienste)) {
    m_tabs = lohnkonto->findChild<QTabWidget*>(QStringLiteral("PageControlLohnkonto"));
    if (!m_tabs) {
        m_tabs = benannt(new QTabWidget(lohnkonto), "PageControlLohnkonto");
        if (!lohnkonto->layout()) new QVBoxLayout(lohnkonto);
        lohnkonto->layout()->addWidget(m_tabs);
    }
    baueAuswertungen();
    baueGkvListe();
    baueWeitere();
    baueStatistik();
    m_lohnarten = new Lohnartenseite({m_d.session, m_d.exportiere}, m_tabs);
    m_tabs->addTab(m_lohnarten, QStringLiteral("Lohnarten-Auswertung"));
    m_tabs->addTab(new Journalanzeigeseite(m_d.session, m_tabs), QStringLiteral("Journal-Anzeige"));
    baueZeiten();
    m_graf = new TFormGraf(lohnkonto);
    m_graf->setAuswertung([this](TFormGraf& d) {
        if (m_d.grafik) m_d.grafik(d);
    });
}

void Auswertungsseiten::baueAuswertungen() {
    m_auswertungen = benannt(new QWidget(m_tabs), "TabSheetLohnkontoAuswertungen");
    // Two columns, so that the page fits a screen of 768 lines.
    auto* zweispaltig = new QHBoxLayout(m_auswertungen);
    auto* spalte = new QVBoxLayout;
    auto* rechts = new QVBoxLayout;
    zweispaltig->addLayout(spalte, 1);
    zweispaltig->addLayout(rechts, 1);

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
    auto* k259 = knopf(konto, "SpeedButton259", QStringLiteral("In die Cloud laden"),
                       QStringLiteral("Dokument in die Cloud laden"));
    k->addWidget(k259, 1, 1, Qt::AlignLeft);
    connect(k259, &QPushButton::clicked, this, [this] { SpeedButton259Click(); });
    k->addWidget(k46, 2, 0);
    k->addWidget(text46, 2, 1);
    k->setColumnStretch(1, 1);
    connect(k45, &QPushButton::clicked, this, [this] { SpeedButton45Click(); });
    connect(k46, &QPushButton::clicked, this, [this] { SpeedButton46Click(); });
    spalte->addWidget(konto);

    auto* fibu = benannt(new QGroupBox(QStringLiteral("FiBu Auswertung"), m_auswertungen), "PanelFiBuAuswertung");
    auto* f = new QGridLayout(fibu);
    m_fibuArt = benannt(new QComboBox(fibu), "ComboBoxFiBuAuswertung");
    m_fibuArt->addItems({QStringLiteral("Alle Arbeitnehmer"), QStringLiteral("Nur Aushilfen"), QStringLiteral("Ohne Aushilfen")});
    m_fibuJahr = haken(fibu, "CheckBoxJahr", QStringLiteral("Jahresauswertung"), false);
    m_fibuJahr->setToolTip(QStringLiteral("Die Auswertungen für das ganze Jahr zusammenfassen"));
    m_fibuVonBis = haken(fibu, "CheckBoxVonBisPersonalnummer", QStringLiteral("von Personalnummer"), false);
    m_fibuVon = benannt(new QLineEdit(fibu), "MaskEditVonPersonalnummer");
    m_fibuBis = benannt(new QLineEdit(fibu), "MaskEditBisPersonalnummer");
    auto* bisText = new QLabel(QStringLiteral("bis"), fibu);
    for (QWidget* w : {static_cast<QWidget*>(m_fibuVon), static_cast<QWidget*>(bisText), static_cast<QWidget*>(m_fibuBis)})
        w->setVisible(false);
    m_fibuVon->setMaximumWidth(90);
    m_fibuBis->setMaximumWidth(90);
    m_fibuKassen = haken(fibu, "CheckBoxGetrenntNachKrankenkassen", QStringLiteral("Getrennt nach Krankenkassen"), false);
    m_fibuKassen->setToolTip(QStringLiteral("Maßgebend ist die Zuordnung der Krankenkasse im Feld KV"));
    m_fibuKst = haken(fibu, "CheckBoxKostenstellen", QStringLiteral("Getrennt nach Kostenstellen"), false);
    auto* k17 = knopf(fibu, "SpeedButton17", QStringLiteral("FiBu Auswertung erstellen"));
    auto* k142 = knopf(fibu, "SpeedButton142", QStringLiteral("FiBu Auswertung exportieren (Excel .csv Format)"));
    auto* bereichZeile = new QHBoxLayout;
    bereichZeile->addWidget(m_fibuVonBis);
    bereichZeile->addWidget(m_fibuVon);
    bereichZeile->addWidget(bisText);
    bereichZeile->addWidget(m_fibuBis);
    bereichZeile->addStretch(1);
    f->addWidget(m_fibuArt, 0, 0);
    f->addWidget(m_fibuJahr, 0, 1);
    f->addLayout(bereichZeile, 1, 0, 1, 2);
    f->addWidget(m_fibuKassen, 2, 0);
    f->addWidget(m_fibuKst, 2, 1);
    f->addWidget(k17, 3, 0);
    f->addWidget(k142, 3, 1);
    f->setColumnStretch(1, 1);
    // CheckBoxVonBisPersonalnummerClick: the range fields are shown while the box is ticked.
    connect(m_fibuVonBis, &QCheckBox::toggled, this, [this, bisText](bool an) {
        m_fibuVon->setVisible(an);
        bisText->setVisible(an);
        m_fibuBis->setVisible(an);
    });
    connect(k17, &QPushButton::clicked, this, [this] { SpeedButton17Click(); });
    connect(k142, &QPushButton::clicked, this, [this] { Label346Click(); });
    rechts->addWidget(fibu);

    auto* bescheinigung =
        benannt(new QGroupBox(QStringLiteral("Entgeltbescheinigung"), m_auswertungen), "PanelEntgeltbescheinigung");
    auto* eb = new QGridLayout(bescheinigung);
    auto* k547 = knopf(bescheinigung, "Label547", QStringLiteral("Entgeltbescheinigung, vom gewählten Monat"));
    m_mitJahressummen = haken(bescheinigung, "CheckBoxMitJahressummen", QStringLiteral("mit Jahressummen"), false);
    eb->addWidget(k547, 0, 0);
    eb->addWidget(m_mitJahressummen, 0, 1);
    auto* k260 = knopf(bescheinigung, "SpeedButton260", QStringLiteral("In die Cloud laden"),
                       QStringLiteral("Dokument in die Cloud laden"));
    eb->addWidget(k260, 1, 0, Qt::AlignLeft);
    connect(k260, &QPushButton::clicked, this, [this] { SpeedButton260Click(); });
    eb->setColumnStretch(1, 1);
    connect(k547, &QPushButton::clicked, this, [this] { Label547Click(); });
    rechts->addWidget(bescheinigung);

    auto* listen = benannt(new QGroupBox(QStringLiteral("Weitere Listen"), m_auswertungen), "PanelWeitereListen");
    befehlszeilen(listen, new QGridLayout(listen), 0, QStringLiteral("Liste"),
                  {{"Label535", "SpeedButton535", "Liste Bruttobelastung (Jahreskosten) pro Arbeitsplatz",
                    &Auswertungsseiten::Label535Click},
                   // The button beside "Mindestlohnliste" prints the list of employees without a payroll.
                   {"Label147", "SpeedButton147", "Mindestlohnliste", &Auswertungsseiten::Label147Click,
                    &Auswertungsseiten::Label384Click},
                   {"Label384", "SpeedButton384",
                    "Liste der ArbeitnehmerInnen drucken, von denen keine Abrechnung erstellt worden ist",
                    &Auswertungsseiten::Label384Click},
                   {"Label559", "SpeedButton559", "Verdiensterhebung drucken", &Auswertungsseiten::Label559Click},
                   {"Label565", "SpeedButton565", "Verdiensterhebung CSV Export", &Auswertungsseiten::Label565Click}});
    rechts->addWidget(listen);
    rechts->addStretch(1);
    spalte->addStretch(1);
    m_tabs->addTab(m_auswertungen, QStringLiteral("Auswertungen"));
}

void Auswertungsseiten::baueWeitere() {
    m_weitere = benannt(new QWidget(m_tabs), "TabSheetWeitereAuswertungen");
    auto* zweispaltig = new QHBoxLayout(m_weitere);
    auto* spalte = new QVBoxLayout;
    auto* rechts = new QVBoxLayout;
    zweispaltig->addLayout(spalte, 1);
    zweispaltig->addLayout(rechts, 1);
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
    auto* k621 = knopf(m_weitere, "SpeedButton621", QStringLiteral("Liste"));
    auto* l621 = benannt(new QLabel(QStringLiteral("Sachbezug / Geschenkgutschein Liste"), m_weitere), "Label621");
    connect(k621, &QPushButton::clicked, this, [this] { Label621Click(); });
    new Klick(l621, [this] { Label621Click(); });
    listen->addWidget(k621, 5, 0);
    listen->addWidget(l621, 5, 1);
    auto* k167 = knopf(m_weitere, "SpeedButton167", QStringLiteral("Liste"));
    auto* l519 = benannt(new QLabel(QStringLiteral("Liste bAV"), m_weitere), "Label519");
    listen->addWidget(k167, 4, 0);
    listen->addWidget(l519, 4, 1);
    connect(k167, &QPushButton::clicked, this, [this] { Label519Click(); });
    new Klick(l519, [this] { Label519Click(); });
    auto* k97 = knopf(m_weitere, "SpeedButton97", QStringLiteral("SQL Manager"));
    auto* l97 = benannt(new QLabel(QStringLiteral("Weitere individuelle Auswertungen über den SQL Manager"), m_weitere),
                        "Label97");
    listen->addWidget(k97, 6, 0);
    listen->addWidget(l97, 6, 1);
    if (m_d.sqlManager) {
        connect(k97, &QPushButton::clicked, this, [this] { SQLAbfrageManager1Click(); });
        new Klick(l97, [this] { SQLAbfrageManager1Click(); });
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{k97, l97}) {
            w->setEnabled(false);
            w->setToolTip(QStringLiteral("noch nicht verfügbar"));
        }
    }
    listen->setColumnStretch(1, 1);
    spalte->addLayout(listen);

    // The lists for the employment agency; a label and the button beside it share one command.
    auto* kug = benannt(new QGroupBox(QStringLiteral("Kug und Infektionsschutz"), m_weitere), "PanelKug");
    auto* kg = new QGridLayout(kug);
    const QString hinweis = QStringLiteral("Diese Liste kann in der Regel direkt bei der Arbeitsagentur eingereicht werden");
    const struct {
        const char* label;
        const char* knopf;
        const char* text;
        int variante;  // -1: the infection list
    } kugZeilen[] = {
        {"Label609", "SpeedButton278", "Kug-Abrechnungsliste für die Arbeitsagentur seit 1/2023 (108)", 4},
        {"Label594", "SpeedButton271", "Kug-Abrechnungsliste für die Arbeitsagentur ab 4/2022", 3},
        {"Label576", "SpeedButton267", "Kug-Abrechnungsliste für die Arbeitsagentur ab 2022", 2},
        {"Label580", "SpeedButton270", "Kug-Abrechnungsliste für die Arbeitsagentur (308)", 1},
        {"Label526", "SpeedButton232", "Kug-Abrechnungsliste für die Arbeitsagentur bis 31.12.2021", 0},
        {"Label528", "ButtonInfektionsschutzliste", "Liste der abgerechneten Beträge nach dem Infektionsschutzgesetz", -1},
    };
    int kr = 0;
    for (const auto& z : kugZeilen) {
        auto* k = knopf(kug, z.knopf, QStringLiteral("Liste"));
        auto* l = benannt(new QLabel(QString::fromUtf8(z.text), kug), z.label);
        l->setWordWrap(true);
        if (z.variante >= 0) l->setToolTip(hinweis);
        auto befehl = [this, v = z.variante] {
            if (v < 0) Label528Click();
            else Kugliste(v);
        };
        connect(k, &QPushButton::clicked, this, befehl);
        new Klick(l, befehl);
        kg->addWidget(k, kr, 0);
        kg->addWidget(l, kr, 1);
        ++kr;
    }
    kg->setColumnStretch(1, 1);
    rechts->addWidget(kug);

    auto* tage = benannt(new QGroupBox(QStringLiteral("Fehl- und Unterbrechungszeiten"), m_weitere), "PanelFehltage");
    befehlszeilen(tage, new QGridLayout(tage), 0, QStringLiteral("Liste"),
                  {{"Label16", "SpeedButton16", "ArbeitnehmerInnen -> Fehl-,SV-,LSt- Tage -> Jahr",
                    &Auswertungsseiten::SpeedButton16Click},
                   {"Label48", "SpeedButton48", "ArbeitnehmerInnen -> Unterbrechnungszeiten -> Jahr",
                    &Auswertungsseiten::SpeedButton48Click},
                   {"Label204", "SpeedButton204", "ArbeitnehmerInnen -> Monate -> Tage", &Auswertungsseiten::Label204Click}});
    rechts->addWidget(tage);
    rechts->addStretch(1);
    spalte->addStretch(1);
    connect(k3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(k34, &QPushButton::clicked, this, [this] { SpeedButton34Click(); });
    connect(k35, &QPushButton::clicked, this, [this] { SpeedButton35Click(); });
    connect(k277, &QPushButton::clicked, this, [this] { Label344Click(); });
    // CheckBoxAlleArbeitnehmerClick: every click unticks the accounting evaluation's range.
    connect(m_alle, &QCheckBox::clicked, this, [this] { m_fibuVonBis->setChecked(false); });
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
    // A click on "die würden extern kosten" leads to the adviser's costs on the company page.
    auto* l366 = benannt(static_cast<QLabel*>(g->itemAtPosition(0, 2)->widget()), "Label366");
    l366->setToolTip(QStringLiteral("Die Kosten der externen Lohnbuchhaltung unter Firma / Berater eintragen"));
    new Klick(l366, [this] { Label366Click(); });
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
    auto* k33 = knopf(m_statistik, "Button33", QStringLiteral("i"), QStringLiteral("Hinweise zur Statistik"));
    connect(k33, &QPushButton::clicked, this, [this] { Button33Click(); });
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(k72);
    zeile->addWidget(k33);
    zeile->addStretch(1);
    spalte->addLayout(zeile);
    spalte->addStretch(1);
    connect(k72, &QPushButton::clicked, this, [this] { Label343Click(); });
    m_tabs->addTab(m_statistik, QStringLiteral("Statistik"));
}

void Auswertungsseiten::baueZeiten() {
    m_zeiten = benannt(new QWidget(m_tabs), "TabSheetLohnkontoZeiterfassung");
    auto* zweispaltig = new QHBoxLayout(m_zeiten);
    auto* spalte = new QVBoxLayout;
    zweispaltig->addLayout(spalte, 1);
    zweispaltig->addStretch(1);
    auto* gruppe = benannt(new QGroupBox(QStringLiteral("Zeiten und Fehlzeiten"), m_zeiten), "PanelZeiten");
    auto* g = new QGridLayout(gruppe);
    m_zeitenJahr = haken(gruppe, "CheckBox2", QStringLiteral("Jahr"), false);
    m_zeitenJahr->setToolTip(QStringLiteral("Die Auswertung für das ganze Jahr statt für einen Monat"));
    g->addWidget(m_zeitenJahr, 0, 0, 1, 2);
    befehlszeilen(gruppe, g, 1, QStringLiteral("Drucken"),
                  {{"Label195", "SpeedButton195", "Zeitkonto", &Auswertungsseiten::Label195Click},
                   {"Label190", "SpeedButton190", "Fehlzeitenübersicht im angegebenen Zeitraum",
                    &Auswertungsseiten::Label190Click},
                   {"Label191", "SpeedButton191", "Urlaubsübersicht", &Auswertungsseiten::Label191Click},
                   {"Label153", "SpeedButton153Kranktage", "Kranktageübersicht", &Auswertungsseiten::Label153Click},
                   {"Label46", "SpeedButton146", "Resturlaub Hinweis", &Auswertungsseiten::Label46Click}});
    spalte->addWidget(gruppe);
    spalte->addStretch(1);
    m_tabs->addTab(m_zeiten, QStringLiteral("Zeiten und Kug"));
}

void Auswertungsseiten::SpeedButton9Click() {
    // The main window's period before the period dialog's is applied.
    const auto [von, bis] = m_d.zeitraum();
    if (m_d.zeitraumAnwenden) m_d.zeitraumAnwenden();
    const bool jahr = m_zeitenJahr->isChecked();
    m_d.lauf([&](Berichtsumgebung& u) { documents::SpeedButton9Click(u, von, bis, jahr, ZeitkontoZeitraum); });
}

void Auswertungsseiten::Label195Click() {
    ZeitkontoZeitraum = true;
    SpeedButton9Click();
}

void Auswertungsseiten::Label190Click() {
    if (m_d.zeitraumAnwenden) m_d.zeitraumAnwenden();
    if (!m_d.session) return;
    const QDate von = m_d.session->zeitraumdialog.von.date(), bis = m_d.session->zeitraumdialog.bis.date();
    m_d.lauf([&](Berichtsumgebung& u) { documents::Label190Click(u, von, bis); });
}

void Auswertungsseiten::fehlzeitenliste(bool urlaub) {
    if (!m_d.session) return;
    // The period dialog's From date before its period is applied.
    const QDate von = m_d.session->zeitraumdialog.von.date();
    if (m_d.zeitraumAnwenden) m_d.zeitraumAnwenden();
    const bool jahr = m_zeitenJahr->isChecked();
    m_d.lauf([&](Berichtsumgebung& u) {
        DruckeFehlzeitenliste(u, urlaub ? Fehlzeitenliste::Urlaub : Fehlzeitenliste::Kranktage, von, jahr);
    });
}

void Auswertungsseiten::Label191Click() { fehlzeitenliste(true); }
void Auswertungsseiten::Label153Click() { fehlzeitenliste(false); }

void Auswertungsseiten::Label46Click() {
    if (!m_d.session) return;
    const int jahr = m_d.session->zeitraumdialog.von.date().year();
    if (m_d.zeitraumAnwenden) m_d.zeitraumAnwenden();
    m_d.lauf([jahr](Berichtsumgebung& u) { documents::Label46Click(u, jahr); });
}

void Auswertungsseiten::Label535Click() {
    const QString jahr = m_d.session ? m_d.session->zeitraumdialog.AbJahrUebersicht : QString();
    m_d.lauf([&](Berichtsumgebung& u) { documents::Label535Click(u, jahr); });
}

void Auswertungsseiten::Label147Click() {
    const QDate von = m_d.zeitraum().first;
    m_d.lauf([&](Berichtsumgebung& u) { documents::Label147Click(u, von); });
}

void Auswertungsseiten::Label384Click() {
    const QDate von = m_d.zeitraum().first;
    m_d.lauf([&](Berichtsumgebung& u) { documents::Label384Click(u, von); });
}

void Auswertungsseiten::Label559Click() {
    const auto [von, bis] = m_d.zeitraum();
    m_d.lauf([&](Berichtsumgebung& u) { documents::Label559Click(u, von, bis); });
}

void Auswertungsseiten::Label565Click() {
    const auto [von, bis] = m_d.zeitraum();
    m_d.lauf([&](Berichtsumgebung& u) { documents::Label565Click(u, von, bis, m_d.betriebsangaben); });
}

void Auswertungsseiten::Label621Click() {
    // The wage-type range 25011 to 25011; the other controls stay as they are.
    m_anteile->button(2)->setChecked(true);
    m_von->setText(QStringLiteral("25011"));
    m_bis->setText(QStringLiteral("25011"));
    SpeedButton3Click();
}

void Auswertungsseiten::SpeedButton16Click() {
    const int jahr = m_d.uebersicht().first;
    m_d.lauf([jahr](Berichtsumgebung& u) { DruckeJahresliste(u, Jahresliste::Fehltage, jahr); });
}

void Auswertungsseiten::SpeedButton48Click() {
    const int jahr = m_d.uebersicht().first;
    m_d.lauf([jahr](Berichtsumgebung& u) { DruckeJahresliste(u, Jahresliste::Unterbrechungen, jahr); });
}

void Auswertungsseiten::Label204Click() {
    const auto [jahr, monat] = m_d.uebersicht();
    const bool jahresauswertung = m_jahresauswertung->isChecked(), alle = m_alle->isChecked();
    m_d.lauf([&](Berichtsumgebung& u) { documents::Label204Click(u, jahr, monat, jahresauswertung, alle); });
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

void Auswertungsseiten::Button33Click() {
    if (m_d.statistikInfo) m_d.statistikInfo();
}

void Auswertungsseiten::Label366Click() {
    if (m_d.zeigeBerater) m_d.zeigeBerater();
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

void Auswertungsseiten::SpeedButton47Click() {
    const Journalauswahl a = journalauswahl();
    m_d.lauf([&](Berichtsumgebung& u) { documents::GkvMonatsliste(u, a); });
}

// Beside "Lohnjournal": the GKV month list of the same period and employees.
void Auswertungsseiten::baueGkvListe() {
    auto* journal = m_auswertungen->findChild<QGroupBox*>(QStringLiteral("PanelLohnjournal"));
    auto* raster = journal ? qobject_cast<QGridLayout*>(journal->layout()) : nullptr;
    if (!raster) return;
    auto* gkv = knopf(journal, "SpeedButton47", QStringLiteral("Liste GKV-Monatsmeldung"),
                      QStringLiteral("Liste GKV-Monatsmeldung drucken (Zeitraum von - bis)"));
    raster->addWidget(gkv, 2, 1);
    connect(gkv, &QPushButton::clicked, this, [this] { SpeedButton47Click(); });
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

void Auswertungsseiten::SQLAbfrageManager1Click() {
    if (m_d.sqlManager) m_d.sqlManager();
}

FibuAuswertungsauswahl Auswertungsseiten::fibuauswahl() const {
    FibuAuswertungsauswahl a;
    a.ComboBoxFiBuAuswertung = qMax(0, m_fibuArt->currentIndex());
    a.CheckBoxJahr = m_fibuJahr->isChecked();
    a.CheckBoxVonBisPersonalnummer = m_fibuVonBis->isChecked();
    a.MaskEditVonPersonalnummer = m_fibuVon->text();
    a.MaskEditBisPersonalnummer = m_fibuBis->text();
    a.CheckBoxGetrenntNachKrankenkassen = m_fibuKassen->isChecked();
    a.CheckBoxKostenstellen = m_fibuKst->isChecked();
    a.CheckBoxAlleArbeitnehmer = m_alle->isChecked();
    std::tie(a.von, a.bis) = m_d.zeitraum();
    if (m_d.session) a.AbJahrUebersicht = m_d.session->zeitraumdialog.AbJahrUebersicht;
    return a;
}

void Auswertungsseiten::Label547Click() {
    const QDate von = m_d.zeitraum ? m_d.zeitraum().first : QDate();
    const bool jahressummen = m_mitJahressummen->isChecked();
    m_d.lauf([&](Berichtsumgebung& u) { DruckeEntgeltbescheinigung(u, von, jahressummen); });
}

void Auswertungsseiten::SpeedButton259Click() {
    const Lohnkontoauswahl a = lohnkontoauswahl();
    m_d.lauf([&](Berichtsumgebung& u) {
        (void)LegeDokumentInCloud(u, Clouddokument::Lohnkonto, [&a](Berichtsumgebung& v) {
            const int vorher = v.cloudKopien;
            (void)documents::SpeedButton45Click(v, a);
            return v.cloudKopien > vorher;
        });
    });
}

void Auswertungsseiten::SpeedButton260Click() {
    const QDate von = m_d.zeitraum ? m_d.zeitraum().first : QDate();
    const bool jahressummen = m_mitJahressummen->isChecked();
    m_d.lauf([&](Berichtsumgebung& u) {
        (void)LegeDokumentInCloud(u, Clouddokument::Entgeltbescheinigung, [&](Berichtsumgebung& v) {
            const int vorher = v.cloudKopien;
            (void)DruckeEntgeltbescheinigung(v, von, jahressummen);
            return v.cloudKopien > vorher;
        });
    });
}

void Auswertungsseiten::SpeedButton17Click() {
    const FibuAuswertungsauswahl a = fibuauswahl();
    m_d.lauf([&](Berichtsumgebung& u) { documents::SpeedButton17Click(u, a); });
}

void Auswertungsseiten::Label519Click() {
    if (m_d.zeitraumAnwenden) m_d.zeitraumAnwenden();
    m_d.lauf([](Berichtsumgebung& u) { DruckeListeBAV(u); });
}

void Auswertungsseiten::Kugliste(int variante) {
    if (m_d.zeitraumAnwenden) m_d.zeitraumAnwenden();
    m_d.lauf([variante](Berichtsumgebung& u) {
        if (variante == 0) DruckeKugAbrechnungsliste(u);
        else DruckeKugAbrechnungslisteAb2022(u, variante);
    });
}

void Auswertungsseiten::Label528Click() {
    if (m_d.zeitraumAnwenden) m_d.zeitraumAnwenden();
    m_d.lauf([](Berichtsumgebung& u) { DruckeInfektionsschutzliste(u); });
}

void Auswertungsseiten::Label346Click() {
    if (m_d.fibuExport) m_d.fibuExport();
}

}  // namespace documents
