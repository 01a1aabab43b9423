#include "masterdata/ui/personaldialoge.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QScreen>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "masterdata/elstam.h"
#include "masterdata/fehlzeiten.h"
#include "masterdata/personal_regeln.h"
#include "db/rowvalue.h"
#include "session/session.h"

namespace masterdata {

namespace {
using S = QString;

template <class W>
W* benannt(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QDateEdit* datumsfeld(QWidget* parent, const char* name, const QDate& datum) {
    auto* d = benannt(new QDateEdit(datum, parent), name);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
    return d;
}

void fuelleAus(QComboBox* box, QSqlDatabase db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) return;
    while (q.next()) box->addItem(q.value(1).toString(), q.value(0));
}

}  // namespace

// --- Wizard -------------------------------------------------------------------

void BleibeImBildschirm(QWidget& fenster) {
    const QScreen* schirm = fenster.screen() ? fenster.screen() : QGuiApplication::primaryScreen();
    if (!schirm) return;
    const QRect frei = schirm->availableGeometry();
    const QSize rahmen = fenster.frameGeometry().size() - fenster.size();
    fenster.resize(fenster.size().boundedTo(frei.size() - rahmen));
    QRect f = fenster.frameGeometry();
    if (f.right() > frei.right()) f.moveRight(frei.right());
    if (f.bottom() > frei.bottom()) f.moveBottom(frei.bottom());
    if (f.left() < frei.left()) f.moveLeft(frei.left());
    if (f.top() < frei.top()) f.moveTop(frei.top());
    fenster.move(f.topLeft());
}

TFormNeuerArbeitnehmerELStAMAbfrage::TFormNeuerArbeitnehmerELStAMAbfrage(session::Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TFormNeuerArbeitnehmerELStAMAbfrage"));
    setWindowTitle(S("ArbeitnehmerIn anlegen..."));
    auto* spalte = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(S("Personalnummer:"), this));
    m_nummer = benannt(new QLineEdit(this), "PersonalNummer");
    kopf->addWidget(m_nummer);
    m_pruefen = benannt(new QPushButton(S("Personalnummer prüfen"), this), "ButtonPersonalNummerPruefen");
    kopf->addWidget(m_pruefen);
    spalte->addLayout(kopf);
    m_status = benannt(new QLabel(this), "LabelPersonalNummerGeprueft");
    spalte->addWidget(m_status);

    m_daten = benannt(new QWidget(this), "PanelDaten");
    auto* form = new QFormLayout(m_daten);
    m_nachname = benannt(new QLineEdit(m_daten), "EditNachname");
    m_vorname = benannt(new QLineEdit(m_daten), "EditVorname");
    m_idNr = benannt(new QLineEdit(m_daten), "EditIdNr");
    m_geburt = datumsfeld(m_daten, "DateTimePickerGeburtsdatum", QDate(1990, 1, 1));
    m_eintritt = datumsfeld(m_daten, "DateTimePickerEintritt", session.heute());
    m_gruppe = benannt(new QComboBox(m_daten), "ComboBoxPersonengruppe");
    fuelleAus(m_gruppe, session.lohn(), S("SELECT Nummer, Gruppe FROM Datei_Personengruppe ORDER BY CAST(Nummer AS INTEGER)"));
    if (m_gruppe->count() == 0)
        for (int pg : {101, 102, 109, 110, 121, 900, 901}) m_gruppe->addItem(QString::number(pg), QString::number(pg));
    m_gruppe->setCurrentIndex(std::max(0, m_gruppe->findData(S("101"))));
    m_kasse = benannt(new QComboBox(m_daten), "DBLookupComboBoxKrankenkasse");
    fuelleAus(m_kasse, session.lohn(),
              S("SELECT Krankenkassen_Nr, Krankenkassen_Name1 FROM datei_krankenkasse ORDER BY Krankenkassen_Name1"));
    m_haupt = benannt(new QCheckBox(S("Firma ist HauptarbeitgeberIn"), m_daten), "CheckBoxHauptarbeitgeber");
    m_haupt->setChecked(true);
    m_midi = benannt(new QCheckBox(S("Gehalt liegt im Übergangsbereich (Midi-Job)"), m_daten), "CheckBoxMidiJob");
    m_klasse = benannt(new QComboBox(m_daten), "ComboBoxSteuerklasse");
    m_klasse->addItems({S(""), S("1"), S("2"), S("3"), S("4"), S("5"), S("6"), S("0")});
    m_kinder = benannt(new QComboBox(m_daten), "ComboBoxKinderfreibetrag");
    for (int i = 0; i <= 19; ++i) m_kinder->addItem(i % 2 ? S("%1,5").arg(i / 2) : QString::number(i / 2));
    m_faktor = benannt(new QLineEdit(m_daten), "EditFaktor");
    // The church codes of the notice; "is" once only (the code text is stored).
    const QStringList kirchen = {S(""),   S("--"), S("ev"), S("rk"), S("ib"), S("fb"), S("iw"), S("ak"), S("is"),
                                 S("fs"), S("jd"), S("fg"), S("fm"), S("lt"), S("rf"), S("fr"), S("fa"), S("il")};
    m_konfession = benannt(new QComboBox(m_daten), "ComboBoxKonfession");
    m_konfession->addItems(kirchen);
    m_ehegKonfession = benannt(new QComboBox(m_daten), "ComboBoxEhegKonfession");
    m_ehegKonfession->addItems(kirchen);
    form->addRow(S("Nachname:"), m_nachname);
    form->addRow(S("Vorname:"), m_vorname);
    form->addRow(S("Steuer-ID:"), m_idNr);
    form->addRow(S("Geburtsdatum:"), m_geburt);
    form->addRow(S("Eintritt:"), m_eintritt);
    form->addRow(S("Personengruppe:"), m_gruppe);
    form->addRow(S("Krankenkasse:"), m_kasse);
    form->addRow(QString(), m_haupt);
    form->addRow(QString(), m_midi);
    form->addRow(S("Steuerklasse (ELStAM):"), m_klasse);
    form->addRow(S("Kinderfreibetrag:"), m_kinder);
    form->addRow(S("Faktor (nur Klasse 4):"), m_faktor);
    form->addRow(S("Konfession:"), m_konfession);
    form->addRow(S("Konfession Ehegatte:"), m_ehegKonfession);
    form->addRow(new QLabel(S("Ein Mini-Job ohne Steuerklasse braucht keine ELStAM Anmeldung."), m_daten));
    // The data part scrolls where the screen is too small for it (a laptop with a task
    // bar or larger fonts): the buttons below stay in sight.
    m_datenBereich = benannt(new QScrollArea(this), "ScrollBoxDaten");
    m_datenBereich->setWidget(m_daten);
    m_datenBereich->setWidgetResizable(true);
    m_datenBereich->setFrameShape(QFrame::NoFrame);
    // Long fund and group names open in the list; the fields keep a width that fits.
    for (QComboBox* box : {m_gruppe, m_kasse}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(40);
        // Else its least width is still that of its longest name.
        box->setMinimumWidth(box->sizeHint().width());
    }
    spalte->addWidget(m_datenBereich, 1);

