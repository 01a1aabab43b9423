#include "masterdata/ui/tformneuekrankenkasse.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "masterdata/krankenkasse.h"
#include "masterdata/ui/formhelfer.h"
#include "platform/schliessanfrage.h"

namespace masterdata::ui {

namespace {

// The company-number program reads the fund tables; it is asked to close as
// its user would and waited for, but the dialog goes on when it stays open.
void schliesseBetriebsnummernprogramm(const session::Session& s) {
    const QString titel = QStringLiteral("Betriebsnummerdatei Download");
    const QString ordner = s.installation().programFolder();
    if (platform::requestClose(titel, ordner)) (void)platform::waitUntilEnded(titel, ordner, 5000);
}

}  // namespace

TFormNeueKrankenkasse::TFormNeueKrankenkasse(session::Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TFormNeueKrankenkasse"));
    setWindowTitle(QStringLiteral("Eine neue Krankenkasse anlegen"));
    auto* spalte = new QVBoxLayout(this);

    auto* kopf = new QGroupBox(QStringLiteral("Interne Nummer, Bezeichnung und Gültigkeitsdatum"), this);
    auto* kf = new QFormLayout(kopf);
    m_name = benannt(new QLineEdit(QStringLiteral("Neuer Name"), kopf), "DBEditKrankenkassen_Name1");
    m_name->setToolTip(QStringLiteral("Beliebige Bezeichnung der Krankenkasse"));
    m_nummer = benannt(new QLineEdit(QString::number(VorschlagKassenNr(session)), kopf), "DBEditKrankenkassen_Nr");
    m_nummer->setReadOnly(true);
    const QDate heute = session.heute();
    m_ab = benannt(new QDateEdit(QDate(heute.year(), 1, 1), kopf), "DateTimePickerAb");
    m_ab->setCalendarPopup(true);
    m_ab->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    kf->addRow(QStringLiteral("Bezeichnung"), m_name);
    kf->addRow(QStringLiteral("Neue interne Nummer"), m_nummer);
    kf->addRow(QStringLiteral("Gültig ab:"), m_ab);
    spalte->addWidget(kopf);

    // An empty directory is said before the search, not first after saving.
    const bool leer = KassenverzeichnisLeer(m_session.lohn());
    if (leer) {
        auto* hinweis = benannt(new QLabel(KeinVerzeichnisText(), this), "LabelVerzeichnisLeer");
        hinweis->setWordWrap(true);
        hinweis->setStyleSheet(QStringLiteral("color: #a00000;"));
        spalte->addWidget(hinweis);
    }
    // Without the rate tables the search finds nothing; said before it is tried.
    if (ReferenzsaetzeLeer(m_session.lohn())) {
        auto* hinweis = benannt(new QLabel(KeineUmlagesaetzeText(), this), "LabelUmlagesaetzeLeer");
        hinweis->setWordWrap(true);
        hinweis->setStyleSheet(QStringLiteral("color: #a00000;"));
        spalte->addWidget(hinweis);
    }
    auto* bn = new QGroupBox(
        QStringLiteral("Betriebsnummer der Krankenkasse, alternativ Betriebsnummer über suchen finden"), this);
    auto* bf = new QHBoxLayout(bn);
    bf->addWidget(new QLabel(QStringLiteral("Betriebsnummer"), bn));
    m_betriebsnummer = benannt(new QLineEdit(bn), "DBEditBetriebsnummer");
    bf->addWidget(m_betriebsnummer);
    m_hinweis = benannt(new QLabel(QStringLiteral("(Betriebsnummer der Krankenkasse, nicht die der Firma)"), bn),
                        "LabelBetriebsnummerHinweis");
    bf->addWidget(m_hinweis, 1);
    auto* suche = benannt(new QPushButton(QStringLiteral("Betriebsnummer suchen"), bn), "LabelBetriebsnummerSuchen");
    suche->setToolTip(QStringLiteral("Betriebsnummer aus der Datenbank suchen"));
    bf->addWidget(suche);
    connect(suche, &QPushButton::clicked, this, [this] {
        if (KassenverzeichnisLeer(m_session.lohn())) {
            m_session.dialogs().information(KeinVerzeichnisText());
            return;
        }
        if (betriebsnummernsuche) betriebsnummernsuche();
    });
    spalte->addWidget(bn);

    m_versorgung = benannt(new QCheckBox(QStringLiteral("Versorgungskrankenkasse (z.B. Ärzteversorgung, RAe, Apotheker)"), this),
                           "DBCheckBoxVersorgungswerk");
    m_dummy = benannt(new QCheckBox(QStringLiteral("\"Dummy\"-Krankenkasse, für die Zuordnung der Geschäftsführer"), this),
                      "dummyKasse");
    m_mini = benannt(new QCheckBox(QStringLiteral("Krankenkasse ist die Bundesknappschaft für MiniJobs (98000006)"), this),
                     "CheckBoxBundesknappschaft");
    m_normal = benannt(
        new QCheckBox(QStringLiteral("Krankenkasse ist die Bundesknappschaft für normal Beschäftigte (98000006)"), this),
        "CheckBoxBundesknappschaftNormal");
    m_rentner = benannt(new QCheckBox(QStringLiteral("Separate Krankenkasse für Betriebsrentner anlegen"), this),
                        "CheckBoxBetriebsrentnerKasse");
    for (QCheckBox* c : {m_versorgung, m_dummy, m_mini, m_normal, m_rentner}) spalte->addWidget(c);
    connect(m_dummy, &QCheckBox::toggled, this, &TFormNeueKrankenkasse::dummyGeaendert);
    connect(m_mini, &QCheckBox::toggled, this, [this](bool an) {
        if (!an) return;
        m_normal->setChecked(false);
        m_betriebsnummer->setText(QString::fromLatin1(kKnappschaft));
    });
    auto normal = [this] {
        if (!m_normal->isChecked()) return;
        m_mini->setChecked(false);
        m_betriebsnummer->setText(QString::fromLatin1(kKnappschaft));
    };
    connect(m_normal, &QCheckBox::toggled, this, normal);
    connect(m_rentner, &QCheckBox::toggled, this, normal);

    auto* saetze = new QGroupBox(QStringLiteral("Beitragssätze automatisch suchen oder von Hand eintragen"), this);
    auto* sv = new QVBoxLayout(saetze);
    m_suchen = benannt(new QPushButton(QStringLiteral("Beitragssätze jetzt automatisch suchen"), saetze), "ButtonSuchen");
    sv->addWidget(m_suchen, 0, Qt::AlignLeft);
    auto* umlagen = new QGroupBox(QStringLiteral("Beitragssätze Umlagen % "), saetze);
    auto* ug = new QGridLayout(umlagen);
    ug->addWidget(new QLabel(QStringLiteral("Beitrag"), umlagen), 0, 1);
    ug->addWidget(new QLabel(QStringLiteral("Erstattung"), umlagen), 0, 2);
    int zeile = 1;
    for (int i = 0; i < 4; ++i, ++zeile) {
        ug->addWidget(new QLabel(QStringLiteral("U1 %1. Beitrag").arg(i + 1), umlagen), zeile, 0);
        m_u1[i] = new QLineEdit(umlagen);
        m_u1[i]->setObjectName(QStringLiteral("EditU1Beitrag%1").arg(i + 1));
        m_e1[i] = new QLineEdit(umlagen);
        m_e1[i]->setObjectName(QStringLiteral("EditU1Erstattung%1").arg(i + 1));
        ug->addWidget(m_u1[i], zeile, 1);
        ug->addWidget(m_e1[i], zeile, 2);
    }
    for (int i = 0; i < 2; ++i, ++zeile) {
        ug->addWidget(new QLabel(QStringLiteral("U2 %1. Beitrag").arg(i + 1), umlagen), zeile, 0);
        m_u2[i] = new QLineEdit(umlagen);
        m_u2[i]->setObjectName(QStringLiteral("EditU2Beitrag%1").arg(i + 1));
        m_e2[i] = new QLineEdit(umlagen);
        m_e2[i]->setObjectName(QStringLiteral("EditU2Erstattung%1").arg(i + 1));
        ug->addWidget(m_u2[i], zeile, 1);
        ug->addWidget(m_e2[i], zeile, 2);
    }
    auto* kv = new QGroupBox(QStringLiteral("Beitragssätze Krankenversicherung %"), saetze);
    auto* kg = new QGridLayout(kv);
    kg->addWidget(new QLabel(QStringLiteral("allgemeiner Beitragssatz"), kv), 0, 0);
    kg->addWidget(new QLabel(QStringLiteral("fester Beitragssatz 14,6 +"), kv), 0, 1);
    m_zusatzLabel = benannt(new QLabel(QStringLiteral("Zusatzbeitrag "), kv), "LabeZusatzbeitrag");
    kg->addWidget(m_zusatzLabel, 0, 2);
    m_zusatz = benannt(new QLineEdit(kv), "DBEditZusatzbeitrag");
    kg->addWidget(m_zusatz, 0, 3);
    kg->addWidget(new QLabel(QStringLiteral("ermäßigter Beitragssatz"), kv), 1, 0);
    kg->addWidget(new QLabel(QStringLiteral("fester Beitragssatz 14,0 + Zusatzbeitrag"), kv), 1, 1, 1, 2);
    auto* h = new QHBoxLayout;
    h->addWidget(umlagen);
    h->addWidget(kv, 0, Qt::AlignTop);
    sv->addLayout(h);
    spalte->addWidget(saetze);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    auto* anlegen = benannt(new QPushButton(QStringLiteral("Krankenkasse jetzt anlegen"), this), "ButtonKasseAnlegen");
    auto* abbrechen = benannt(new QPushButton(QStringLiteral("Abbrechen"), this), "ButtonAbbrechen");
    // The clean-up is offered only after a refused duplicate; its button stays hidden.
    auto* prueflauf = benannt(new QPushButton(QStringLiteral("Prüflauf"), this), "ButtonPruefLauf");
    prueflauf->setVisible(false);
    // A second button of the same creation, kept hidden as the first one replaced it.
    auto* eintragen = benannt(new QPushButton(QStringLiteral("Ok, neue Krankenkasse eintragen"), this),
                              "ButtonNeueKasseEintragen");
    eintragen->setVisible(false);
    knoepfe->addWidget(anlegen);
    knoepfe->addWidget(abbrechen);
    knoepfe->addWidget(eintragen);
    knoepfe->addWidget(prueflauf);
    spalte->addLayout(knoepfe);
    connect(m_suchen, &QPushButton::clicked, this, &TFormNeueKrankenkasse::SucheSaetze);
    connect(anlegen, &QPushButton::clicked, this, &TFormNeueKrankenkasse::Anlegen);
    connect(eintragen, &QPushButton::clicked, this, &TFormNeueKrankenkasse::Anlegen);
    connect(abbrechen, &QPushButton::clicked, this, [this] {
        schliesseBetriebsnummernprogramm(m_session);
        reject();
    });
    connect(prueflauf, &QPushButton::clicked, this, &TFormNeueKrankenkasse::PruefLaufClick);
}

void TFormNeueKrankenkasse::dummyGeaendert() {
    const bool dummy = m_dummy->isChecked();
    if (dummy) m_betriebsnummer->setText(QStringLiteral("999"));
    m_suchen->setVisible(!dummy);
    m_hinweis->setVisible(!dummy);
}

void TFormNeueKrankenkasse::SucheSaetze() {
    const Satzsuche s = SucheBeitragssaetze(m_session, m_betriebsnummer->text(), m_ab->date());
    if (m_betriebsnummer->text().trimmed().isEmpty()) return;
    if (s.umlage) {
        for (int i = 0; i < 4; ++i) {
            m_u1[i]->setText(SatzText(s.umlage->U1[i]));
            m_e1[i]->setText(SatzText(s.umlage->U1Erstattung[i]));
        }
        for (int i = 0; i < 2; ++i) {
            m_u2[i]->setText(SatzText(s.umlage->U2[i]));
            m_e2[i]->setText(SatzText(s.umlage->U2Erstattung[i]));
        }
    }
    if (s.Zusatzbeitrag) m_zusatz->setText(SatzText(s.Zusatzbeitrag));
    const bool eindeutig = s.zusatzbeitragEindeutig;
    m_zusatzLabel->setText(eindeutig ? QStringLiteral("Zusatzbeitrag") : QStringLiteral("Bitte prüfen ! Zusatzbeitrag"));
    m_zusatzLabel->setStyleSheet(eindeutig ? QStringLiteral("color: black") : QStringLiteral("color: red"));
    if (!s.meldung.isEmpty()) m_session.dialogs().information(s.meldung);
}

void TFormNeueKrankenkasse::Anlegen() {
    schliesseBetriebsnummernprogramm(m_session);
    NeueKrankenkasse neu;
    neu.Krankenkassen_Name1 = m_name->text();
    neu.gueltigAb = m_ab->date();
    neu.Betriebsnummer = m_betriebsnummer->text();
    neu.Versorgungswerk = m_versorgung->isChecked();
    neu.dummyKasse = m_dummy->isChecked();
    neu.knappschaftMinijob = m_mini->isChecked();
    neu.knappschaftNormal = m_normal->isChecked();
    neu.betriebsrentnerKasse = m_rentner->isChecked();
    neu.Zusatzbeitrag = SatzAusText(m_zusatz->text());
    for (int i = 0; i < 4; ++i) {
        neu.umlage.U1[i] = SatzAusText(m_u1[i]->text());
        neu.umlage.U1Erstattung[i] = SatzAusText(m_e1[i]->text());
    }
    for (int i = 0; i < 2; ++i) {
        neu.umlage.U2[i] = SatzAusText(m_u2[i]->text());
        neu.umlage.U2Erstattung[i] = SatzAusText(m_e2[i]->text());
    }
    const auto ergebnis = LegeKrankenkasseAn(m_session, neu);
    if (!ergebnis) {
        // A failed fund check has shown its report already.
        if (!ergebnis.fehler().isEmpty()) m_session.dialogs().error(ergebnis.fehler());
        if (ergebnis.fehler() == DoppelteKassenBetriebsnummerText() &&
            m_session.dialogs().confirm(BereinigungsFrageText()))
            PruefLaufClick();
        return;
    }
    for (const QString& m : ergebnis->meldungen) m_session.dialogs().information(m);
    m_angelegt = ergebnis->Krankenkassen_Nr;
    accept();
}

void TFormNeueKrankenkasse::PruefLaufClick() {
    const auto r = BereinigeKassenBetriebsnummer(m_session, m_betriebsnummer->text().trimmed());
    if (r)
        m_session.dialogs().information(BereinigungErfolgreichText());
    else if (!r.fehler().isEmpty())
        m_session.dialogs().information(r.fehler());
}

}  // namespace masterdata::ui