    auto* knoepfe = new QHBoxLayout;
    m_anlegen = benannt(new QPushButton(S("ArbeitnehmerIn jetzt anlegen"), this), "Button1");
    auto* abbrechen = benannt(new QPushButton(S("Abbrechen"), this), "BitBtn2");
    knoepfe->addStretch();
    knoepfe->addWidget(m_anlegen);
    knoepfe->addWidget(abbrechen);
    spalte->addLayout(knoepfe);
    connect(m_pruefen, &QPushButton::clicked, this, [this] { ButtonPersonalNummerPruefenClick(); });
    connect(m_nummer, &QLineEdit::returnPressed, this, [this] { ButtonPersonalNummerPruefenClick(); });
    connect(m_anlegen, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(m_nummer, m_pruefen);
}

void TFormNeuerArbeitnehmerELStAMAbfrage::zeigeDatenImBildschirm() {
    const QScreen* schirm = screen() ? screen() : QGuiApplication::primaryScreen();
    const int daten = m_daten->sizeHint().height();
    int platz = daten;
    // As wide as the fields need, with a vertical scroll bar beside them (the least
    // width: the lists' size hints still count their longest names).
    int breite = m_daten->minimumSizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (schirm) {
        breite = std::min(breite, schirm->availableGeometry().width() - (frameGeometry().width() - width()) -
                                      layout()->contentsMargins().left() - layout()->contentsMargins().right());
        const int rahmen = frameGeometry().height() - height();
        // What the form needs besides the data part, as its layout adds it up.
        const QLayoutItem* bereich = layout()->itemAt(layout()->indexOf(m_datenBereich));
        const int uebrig = layout()->sizeHint().height() - (bereich ? bereich->sizeHint().height() : 0);
        platz = schirm->availableGeometry().height() - rahmen - uebrig;
    }
    m_datenBereich->setMinimumSize(breite, std::max(std::min(daten, platz), 4 * fontMetrics().lineSpacing()));
    adjustSize();
    BleibeImBildschirm(*this);
}

void TFormNeuerArbeitnehmerELStAMAbfrage::setzeStatus(const QString& text, const char* farbe) {
    m_status->setText(text);
    m_status->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(farbe)));
}

void TFormNeuerArbeitnehmerELStAMAbfrage::FormShow(qint64 vorschlag) {
    m_nummer->setText(QString::number(vorschlag));
    m_nummer->setReadOnly(false);
    m_daten->hide();
    m_datenBereich->hide();
    m_anlegen->hide();
    setzeStatus(S("Personalnummer noch nicht geprüft"), "red");
    m_nachname->setText(S("Neuer Nachname"));
    // A mini-job usually goes to the agency: preselect it when there is one.
    QSqlQuery q(m_session.lohn());
    if (q.exec(S("SELECT Krankenkassen_Nr FROM datei_krankenkasse_datum WHERE Betriebsnummer = '98000006' LIMIT 1")) &&
        q.next())
        connect(m_gruppe, &QComboBox::currentIndexChanged, this, [this, zentrale = q.value(0)] {
            const int pg = m_gruppe->currentData().toInt();
            if (pg == 109 || pg == 110) m_kasse->setCurrentIndex(std::max(0, m_kasse->findData(zentrale)));
        }, Qt::UniqueConnection);
}

void TFormNeuerArbeitnehmerELStAMAbfrage::ButtonPersonalNummerPruefenClick() {
    if (m_status->text() == S("Personalnummer in Ordnung") || m_nummer->text().isEmpty()) return;
    switch (PruefePersonalnummer(m_session, m_session.mandantenNr(), m_nummer->text())) {
    case PersonalnummerStatus::ZuLang:
        setzeStatus(S("Personalnummer ist zu lang"), "red");
        return;
    case PersonalnummerStatus::KeineZahl:
        m_session.dialogs().error(S("'%1' ist kein gültiger Integerwert").arg(m_nummer->text()));
        return;
    case PersonalnummerStatus::Fehler:
        m_session.dialogs().information(S("SQL_Suche_PN_Personal.sql fehlerhaft"));
        return;
    case PersonalnummerStatus::Vergeben:
        m_session.dialogs().information(PersonalnummerVergebenText());
        m_nummer->clear();
        setzeStatus(S("Personalnummer noch nicht geprüft"), "red");
        m_daten->hide();
        return;
    case PersonalnummerStatus::Leer:
        return;
    case PersonalnummerStatus::InOrdnung:
        setzeStatus(S("Personalnummer in Ordnung"), "green");
        m_daten->show();
        m_datenBereich->show();
        m_nummer->setReadOnly(true);
        m_anlegen->show();
        // The form grows by its data part, as far as the screen's free height lets it;
        // it keeps within the screen.
        zeigeDatenImBildschirm();
        m_nachname->setFocus();
        m_nachname->selectAll();
        return;
    }
}

void TFormNeuerArbeitnehmerELStAMAbfrage::Button1Click() {
    if (m_status->text() != S("Personalnummer in Ordnung")) {
        reject();
        return;
    }
    accept();
}

NeuerArbeitnehmer TFormNeuerArbeitnehmerELStAMAbfrage::eingabe() const {
    NeuerArbeitnehmer e;
    e.Mandanten_Nr = m_session.mandantenNr();
    e.Personal_Nr = m_nummer->text().toLongLong();
    e.Nachname = m_nachname->text();
    e.Vorname = m_vorname->text();
    e.IdNr = m_idNr->text().trimmed();
    e.PGNr = m_gruppe->currentData().toInt();
    e.Eintritt = m_eintritt->date();
    e.Geburtsdatum = m_geburt->date();
    e.Krankenkasse = m_kasse->currentData().toLongLong();
    e.istHauptarbeitgeber = m_haupt->isChecked();
    e.uebergangsbereich = m_midi->isChecked();
    e.Steuerklasse = m_klasse->currentText();
    e.Kinderfreibetrag = m_kinder->currentText();
    e.FaktorText = m_faktor->text();
    e.konfession = m_konfession->currentText();
    e.ehegkonfession = m_ehegKonfession->currentText();
    return e;
}

// --- New validity -----------------------------------------------------------

TFormNeueGueltigkeitPersonal::TFormNeueGueltigkeitPersonal(session::Session& session, qint64 mandant, qint64 personal,
                                                           QWidget* parent)
    : QDialog(parent), m_session(session), m_mandant(mandant), m_personal(personal) {
    setObjectName(QStringLiteral("TFormNeueGueltigkeitPersonal"));
    auto* spalte = new QVBoxLayout(this);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(S("Gültig ab:"), this));
    m_ab = datumsfeld(this, "DateTimePickerAb", session.heute());
    zeile->addWidget(m_ab);
    zeile->addStretch();
    spalte->addLayout(zeile);

    m_seiten = benannt(new QTabWidget(this), "PageControl1");
    auto* sv = new QWidget(m_seiten);
    auto* svSpalte = new QVBoxLayout(sv);
    svSpalte->addWidget(new QLabel(S("Bitte wählen:"), sv));
    m_grund = benannt(new QComboBox(sv), "DBLookupComboBox1");
    m_grund->addItem(QString(), QVariant());
    fuelleAus(m_grund, session.lohn(), S("SELECT Nummer, Grund FROM Datei_Abgabegrund ORDER BY CAST(Nummer AS INTEGER)"));
    svSpalte->addWidget(m_grund);
    m_kasseLabel = new QLabel(S("Neue Krankenkasse wählen:"), sv);
    svSpalte->addWidget(m_kasseLabel);
    m_kassen = benannt(new QTableWidget(sv), "DBGrid1");
    m_kassen->setColumnCount(3);
    m_kassen->setHorizontalHeaderLabels({S("Nr."), S("Betriebsnummer"), S("Name")});
    m_kassen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_kassen->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_kassen->setSelectionMode(QAbstractItemView::SingleSelection);
    m_kassen->horizontalHeader()->setStretchLastSection(true);
    m_kassen->verticalHeader()->hide();
    {
        QSqlQuery q(session.lohn());
        if (q.exec(S("SELECT Krankenkassen_Nr, Betriebsnummer, Krankenkassen_Name1 FROM datei_krankenkasse ORDER BY "
                     "Krankenkassen_Nr")))
            while (q.next()) {
                const int r = m_kassen->rowCount();
                m_kassen->insertRow(r);
                for (int c = 0; c < 3; ++c) m_kassen->setItem(r, c, new QTableWidgetItem(q.value(c).toString()));
            }
    }
    svSpalte->addWidget(m_kassen);
    m_schluessel = new QWidget(sv);
    auto* form = new QFormLayout(m_schluessel);
    m_kv = benannt(new QComboBox(m_schluessel), "ComboBoxKV");
    m_rv = benannt(new QComboBox(m_schluessel), "ComboBoxRV");
    m_av = benannt(new QComboBox(m_schluessel), "ComboBoxAV");
    m_pv = benannt(new QComboBox(m_schluessel), "ComboBoxPV");
    m_kv->addItems(QStringList{QString()} + BGKVEintraege());
    m_rv->addItems(QStringList{QString()} + BGRVEintraege());
    m_av->addItems(QStringList{QString()} + BGAVEintraege());
    m_pv->addItems(QStringList{QString()} + BGAVEintraege());
    form->addRow(S("KV Schlüssel"), m_kv);
    form->addRow(S("RV Schlüssel"), m_rv);
    form->addRow(S("AV Schlüssel"), m_av);
    form->addRow(S("PV Schlüssel"), m_pv);
    svSpalte->addWidget(m_schluessel);
    m_seiten->addTab(sv, S("SV relevante Änderung"));
    auto* sonst = new QWidget(m_seiten);
    auto* sonstSpalte = new QVBoxLayout(sonst);
    m_sonstige = benannt(new QCheckBox(S("sonstige Änderung, keine SV relevante Änderung "), sonst),
                         "CheckBoxSonstigeAenderung");
    sonstSpalte->addWidget(m_sonstige);
    sonstSpalte->addStretch();
    m_seiten->addTab(sonst, S("wegen sonstiger Änderung"));
    spalte->addWidget(m_seiten, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    auto* abbrechen = benannt(new QPushButton(S("Abbrechen"), this), "BitBtn1");
    auto* ok = benannt(new QPushButton(S("Ok"), this), "BitBtn2");
    ok->setToolTip(S("Neue Gültigkeit jetzt anlegen"));
    knoepfe->addWidget(abbrechen);
    knoepfe->addWidget(ok);
    spalte->addLayout(knoepfe);
    connect(m_grund, &QComboBox::currentIndexChanged, this, [this] { DBLookupComboBox1Click(); });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    resize(560, 520);
}

void TFormNeueGueltigkeitPersonal::bereite(bool sonstige) {
    setWindowTitle(sonstige ? S("Datum wählen...") : S("Grund angeben..."));
    m_ab->setDate(m_session.heute());
    m_sonstige->setChecked(sonstige);
    m_seiten->setVisible(!sonstige);
    m_grund->setCurrentIndex(0);
    DBLookupComboBox1Click();
}

void TFormNeueGueltigkeitPersonal::DBLookupComboBox1Click() {
    const int grund = m_grund->currentData().toInt();
    const bool kasse = grund == 11 || grund == 31;
    const bool gruppe = grund == 12 || grund == 32;
    m_kasseLabel->setVisible(kasse);
    m_kassen->setVisible(kasse);
    m_schluessel->setVisible(gruppe);
}

void TFormNeueGueltigkeitPersonal::BitBtn2Click() {
    const QString fehler = PruefeGueltigkeitsdatum(m_session.lohn(), m_mandant, m_personal, m_ab->date());
    if (!fehler.isEmpty()) {
        m_session.dialogs().error(fehler);
        return;
    }
    accept();
}

NeueGueltigkeitEingabe TFormNeueGueltigkeitPersonal::eingabe() const {
    NeueGueltigkeitEingabe e;
    e.Mandanten_Nr = m_mandant;
    e.Personal_Nr = m_personal;
    e.ab = m_ab->date();
    e.sonstige = m_sonstige->isChecked();
    if (!e.sonstige && m_grund->currentData().isValid()) e.grund = m_grund->currentData().toInt();
    if (m_kassen->currentRow() >= 0) e.kasse = m_kassen->item(m_kassen->currentRow(), 0)->text().toLongLong();
    e.bgkv = m_kv->currentText();
    e.bgrv = m_rv->currentText();
    e.bgav = m_av->currentText();
    e.bgpv = m_pv->currentText();
    e.arbeitsJahr = m_session.ArbeitsJahr ? m_session.ArbeitsJahr : m_session.heute().year();
    e.arbeitsMonat = m_session.ArbeitsMonat ? m_session.ArbeitsMonat : m_session.heute().month();
    return e;
}

// --- ELStAM row ----------------------------------------------------------

TFormELStAM::TFormELStAM(session::Session& session, qint64 mandant, qint64 personal, QWidget* parent)
    : QDialog(parent), m_session(session), m_mandant(mandant), m_personal(personal) {
    setObjectName(QStringLiteral("TFormELStAM"));
    setWindowTitle(S("Daten aus ELStAM (Lohnsteuerkarte) hier eintragen..."));
    auto* spalte = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_ab = datumsfeld(this, "DateTimePicker1", session.heute());
    m_idNr = benannt(new QLineEdit(this), "EditSteuerIDNr");
    m_klasse = benannt(new QComboBox(this), "ComboBoxSteuerklasse");
    m_klasse->addItems({S(""), S("1"), S("2"), S("3"), S("4"), S("5"), S("6"), S("0")});
    m_kinder = benannt(new QComboBox(this), "ComboBoxKinderfreibetrag");
    m_kinder->addItem(QString());
    for (int i = 0; i <= 19; ++i) m_kinder->addItem(i % 2 ? S("%1,5").arg(i / 2) : QString::number(i / 2));
    m_faktor = benannt(new QLineEdit(this), "EditFaktor");
    // The church codes of the company's state; "--" is no church tax.
    auto kirchen = [this](const char* name) {
        auto* box = benannt(new QComboBox(this), name);
        box->addItem(QString());
        box->addItem(S("--"));
        QSqlQuery q(m_session.lohn());
        q.prepare(S("SELECT DISTINCT k.Kuerzel FROM Datei_Kirche k WHERE k.Land = (SELECT Bundesland FROM mandant_datum "
                    "WHERE Mandanten_Nr = ? ORDER BY date(Datum) DESC LIMIT 1) ORDER BY k.Kuerzel"));
        q.addBindValue(m_mandant);
        if (q.exec())
            while (q.next())
                if (box->findText(q.value(0).toString()) < 0) box->addItem(q.value(0).toString());
        return box;
    };
    m_konfession = kirchen("ComboBoxKonfession");
    m_ehegKonfession = kirchen("ComboBoxEhegKonfession");
    auto keine = [this](const char* name, QComboBox* box) {
        auto* k = benannt(new QPushButton(S("Keine Kirchensteuer"), this), name);
        connect(k, &QPushButton::clicked, box, [box] { box->setCurrentIndex(box->findText(S("--"))); });
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(box, 1);
        zeile->addWidget(k);
        return zeile;
    };
    form->addRow(S("Gültig ab:"), m_ab);
    form->addRow(S("Steuer-ID:"), m_idNr);
    form->addRow(S("Steuerklasse:"), m_klasse);
    form->addRow(S("Kinderfreibetrag:"), m_kinder);
    form->addRow(S("Faktor:"), m_faktor);
    form->addRow(S("Konfession:"), keine("Label18", m_konfession));
    form->addRow(S("Konfession Ehegatte:"), keine("Label19", m_ehegKonfession));
    const std::pair<const char*, const char*> betraege[] = {
        {"Steuerfreibetrag_Jahr", "Freibetrag Jahr:"},     {"Steuerfreibetrag_Monat", "Freibetrag Monat:"},
        {"Steuerfreibetrag_Woche", "Freibetrag Woche:"},   {"Steuerfreibetrag_Tag", "Freibetrag Tag:"},
        {"Hinzubetrag_Jahr", "Hinzurechnung Jahr:"},       {"Hinzubetrag_Monat", "Hinzurechnung Monat:"},
        {"Hinzubetrag_Woche", "Hinzurechnung Woche:"},     {"Hinzubetrag_Tag", "Hinzurechnung Tag:"}};
    for (const auto& [spalte, titel] : betraege) {
        auto* e = new QLineEdit(this);
        e->setObjectName(S("Edit") + QString::fromLatin1(spalte));
        form->addRow(QString::fromUtf8(titel), e);
        m_betraege.emplace_back(spalte, e);
    }
    spalte->addLayout(form);
    m_memo = benannt(new QPlainTextEdit(this), "Memo1");
    m_memo->setReadOnly(true);
    m_memo->setMaximumHeight(90);
    spalte->addWidget(m_memo);
    auto* knoepfe = new QHBoxLayout;
    auto* pruefen = benannt(new QPushButton(S("Prüfen"), this), "BitBtn3");
    pruefen->setToolTip(S("Plausibilität prüfen"));
    auto* eintragen = benannt(new QPushButton(S("Eintragen"), this), "BitBtn2");
    auto* abbrechen = benannt(new QPushButton(S("Abbrechen"), this), "BitBtn1");
    knoepfe->addWidget(pruefen);
    knoepfe->addStretch();
    knoepfe->addWidget(eintragen);
    knoepfe->addWidget(abbrechen);
    spalte->addLayout(knoepfe);
    connect(pruefen, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(eintragen, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormELStAM::FormShow(const QString& status, const QDate& gueltigkeitAb, const PersonalZeile* z) {
    m_status = status;
    m_memo->clear();
    m_laufendeNr.reset();
    if (status == S("edit") && z) {
        m_laufendeNr = z->zahl(S("Laufende_Nr"));
        m_ab->setDate(z->datum(S("gueltig_ab")).value_or(m_session.heute()));
        m_idNr->setText(z->text(S("SteuerIDNr")));
        m_klasse->setCurrentIndex(std::max(0, m_klasse->findText(z->text(S("Steuerklasse")))));
        m_kinder->setCurrentIndex(std::max(0, m_kinder->findText(z->text(S("Kinderfreibetrag")))));
        m_faktor->setText(z->text(S("Faktor")).replace(u'.', u','));
        for (QComboBox* box : {m_konfession, m_ehegKonfession}) {
            const QString code = z->text(box == m_konfession ? S("konfession") : S("ehegkonfession"));
            if (box->findText(code) < 0 && !code.isEmpty()) box->addItem(code);
            box->setCurrentIndex(std::max(0, box->findText(code)));
        }
        for (const auto& [spalte, e] : m_betraege) e->setText(z->text(QString::fromLatin1(spalte)).replace(u'.', u','));
    } else {
        m_ab->setDate(ElstamVorschlag(gueltigkeitAb));
        const auto p = LadePersonal(m_session.lohn(), m_mandant, m_personal);
        m_idNr->setText(p ? p->text(S("IdNr")) : QString());
    }
}

PersonalZeile TFormELStAM::eingabe() const {
    PersonalZeile z;
    z.setze(S("SteuerIDNr"), m_idNr->text().trimmed());
    z.setze(S("Steuerklasse"), m_klasse->currentText());
    z.setze(S("Kinderfreibetrag"), m_kinder->currentText());
    // Shown with the decimal comma, read with either.
    auto betrag = [](const QString& t) -> QVariant {
        const auto d = core::Decimal::parse(QString(t).trimmed().replace(u',', u'.').toStdString());
        return d ? db::row::toVariant(std::optional<core::Decimal>(*d)) : QVariant();
    };
    // A factor that is no number goes to the checks as typed, to be refused there.
    const QVariant faktor = betrag(m_faktor->text());
    z.setze(S("Faktor"), faktor.isNull() && !m_faktor->text().trimmed().isEmpty() ? QVariant(m_faktor->text().trimmed())
                                                                                 : faktor);
    z.setze(S("konfession"), m_konfession->currentText());
    z.setze(S("ehegkonfession"), m_ehegKonfession->currentText());
    for (const auto& [spalte, e] : m_betraege) z.setze(QString::fromLatin1(spalte), betrag(e->text()));
    return z;
}

void TFormELStAM::BitBtn3Click() {
    m_memo->clear();
    const bool hatElstam = !LadeElstam(m_session.lohn(), m_mandant, m_personal).empty();
    const auto g = GueltigkeitAm(m_session.lohn(), m_mandant, m_personal, m_session.heute());
    const bool ohneKinder = g && g->flag(S("ohneKinder"));
    for (const QString& zeile : PruefeElstam(eingabe(), ohneKinder, hatElstam)) m_memo->appendPlainText(zeile);
}

void TFormELStAM::BitBtn2Click() {
    const ElstamErgebnis r = TrageElstamEin(m_session, m_mandant, m_personal, eingabe(), m_ab->date(), m_laufendeNr);
    if (!r.gespeichert) {
        m_session.dialogs().error(r.fehler);
        return;
    }
    accept();
}

// --- Absence ----------------------------------------------------------------

TFormFehlzeit::TFormFehlzeit(session::Session& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TFormFehlzeit"));
    setWindowTitle(S("Fehlzeit eingeben"));
    auto* spalte = new QVBoxLayout(this);
    m_arten = benannt(new QTableWidget(this), "DBGrid1");
    m_arten->setColumnCount(2);
    m_arten->setHorizontalHeaderLabels({S("Art"), S("Fehlzeit auswählen")});
    m_arten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_arten->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_arten->setSelectionMode(QAbstractItemView::SingleSelection);
    m_arten->verticalHeader()->hide();
    m_arten->horizontalHeader()->setStretchLastSection(true);
    spalte->addWidget(m_arten, 1);
    auto* form = new QFormLayout;
    m_von = datumsfeld(this, "FehlzeitDateTimePickerVon", session.heute());
    m_bis = datumsfeld(this, "FehlzeitDateTimePickerBis", session.heute());
    m_unterbrechung = benannt(new QComboBox(this), "ComboBox1");
    m_unterbrechung->addItems({S("Nein"), S("Ja")});
    m_unterbrechung->hide();
    form->addRow(S("Fehlzeit von"), m_von);
    form->addRow(S("Fehlzeit bis"), m_bis);
    spalte->addLayout(form);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    auto* ok = benannt(new QPushButton(S("Übernehmen"), this), "Button1");
    auto* abbrechen = benannt(new QPushButton(S("Abbrechen"), this), "Button2");
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    spalte->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, 420);
}

void TFormFehlzeit::FormShow() {
    const session::Zeitraum& z = m_session.zeitraum;
    m_von->setDate(z.von.isValid() ? z.von.date() : m_session.heute());
    m_bis->setDate(z.bis.isValid() ? z.bis.date() : m_session.heute());
    m_arten->setRowCount(0);
    for (const Fehlzeitart& a : FehlzeitartenZurAuswahl(m_session.lohn())) {
        const int r = m_arten->rowCount();
        m_arten->insertRow(r);
        m_arten->setItem(r, 0, new QTableWidgetItem(QString::number(a.Nummer)));
        m_arten->setItem(r, 1, new QTableWidgetItem(a.Text));
    }
    if (m_arten->rowCount() > 0) m_arten->selectRow(0);
}

void TFormFehlzeit::Button1Click() {
    const QString fehler = PruefeFehlzeitraum(m_von->date(), m_bis->date());
    if (!fehler.isEmpty()) {
        m_session.dialogs().information(fehler);
        reject();
        return;
    }
    accept();
}

int TFormFehlzeit::art() const {
    const int r = m_arten->currentRow();
    return r < 0 ? 0 : m_arten->item(r, 0)->text().toInt();
}
QDate TFormFehlzeit::von() const { return m_von->date(); }
QDate TFormFehlzeit::bis() const { return m_bis->date(); }
bool TFormFehlzeit::unterbrechung() const { return m_unterbrechung->currentText() == S("Ja"); }

// --- ELStAM reference date --------------------------------------------------

TFormRefDatumAG::TFormRefDatumAG(session::Session& session, qint64 mandant, qint64 personal, const QDate& datum,
                                 QWidget* parent)
    : QDialog(parent), m_session(session), m_mandant(mandant), m_personal(personal) {
    setObjectName(QStringLiteral("TFormRefDatumAG"));
    setWindowTitle(S("Sonderfall : ELStAM refDatumAG ändern"));
    auto* spalte = new QVBoxLayout(this);
    for (const QString& zeile : RefDatumAGErklaerung()) {
        auto* l = new QLabel(zeile, this);
        l->setWordWrap(true);
        spalte->addWidget(l);
    }
    auto* form = new QFormLayout;
    m_datum = datumsfeld(this, "DateTimePicker1", datum.isValid() ? datum : session.heute());
    form->addRow(S("Neues refDatumAG :"), m_datum);
    spalte->addLayout(form);
    auto* knoepfe = new QHBoxLayout;
    auto* aendern = benannt(new QPushButton(S("\"refDatumAG\" Datum im Personalstamm jetzt ändern"), this), "Button1");
    auto* abbrechen = benannt(new QPushButton(S("Abbrechen"), this), "Button2");
    knoepfe->addStretch();
    knoepfe->addWidget(aendern);
    knoepfe->addWidget(abbrechen);
    spalte->addLayout(knoepfe);
    connect(aendern, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 320);
}

void TFormRefDatumAG::Button1Click() {
    AendereRefDatumAG(m_session.lohn(), m_mandant, m_personal, m_datum->date());
    accept();
}

// --- Fund -------------------------------------------------------------------

TFormKrankenkassen::TFormKrankenkassen(QSqlDatabase db, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormKrankenkassen"));
    setWindowTitle(S("Krankenkasse wählen"));
    auto* spalte = new QVBoxLayout(this);
    m_kassen = benannt(new QTableWidget(this), "DBGrid1");
    m_kassen->setColumnCount(3);
    m_kassen->setHorizontalHeaderLabels({S("Nr."), S("Betriebsnummer"), S("Name")});
    m_kassen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_kassen->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_kassen->setSelectionMode(QAbstractItemView::SingleSelection);
    m_kassen->verticalHeader()->hide();
    m_kassen->horizontalHeader()->setStretchLastSection(true);
    QSqlQuery q(db);
    if (q.exec(S("SELECT Krankenkassen_Nr, Betriebsnummer, Krankenkassen_Name1 FROM datei_krankenkasse ORDER BY "
                 "Krankenkassen_Name1")))
        while (q.next()) {
            const int r = m_kassen->rowCount();
            m_kassen->insertRow(r);
            for (int c = 0; c < 3; ++c) m_kassen->setItem(r, c, new QTableWidgetItem(q.value(c).toString()));
        }
    spalte->addWidget(m_kassen, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    auto* ok = benannt(new QPushButton(S("Ok"), this), "BitBtnOk");
    auto* abbrechen = benannt(new QPushButton(S("Abbrechen"), this), "BitBtnAbbrechen");
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    spalte->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, 360);
}

qint64 TFormKrankenkassen::kasse() const {
    const int r = m_kassen->currentRow();
    return r < 0 ? 0 : m_kassen->item(r, 0)->text().toLongLong();
}

// --- Date -------------------------------------------------------------------

TFormDatumWaehlen::TFormDatumWaehlen(const QDate& vorgabe, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormDatumWaehlen"));
    setWindowTitle(S("Datum auswählen"));
    auto* spalte = new QVBoxLayout(this);
    m_datum = datumsfeld(this, "DateTimePickerDatumWaehlen", vorgabe);
    spalte->addWidget(m_datum);
    auto* knoepfe = new QHBoxLayout;
    auto* ok = benannt(new QPushButton(S("Ok"), this), "Button1");
    auto* abbrechen = benannt(new QPushButton(S("Abbrechen"), this), "ButtonAbbrechen");
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    spalte->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

QDate TFormDatumWaehlen::datum() const { return m_datum->date(); }

// --- Church -----------------------------------------------------------------

TFormKirche::TFormKirche(const std::vector<Kirche>& kirchen, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormKirche"));
    setWindowTitle(S("Kirche auswählen"));
    auto* spalte = new QVBoxLayout(this);
    m_kirchen = benannt(new QTableWidget(this), "DBGrid1");
    m_kirchen->setColumnCount(3);
    m_kirchen->setHorizontalHeaderLabels({S("Kürzel"), S("Bedeutung"), S("Bundesland")});
    m_kirchen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_kirchen->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_kirchen->setSelectionMode(QAbstractItemView::SingleSelection);
    m_kirchen->verticalHeader()->hide();
    m_kirchen->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (const Kirche& k : kirchen) {
        const int r = m_kirchen->rowCount();
        m_kirchen->insertRow(r);
        m_kirchen->setItem(r, 0, new QTableWidgetItem(k.Kuerzel));
        m_kirchen->setItem(r, 1, new QTableWidgetItem(k.Bedeutung));
        m_kirchen->setItem(r, 2, new QTableWidgetItem(k.Land));
    }
    if (m_kirchen->rowCount() > 0) m_kirchen->selectRow(0);
    spalte->addWidget(m_kirchen, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    auto* ok = benannt(new QPushButton(S("Ausgewählte Kirche übernehmen"), this), "BitBtn1");
    auto* beenden = benannt(new QPushButton(S("Beenden"), this), "Button2");
    knoepfe->addWidget(ok);
    knoepfe->addWidget(beenden);
    spalte->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(beenden, &QPushButton::clicked, this, &TFormKirche::Button2Click);
    connect(m_kirchen, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    resize(620, 360);
}

QString TFormKirche::kuerzel() const {
    const int r = m_kirchen->currentRow();
    return r < 0 ? QString() : m_kirchen->item(r, 0)->text();
}

// --- Absence lookup -----------------------------------------------------------

TFormNachschlagenFehlzeit::TFormNachschlagenFehlzeit(QSqlDatabase db, qint64 positionRowid, QWidget* parent)
    : QDialog(parent), m_db(db), m_position(positionRowid) {
    setObjectName(QStringLiteral("TFormNachschlagenFehlzeit"));
    setWindowTitle(S("Fehlzeiten nachschlagen"));
    auto* spalte = new QVBoxLayout(this);
    auto* knoepfe = new QHBoxLayout;
    auto* uebernehmen = benannt(new QPushButton(S("Übernehmen"), this), "ToolButton1");
    uebernehmen->setToolTip(S("Ausgewählte Fehlzeit übernehmen"));
    auto* abbruch = benannt(new QPushButton(S("Abbruch"), this), "ToolButton2");
    abbruch->setToolTip(S("Abbruch"));
    knoepfe->addWidget(uebernehmen);
    knoepfe->addWidget(abbruch);
    knoepfe->addStretch();
    spalte->addLayout(knoepfe);
    m_arten = benannt(new QTableWidget(this), "DBGridPlus1");
    m_arten->setColumnCount(2);
    m_arten->setHorizontalHeaderLabels({S("Nummer"), S("Art der Fehlzeit")});
    m_arten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_arten->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_arten->setSelectionMode(QAbstractItemView::SingleSelection);
    m_arten->verticalHeader()->hide();
    m_arten->horizontalHeader()->setStretchLastSection(true);
    for (const Fehlzeitart& a : AlleFehlzeitarten(db)) {
        const int r = m_arten->rowCount();
        m_arten->insertRow(r);
        m_arten->setItem(r, 0, new QTableWidgetItem(QString::number(a.Nummer)));
        m_arten->setItem(r, 1, new QTableWidgetItem(a.Text));
    }
    if (m_arten->rowCount() > 0) m_arten->selectRow(0);
    spalte->addWidget(m_arten, 1);
    connect(uebernehmen, &QPushButton::clicked, this, [this] { ToolButton1Click(); });
    connect(abbruch, &QPushButton::clicked, this, [this] { ToolButton2Click(); });
    resize(420, 380);
}

void TFormNachschlagenFehlzeit::ToolButton1Click() {
    const int r = m_arten->currentRow();
    // A failed write leaves the position as it was; the lookup closes either way.
    if (r >= 0) SetzeFehlzeitart(m_db, m_position, m_arten->item(r, 0)->text().toInt());
    accept();
}

void TFormNachschlagenFehlzeit::ToolButton2Click() { reject(); }

}  // namespace masterdata
