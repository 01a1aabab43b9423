#include "shell/ui/oberflaeche.h"

#include <algorithm>

#include <QProgressDialog>
#include <QGridLayout>
#include <QScrollArea>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <functional>
#include <memory>

#include "core/text.h"
#include "db/fehlertexte.h"
#include "documents/ui/auswertungsseiten.h"
#include "documents/ui/personalberichte.h"
#include "documents/ui/personaldruckmenue.h"
#include "documents/ui/reiterhervorhebung.h"
#include "documents/ui/fensterausgabe.h"
#include "documents/ui/klick.h"
#include "documents/ui/lohnartdiagramm.h"
#include "documents/ui/tformgraf.h"
#include "documents/bescheinigungen.h"
#include "documents/stammlisten.h"
#include "documents/zeitraumlisten.h"
#include "masterdata/firma.h"
#include "masterdata/iban.h"
#include "masterdata/lohnartkatalog.h"
#include "masterdata/umlagebericht.h"
#include "masterdata/verschieben.h"
#include "masterdata/ui/entfernungsgruppe.h"
#include "masterdata/ui/firmenseite.h"
#include "masterdata/ui/formhelfer.h"
#include "masterdata/ui/globalseite.h"
#include "masterdata/ui/kassenseite.h"
#include "masterdata/ui/personallohnarten.h"
#include "masterdata/ui/weiteredaten.h"
#include "payroll/kinderpv.h"
#include "payroll/lohnartexperte_position.h"
#include "payroll/ui/abrechnungsseite.h"
#include "payroll/rechner/ui/tformbav.h"
#include "payroll/rechner/ui/tformkugexperte.h"
#include "payroll/rechner/ui/tformsachbezug.h"
#include "payroll/ui/wochenarbeitszeitseite.h"
#include "onlinezeit/ausweis.h"
#include "onlinezeit/ui/kontoseiten.h"
#include "onlinezeit/ui/tformzeiterfassungdb.h"
#include "platform/http.h"
#include "platform/ipc.h"
#include "shell/ui/tformruvezadezidiraendern.h"
#include "shell/ui/tformtaghinzufuegen.h"
#include "payroll/ui/tformloeschen.h"
#include "payroll/ui/tformonestep.h"
#include "reporting/beitragslisten.h"
#include "reporting/ui/beitragsnachweisseite.h"
#include "reporting/ui/meldungsseite.h"
#include "payments/ui/zahlungsseite.h"
#include "session/abrechnungsmonat.h"
#include "platform/hilfe.h"
#include "platform/pdfexport.h"
#include "platform/elster.h"
#include "platform/secrets.h"
#include "platform/urlopener.h"
#include "shell/backup.h"
#include "shell/companion.h"
#include "shell/hauptfenster.h"
#include "shell/listen_logik.h"
#include "shell/ui/tformlohnsteuerbescheinigungfrage.h"
#include "shell/einstellungen.h"
#include "shell/info.h"
#include "shell/berichtsmail.h"
#include "shell/lohnzetteldienste.h"
#include "shell/ui/tformdatenexport.h"
#include "shell/ui/anlagentabs.h"
#include "shell/shellhelfer.h"
#include "shell/sqlconsole.h"
#include "shell/ui/aussehen.h"
#include "shell/ui/ereignisseite.h"
#include "masterdata/ui/lohnartseiten.h"
#include "shell/ui/hauptformular.h"
#include "shell/ui/hauptmenue.h"
#include "shell/ui/tformkinder.h"
#include "shell/ui/tformnachschlagememo.h"
#include "shell/ui/tformshowmessage.h"
#include "masterdata/personal_pruefungen.h"
#include "masterdata/personalblatt.h"
#include "masterdata/personalliste.h"
#include "masterdata/ui/personalseiten.h"
#include "masterdata/ui/seitendruck.h"
#include "shell/drucken.h"
#include "shell/ui/dokumenttabs.h"
#include "documents/cloudablage.h"
#include "shell/pdfpasswoerter.h"
#include "shell/ui/listen.h"
#include "shell/ui/monatsanzeige.h"
#include "shell/ui/startfolge.h"
#include "shell/ui/feldsuchknoepfe.h"
#include "shell/ui/tformoffeneereignisse.h"
#include "shell/ui/tformarbeitnehmerverschieben.h"
#include "elster/anmeldungsprotokoll.h"
#include "elster/schluesselpin.h"
#include "elster/ui/bescheinigungspanel.h"
#include "elster/ui/tformdlglohnsteueranmeldung.h"
#include "elstam/dokumente.h"
#include "elstam/ui/elstamstart.h"
#include "elstam/ui/sammelgruppe.h"
#include "masterdata/elstam.h"
#include "shell/ui/tformabrechnungsliste.h"
#include "shell/ui/tformbackup.h"
#include "shell/ui/tformrestore.h"
#include "shell/ui/tformfibuexport.h"
#include "shell/ui/tjlabel.h"
#include "shell/ui/tformformularpositionen.h"
#include "shell/ui/tforminformation.h"
#include "shell/ui/tformmemomanager.h"
#include "shell/ui/tformsqlmanager.h"
#include "shell/ui/tformshowmessage.h"
#include "shell/ui/tformverdiensterhebung.h"
#include "shell/ui/terminseite.h"
#include "shell/ui/uebersicht.h"
#include "shell/ui/zeitraumdialog.h"
#include "elster/bescheinigungsablage.h"
#include "shell/ui/verdrahtung_gemeinsam.h"

namespace shell {
namespace {

using documents::Klick;

QString letzteSicherungText(const core::ZidoIni& ini) {
    const auto letzte = letzteDatensicherung(ini.file());
    if (!letzte) return QStringLiteral("Noch keine vollständige Datensicherung vorhanden.");
    return QStringLiteral("Letzte vollständige Datensicherung: ") +
           letzte->toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// The backup's row of the start page: the label "Datensicherung erstellen"
// with its button, the backup folder, and the moment of the last complete
// backup. Above the stretch at the bottom of the page.
void baueSicherungszeile(TForm_Hauptformular_QZ_ZUND& fenster, std::function<void()> anfordern,
                         std::function<void()> ordner) {
    QWidget* start = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetService"));
    auto* spalte = start ? qobject_cast<QVBoxLayout*>(start->layout()) : nullptr;
    if (!spalte) return;
    auto* zeile = new QHBoxLayout;
    auto* label = new TJLabel(QStringLiteral("Datensicherung erstellen"), start);
    label->setObjectName(QStringLiteral("Label314"));
    session::Session& session = fenster.sitzung();
    new Klick(label, [&fenster, &session, anfordern] {
        if (!datensicherungMoeglich(fenster.programmLaeuft(QLatin1String(TitelElsterModul)), session.dialogs())) return;
        anfordern();
    });
    auto* knopf = new QPushButton(QStringLiteral("Backup"), start);
    knopf->setObjectName(QStringLiteral("SpeedButtonDatensicherung"));
    QObject::connect(knopf, &QPushButton::clicked, start, anfordern);
    auto* backupOrdner = new QPushButton(QStringLiteral("Backup Ordner"), start);
    backupOrdner->setObjectName(QStringLiteral("SpeedButtonBackupOrdner"));
    QObject::connect(backupOrdner, &QPushButton::clicked, start, ordner);
    auto* letzte = new QLabel(letzteSicherungText(fenster.ini()), start);
    letzte->setObjectName(QStringLiteral("LabelLetzteDatensicherung"));
    zeile->addWidget(label);
    zeile->addWidget(knopf);
    zeile->addWidget(backupOrdner);
    zeile->addWidget(letzte, 1);
    spalte->insertLayout(spalte->count() - 1, zeile);
}

void InfoNichtMehrAnzeigen(TForm_Hauptformular_QZ_ZUND& fenster) {
    for (int nr = 1; nr <= 5; ++nr)
        if (QLabel* zeile = fenster.infozeile(nr)) zeile->clear();
    fenster.ini().setJa(core::zidoini::zido::updateinfozeigen, false);
    fenster.ini().setJa(core::zidoini::zido::infozeigen2025, false);
}

// The public financial-sanctions search (path /fisalis/ below it).
constexpr core::IniKey kSanktionsliste{"ZIDO", "Sanktionsliste", core::IniForm::Text,
                                       "https://www.finanz-sanktionsliste.de"};

// The employment agency's activity-key search; no address until one is set.
constexpr core::IniKey kTaetigkeitssuche{"ZIDO", "Taetigkeitsschluesselsuche", core::IniForm::Text, nullptr};

// The insurers' reporting portal and the online entry page of sv.net.
// The employment agency's online application for a company number; no built-in value.
constexpr core::IniKey kBetriebsnummernantrag{"ZIDO", "Betriebsnummernantrag", core::IniForm::Text, nullptr};
// The online time-recording service: scheme and host, no built-in value.
constexpr core::IniKey kZeiterfassungsdienst{"ZIDO", "Zeiterfassungsdienst", core::IniForm::Text, nullptr};
// The place of the time-recording window.
constexpr core::IniKey kZeitposLinks{"ZIDO", "zeitpos_links", core::IniForm::Integer, "20"};
constexpr core::IniKey kZeitposOben{"ZIDO", "zeitpos_oben", core::IniForm::Integer, "20"};
constexpr core::IniKey kZeitposWeite{"ZIDO", "zeitpos_weite", core::IniForm::Integer, "1000"};
constexpr core::IniKey kZeitposHoehe{"ZIDO", "zeitpos_hoehe", core::IniForm::Integer, "800"};
// The employment agency's page with the forms to notify, apply for and calculate short-time work.
constexpr core::IniKey kKugFormulare{
    "ZIDO", "KugFormulare", core::IniForm::Text,
    "https://www.arbeitsagentur.de/unternehmen/finanziell/kurzarbeitergeldformen/kurzarbeitergeld-anzeige-antrag-berechnung"};
constexpr core::IniKey kSvNet{"ZIDO", "SvNetOnline", core::IniForm::Text, "https://www.itsg.de/produkte/sv-net/"};

// A prepared report mailed to the current employee as PDF from the folder
// "pdf" (MaileBerichtAlsPDF), with the account of the settings.
void MaileZeitenliste(TForm_Hauptformular_QZ_ZUND& fenster, session::Session& session, platform::report::Report& bericht,
                      const QString& datei, const QString& betreff) {
    LohnzettelUmgebung mail;
    mail.transport = std::make_shared<platform::CurlMailTransport>();
    mail.opener = &fenster.opener();
    mail.fenster = &fenster;
    mail.caFile = fenster.mailZertifikate();
    const auto dienste = LohnzettelDiensteFuer(session, mail);
    Berichtsmail b;
    b.EMailModus = true;
    b.arbeitsordner = session.programmOrdner();
    b.an = session.personal() ? session.personal()->email.value_or(QString()).trimmed() : QString();
    b.exportiere = [&session, &bericht](const QString& ordner, const QString& name) {
        const platform::Result r = ExportiereBerichtFuerMail(session, bericht, ordner, name);
        platform::DruckDialogeWiederAn(bericht);
        return r;
    };
    const QString von = session.mandant() ? session.mandant()->eMail.value_or(QString()).trimmed() : QString();
    // The mail service shows its own failures.
    b.sende = [&dienste, von](const QString& an, const QString& betreff, const QString& pfad) {
        MailErgebnis e;
        e.ausgang = dienste.sendeMail(von, an, betreff, pfad) ? MailAusgang::Gesendet : MailAusgang::Fehler;
        e.gezeigt = true;
        return e;
    };
    MaileBerichtAlsPDF(b, session.dialogs(), datei, betreff);
}

// The contribution statements on the tab "Lohnkonto", with the commands of
// the menu "Beitragsnachweis"; they are disabled while a statement runs.
void baueBeitragsnachweis(TForm_Hauptformular_QZ_ZUND& fenster, Oberflaeche& o) {
    QWidget* lohnkonto = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetLohnkonto"));
    if (!lohnkonto) return;
    session::Session& session = fenster.sitzung();
    auto* seiten = lohnkonto->findChild<QTabWidget*>(QStringLiteral("PageControlLohnkonto"));
    if (!seiten) {
        seiten = new QTabWidget(lohnkonto);
        seiten->setObjectName(QStringLiteral("PageControlLohnkonto"));
        layoutVon(lohnkonto)->addWidget(seiten);
    }
    reporting::ui::SeitenUmgebung u;
    u.zeitraum = angewandterZeitraum(o.zeitraum);
    u.ausgeben = [&fenster, &session](platform::report::Report& bericht) {
        if (const auto r = GibBerichtAus(fenster, bericht); !r.ok()) session.dialogs().warning(r.error);
    };
    u.oeffne = [&fenster](const QString& datei) { fenster.opener().openUrl(QUrl::fromLocalFile(datei)); };
    u.druckeHtml = [](const QString& datei) { return DruckeHtmlDatei(datei); };
    u.oeffnePortal = [&fenster] {
        fenster.opener().openUrl(QUrl(fenster.ini().text(kSvMeldeportal) + QStringLiteral("/de/formulare/bna/index")));
    };
    u.oeffnePortalseite = [&fenster](const QString& pfad) {
        fenster.opener().openUrl(QUrl(fenster.ini().text(kSvMeldeportal) + pfad));
    };
    u.oeffneMerkblatt = [&session] {
        if (session.dienste.oeffneMerkblatt) session.dienste.oeffneMerkblatt(QStringLiteral("/pdf/Merkblatt_Beitragsnachweis_Schaetzen.pdf"));
    };
    u.svnetAdresse = fenster.ini().text(kSvNet);
    u.protokollOeffnen = session.laufzeit.Optionen.BNWProtokollDrucken;
    u.berichtsLauf = berichtsLauf(fenster, session, std::make_shared<documents::Berichtsschalter>());
    u.dialogZeitraum = [zeitraum = o.zeitraum] {
        return std::pair{zeitraum->DateTimePickerVon()->date(), zeitraum->DateTimePickerBis()->date()};
    };
    u.eingabehilfe = fenster.ini().flag(core::zidoini::zido::BNWEingabehilfe);
    u.speichereEingabehilfe = [&fenster](bool an) { fenster.ini().setFlag(core::zidoini::zido::BNWEingabehilfe, an); };
    // A pension scheme among the marked funds gets its notice from the page "Meldungen".
    auto meldungBV = std::make_shared<std::function<void()>>();
    u.meldungBV = [meldungBV] {
        if (*meldungBV) (*meldungBV)();
    };
    const QStringList befehle{QStringLiteral("FrdieausgewhlteKrankenkasse1"), QStringLiteral("FralleKrankenkassen1")};
    u.laufAktiv = [menue = o.menue, befehle](bool aktiv) {
        for (const QString& b : befehle)
            if (QAction* a = menue->eintrag(b)) a->setEnabled(!aktiv);
    };
    auto* seite = new reporting::ui::Beitragsnachweisseite(session, std::move(u), seiten);
    seiten->addTab(seite, QStringLiteral("Beitragsnachweis"));
    // The start page shows the same setting: each box follows a click on the other.
    if (auto* hier = seite->findChild<QCheckBox*>(QStringLiteral("CheckBoxEingabehilfe")))
        if (auto* start = fenster.pageControl()->widget(0)->findChild<QCheckBox*>(QStringLiteral("CheckBoxEingabehilfe"),
                                                                                   Qt::FindDirectChildrenOnly)) {
            QObject::connect(hier, &QCheckBox::clicked, start, &QCheckBox::setChecked);
            QObject::connect(start, &QCheckBox::clicked, hier, &QCheckBox::setChecked);
        }
    // PageControlLohnkontoChange: the fund list is read again each time the page is chosen.
    QObject::connect(seiten, &QTabWidget::currentChanged, seite, [seiten, seite](int) {
        if (seiten->currentWidget() == seite) seite->JLabel49Click();
    });
    auto zeige = [&fenster, seiten, seite, lohnkonto] {
        fenster.pageControl()->setCurrentWidget(lohnkonto);
        seiten->setCurrentWidget(seite);
    };
    o.menue->aktiviere(befehle[0], [zeige, seite] {
        zeige();
        seite->SpeedButton29Click();
    });
    o.menue->aktiviere(befehle[1], [zeige, seite] {
        zeige();
        seite->SpeedButton39Click();
    });
    // The lists of the statement from the menu "Beitragsnachweis".
    const std::pair<const char*, void (reporting::ui::Beitragsnachweisseite::*)()> nachweislisten[] = {
        {"Umlagejournal1", &reporting::ui::Beitragsnachweisseite::JLabel3Click},
        {"Berechnungsgrundlage1", &reporting::ui::Beitragsnachweisseite::SpeedButton25Click},
        {"BundesknappschaftMeldung1", &reporting::ui::Beitragsnachweisseite::JLabel42Click}};
    for (const auto& [name, handler] : nachweislisten)
        o.menue->aktiviere(QLatin1String(name), [zeige, seite, handler = handler] {
            zeige();
            (seite->*handler)();
        });
    o.listen->logik().geaendert = [vorher = std::move(o.listen->logik().geaendert), seite = QPointer(seite)] {
        if (vorher) vorher();
        if (seite) seite->zeigeMandant();
    };

    // The page "Meldungen": the notification form and the notice runs.
    reporting::ui::MeldungsseitenUmgebung m;
    m.meldung = Meldungsausgabe(fenster);
    m.formular.schreibePdf = m.meldung.schreibePdf;
    m.formular.designer = [&fenster] {
        auto* designer = fenster.findChild<QCheckBox*>(QStringLiteral("BerichtDesigner"));
        return designer && designer->isChecked();
    };
    m.formular.sofortDrucken = [&session] { return !session.laufzeit.Vorschau; };
    m.formular.entwerfe = m.formular.druckeSofort = m.formular.zeigeVorschau = [&fenster, &session](platform::report::Report& b) {
        if (const auto r = GibBerichtAus(fenster, b); !r.ok()) session.dialogs().warning(r.error);
    };
    m.formular.oeffnePortal = [&fenster] {
        fenster.opener().openUrl(QUrl(fenster.ini().text(kSvMeldeportal)));
    };
    m.formular.kopiere = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    m.formular.oeffneMerkblatt = [&session](const QString& pfad) {
        if (session.dienste.oeffneMerkblatt) session.dienste.oeffneMerkblatt(pfad);
    };
    m.zeitraumEnde = [zeitraum = o.zeitraum] { return zeitraum->DateTimePickerBis()->date(); };
    Hauptlisten& listen = o.listen->logik();
    m.alleArbeitnehmer = [&listen] {
        QList<qint64> r;
        const Tabelle& abc = listen.abc();
        for (int z = 0; z < static_cast<int>(abc.zeilen.size()); ++z) r << abc.wert(z, QStringLiteral("Personal_Nr")).toLongLong();
        return r;
    };
    m.markierteArbeitnehmer = [ansicht = o.listen] {
        QList<qint64> r;
        if (QTableView* grid = ansicht->grid(QStringLiteral("DBGrid18")); grid && grid->selectionModel())
            for (const QModelIndex& i : grid->selectionModel()->selectedRows())
                r << ansicht->logik().abc().wert(i.row(), QStringLiteral("Personal_Nr")).toLongLong();
        return r;
    };
    m.aktualisiere = [&listen] {
        (void)listen.P_Akt();
        (void)listen.E_Akt();
    };
    // The period lists take the period dialog's period at each run.
    auto listenSchalter = std::make_shared<documents::Berichtsschalter>();
    const reporting::Zeitraumabfrage zeitraum = angewandterZeitraum(o.zeitraum);
    auto liste = [lauf = berichtsLauf(fenster, session, listenSchalter), zeitraum](auto drucke) {
        return [lauf, zeitraum, drucke](const reporting::Listenauswahl& a) {
            lauf([&](documents::Berichtsumgebung& u) { drucke(u, zeitraum, a); });
        };
    };
    m.entgeltlisteBG = liste([](documents::Berichtsumgebung& u, const reporting::Zeitraumabfrage& z,
                                const reporting::Listenauswahl& a) { reporting::DruckeEntgeltlisteBG(u, z, a); });
    m.wintergeldliste = liste([](documents::Berichtsumgebung& u, const reporting::Zeitraumabfrage& z,
                                 const reporting::Listenauswahl&) { reporting::DruckeWintergeldliste(u, z); });
    m.meldungBV = [lauf = berichtsLauf(fenster, session, listenSchalter), zeitraum](const reporting::Listenauswahl& a) {
        bool ausgegeben = false;
        lauf([&](documents::Berichtsumgebung& u) { ausgegeben = reporting::DruckeMeldungBV(u, zeitraum, a); });
        return ausgegeben;
    };
    m.insolvenzgeldumlage = liste([](documents::Berichtsumgebung& u, const reporting::Zeitraumabfrage& z,
                                     const reporting::Listenauswahl& a) { reporting::DruckeInsolvenzgeldumlageliste(u, z, a); });
    m.berichtsLauf = berichtsLauf(fenster, session, listenSchalter);
    m.lohnsteuerAnmeldung = menueBefehl(fenster, "LohnsteuerAnmeldung1");
    m.elstamModul = menueBefehl(fenster, kElstamModulEintrag);
    m.bescheinigungsOrdner = [&fenster] { oeffneProgrammUnterordner(fenster, QStringLiteral("XML")); };
    const auto alleArbeitnehmer = m.alleArbeitnehmer, markierteArbeitnehmer = m.markierteArbeitnehmer;
    auto* meldungen = new reporting::ui::Meldungsseite(session, std::move(m), seiten);
    // The annual wage-tax certificate of the current employee.
    elster::ui::BescheinigungsUmgebung b{session, fenster.ini(), zeitraum,
                                         [&fenster](const QString& datei) { return fenster.opener().openUrl(QUrl::fromLocalFile(datei)); },
                                         [](const QString& datei) { return DruckeHtmlDatei(datei); }};
    // The runs for the transmission program Telvar and its start.
    {
        QString ohneElster;
        b.eric = std::shared_ptr<platform::ElsterClient>(
            platform::elsterClientFuer(fenster.ini().file(), session.installation().programFolder(), &ohneElster));
        b.schluesselPin = [&fenster, &session]() -> QByteArray {
            QString fehler;
            const auto box = platform::SecretBox::open(platform::SecretBox::keyFileFor(session.installation()), &fehler);
            return box ? elster::schluesselPinsZumOeffnen(fenster.ini(), *box).value(0) : QByteArray();
        };
        b.fragen.grund = [&fenster] {
            TFormLohnsteuerbescheinigungFrage frage(&fenster);
            if (frage.exec() != QDialog::Accepted) return elster::Neuanlagegrund::Abbruch;
            return frage.ItemIndex() == 0 ? elster::Neuanlagegrund::Korrektur : elster::Neuanlagegrund::Storno;
        };
        b.fragen.stornoBestaetigen = [&session] { return elster::FrageStornoBestaetigen(session.dialogs()); };
        b.oeffneTelvar = [&session] {
            ProgrammUmgebung p{.dialogs = session.dialogs(), .programmOrdner = session.installation().programFolder()};
            p.isRunning = [ordner = p.programmOrdner](const QString& titel) { return programmLaeuftNachVorne(titel, ordner); };
            (void)starteTelvar(p, session.log(), session.laufzeit.Optionen.ElsterAdmin);
        };
        b.liste = alleArbeitnehmer;
        b.markiert = markierteArbeitnehmer;
        b.elstamEintrag = [&session] {
            (void)masterdata::UebernimmElstamAusStamm(session.lohn(), session.mandantenNr(), session.personalNr(),
                                                      session.heute());
        };
        b.bestaetigungsVorlage = [&fenster, &session, eric = b.eric] {
            const auto* test = fenster.findChild<QCheckBox*>(QStringLiteral("CheckBoxTestfall"));
            const elstam::Vorlagenwerte werte{fenster.ini().text(platform::elsterini::HerstellerID),
                                              elstam::LadeLieferant(session.lohn()),
                                              elstam::EricVersionsnummer(eric->EricVersion().text),
                                              elstam::ElstamVerfahren::aus(fenster.ini())};
            if (QString fehler; !elstam::SchreibeBestaetigungVorlage(session.installation().programFolder(), werte,
                                                                      test && test->isChecked(), &fehler))
                session.dialogs().error(fehler);
        };
        b.berichtsLauf = berichtsLauf(fenster, session, listenSchalter);
        b.starteTelvar = [&session] {
            ProgrammUmgebung p{.dialogs = session.dialogs(), .programmOrdner = session.installation().programFolder()};
            if (programmLaeuft(QString::fromLatin1(TitelTelvar), p.programmOrdner)) return;
            p.isRunning = [ordner = p.programmOrdner](const QString& titel) { return programmLaeuft(titel, ordner); };
            (void)starteTelvar(p, session.log(), session.laufzeit.Optionen.ElsterAdmin);
        };
        b.starteSchluesselprogramm = [&session] {
            ProgrammUmgebung p{.dialogs = session.dialogs(), .programmOrdner = session.installation().programFolder()};
            const bool da = QFileInfo(programmDatei(p.programmOrdner, QStringLiteral("Penthar.exe"))).isFile();
            // A start that fails is told there; the run ends all the same, the key is made first.
            (void)startePenthar(p, PentharAnlass::Bescheinigung);
            return da;
        };
    }
    meldungen->setzeBescheinigungspanel(new elster::ui::Bescheinigungspanel(std::move(b), meldungen));
    seiten->addTab(meldungen, QStringLiteral("Meldungen"));
    *meldungBV = [meldungen = QPointer(meldungen)] {
        if (meldungen) meldungen->Label374Click();
    };
}

// The external time recording's export file: chosen in the folder of the one
// set, stored in Datei_Ini.ZE_Pfad. A failed write is told, as the next
// payroll would read the former file.
void waehleZeiterfassungsdatei(session::Session& session) {
    QString ordner = session.programmOrdner();
    QSqlQuery q(session.lohn());
    if (q.exec(QStringLiteral("SELECT ZE_Pfad FROM Datei_Ini LIMIT 1")) && q.next()) {
        const QFileInfo bisher(q.value(0).toString());
        if (!q.value(0).toString().isEmpty() && bisher.absoluteDir().exists()) ordner = bisher.absolutePath();
    }
    q.finish();
    const auto datei = session.dialogs().chooseOpenFile(QStringLiteral("Zeiterfassungsdatei wählen"), ordner,
                                                        QStringLiteral("Textdatei|*.TXT;*.txt"));
    if (datei) {
        const QString fehler = schreibeSpalten(session.lohn(), QStringLiteral("Datei_Ini"), {QStringLiteral("ZE_Pfad")}, {*datei});
        if (!fehler.isEmpty())
            session.dialogs().error(QStringLiteral("Die Zeiterfassungsdatei konnte nicht gespeichert werden: ") + fehler);
    }
    session.DBImage2Exit();
}

// "Finanz-Sanktionsliste": the current employee in the public search, after the user agreed.
void zeigeSanktionsliste(TForm_Hauptformular_QZ_ZUND& fenster) {
    auto* seiten = fenster.findChild<masterdata::PersonalSeiten*>();
    if (!seiten || !seiten->gueltigkeit()) return;
    const masterdata::PersonalZeile& p = *seiten->gueltigkeit();
    const QString vorname = p.text(QStringLiteral("Vorname")), nachname = p.text(QStringLiteral("Nachname"));
    const QUrl adresse = masterdata::SanktionslistenSuche(
        fenster.ini().text(kSanktionsliste), vorname, nachname,
        p.datum(QStringLiteral("Geburtsdatum")).value_or(QDate()).toString(QStringLiteral("dd.MM.yyyy")));
    if (!adresse.isValid()) return;
    if (fenster.sitzung().dialogs().confirm(masterdata::SanktionslistenFrage(adresse, vorname, nachname)))
        fenster.opener().openUrl(adresse);
}


// The employee's weekly schedule below the fields of the page "weitere Daten",
// beside its results AverageArbeitszeit and ArbeitstageProWoche (a page of its
// own does not fit the row of tabs at 1366 pixels); it follows the employee.
void baueWochenarbeitszeit(TForm_Hauptformular_QZ_ZUND& fenster, masterdata::PersonalSeiten& seiten,
                           Hauptlisten& logik) {
    payroll::WochenarbeitszeitUmgebung u;
    u.personalUngespeichert = [&seiten] { return seiten.hatAenderungen(); };
    u.speicherePersonal = [&seiten] { return seiten.speichere(); };
    u.personalNeuLaden = [&seiten] { seiten.ladeAktuell(); };
    u.waehleWochentage = [&fenster]() -> std::optional<payroll::NeueWochentage> {
        TFormTagHinzufuegen dialog(&fenster);
        if (dialog.exec() != mrOk) return std::nullopt;
        payroll::NeueWochentage wahl;
        for (int i = 0; i < 7; ++i)
            if (dialog.Tag(i)->isChecked()) wahl.tage.push_back(i + 1);
        wahl.von = dialog.MaskEditVon()->text();
        wahl.bis = dialog.MaskEditBis()->text();
        return wahl;
    };
    u.ruvezadezidirAendern = [&fenster] {
        session::Session& s = fenster.sitzung();
        if (!s.personal()) return;
        TFormRuvezadezidirAendern dialog(s.lohn(), s.dialogs(), s.log(), &fenster);
        dialog.setArbeitnehmer({s.personalNr(), s.mandantenNr(), s.personal()->Ruvezadezidir.value_or(QString()),
                                s.personal()->BetriebsnummerGTS.value_or(QString()), 0});
        dialog.exec();
    };
    QTabWidget* reiter = seiten.PageControl2();
    auto* flaeche = reiter->findChild<QScrollArea*>(QStringLiteral("TabSheet18"));
    auto* gitter = flaeche && flaeche->widget() ? qobject_cast<QGridLayout*>(flaeche->widget()->layout()) : nullptr;
    if (!gitter) return;
    auto* plan = new payroll::Wochenarbeitszeitseite(fenster.sitzung(), std::move(u), flaeche->widget());
    gitter->addWidget(plan, 38, 0, 1, 4);
    QObject::connect(reiter, &QTabWidget::currentChanged, plan, [reiter, flaeche, plan](int) {
        if (reiter->currentWidget() == flaeche) plan->aktualisiere();
    });
    logik.geaendert = [vorher = std::move(logik.geaendert), plan = QPointer(plan)] {
        if (vorher) vorher();
        if (plan) plan->aktualisiere();
    };
}

// The employee pages below the employee list of the tab "Personal": they follow
// the employee the lists make current, save before the tab is left, and bring
// the lists up to date after an employee was created, changed or deleted.

void baueMitarbeiterseiten(TForm_Hauptformular_QZ_ZUND& fenster, HauptlistenAnsicht& listen) {
    QWidget* tab = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetPersonal"));
    if (!tab) return;
    // The fields above, the lists of the employee below; the clerk moves the line between them.
    auto* teiler = new QSplitter(Qt::Vertical, tab);
    teiler->setObjectName(QStringLiteral("SplitterPersonal"));
    teiler->setChildrenCollapsible(false);
    auto* seiten = new masterdata::PersonalSeiten(fenster.sitzung(), teiler);
    teiler->addWidget(seiten);
    static_cast<QBoxLayout*>(layoutVon(tab))->addWidget(teiler, 1);
    Hauptlisten& logik = listen.logik();
    lege(&fenster, listen, "DBGridKinder", "PanelKinder");
    masterdata::PersonalDienste dienste;
    dienste.kinderAktualisieren = [&logik] { logik.Kinder_Akt(); };
    dienste.kindDialog = [&fenster]() -> std::optional<masterdata::KindEingabe> {
        TFormKinder dialog(fenster.sitzung().dialogs(), &fenster);
        if (dialog.exec() != mrOk) return std::nullopt;
        return masterdata::KindEingabe{dialog.DatePickerKinder()->date(), dialog.Bezeichnung()->text(),
                                       dialog.EditAnlage()->text()};
    };
    dienste.oeffneProgrammDatei = [&fenster](const QString& datei) {
        OeffneProgrammDatei(ShellUmgebung{fenster.opener(), fenster.sitzung().dialogs(),
                                          fenster.sitzung().installation().programFolder()},
                            datei);
    };
    dienste.sanktionsliste = [&fenster] { zeigeSanktionsliste(fenster); };
    // "Firmenausweis": the card of the menu "Drucken › Listen und Blätter › Blätter › Ausweis".
    dienste.firmenausweis = menueBefehl(fenster, "Ausweis1");
    dienste.hilfe = [](int thema) { platform::zeigeHilfe(thema); };
    dienste.memoDialog = memoDialog(fenster);
    dienste.zeigeNachricht = [&fenster](const QString& text) {
        TFormShowMessage nachricht(fenster.sitzung().dialogs(), &fenster);
        nachricht.MyMessage()->setPlainText(text);
        nachricht.exec();
    };
    // Without an address in the settings the click says so.
    dienste.taetigkeitssuche = [&fenster] {
        const QUrl suche(fenster.ini().text(kTaetigkeitssuche).trimmed());
        if (suche.scheme() != QLatin1String("https") && suche.scheme() != QLatin1String("http")) {
            fenster.sitzung().dialogs().information(
                QStringLiteral("Die Adresse dieser Seite ist in den Einstellungen nicht eingetragen."));
            return;
        }
        fenster.opener().openUrl(suche);
    };
    // The ELStAM registration commands, with "Testfall" of the start page.
    auto meldungsUmgebung = [&fenster] { return elstamMeldungsUmgebung(fenster); };
    dienste.elstamAnmeldung = [meldungsUmgebung] { (void)elstam::ui::ElstamAnmeldungErstellen(meldungsUmgebung()); };
    dienste.elstamAbmeldung = [meldungsUmgebung](const QDate& datum) {
        (void)elstam::ui::ElstamAbmeldungErstellen(meldungsUmgebung(), datum);
    };
    dienste.ruvezadezidirSuchen = ruvezadezidirStarter(fenster.sitzung());
    dienste.uebergabeLesen = uebergabeLeser(fenster.sitzung());
    dienste.elstamModul = menueBefehl(fenster, kElstamModulEintrag);
    dienste.elstamDrucken = menueBefehl(fenster, "Personalblatt1");
    seiten->setzeDienste(std::move(dienste));
    // The children list and the remaining-leave notice of the employee.
    new documents::Personalberichte(
        seiten->PageControl2(), {berichtsLauf(fenster, fenster.sitzung(), std::make_shared<documents::Berichtsschalter>())});
    // The sheet's print menu; the certificate panel is found when the entry is chosen.
    // "Drucken" prints only: the normal run would queue a document and start the sender.
    new documents::PersonalDruckmenue(
        tab, {.arbeitnehmerAuswaehlen = [&listen] { listen.Arbeitnehmerauswaehlen(); },
              .lauf = berichtsLauf(fenster, fenster.sitzung(), std::make_shared<documents::Berichtsschalter>()),
              .lohnsteuerbescheinigung = [&fenster] {
                  if (auto* p = fenster.findChild<elster::ui::Bescheinigungspanel*>(QStringLiteral("PanelLohnsteuerbescheinigung")))
                      p->Label437Click();
              }});
    // The commuting distance below the fields of the tax page.
    if (auto* steuer = seiten->findChild<QScrollArea*>(QStringLiteral("TabSheetLohnsteuerdaten")))
        if (auto* raster = qobject_cast<QGridLayout*>(steuer->widget()->layout())) {
            auto* entfernung = new masterdata::ui::EntfernungsGruppe(fenster.sitzung(), fenster.ini(), fenster.http(),
                                                                     fenster.opener(), steuer->widget());
            const int zeile = raster->rowCount();
            for (int r = 0; r < zeile; ++r) raster->setRowStretch(r, 0);
            raster->addWidget(entfernung, zeile, 0, 1, 4);
            raster->setRowStretch(zeile + 1, 1);
            entfernung->entfernungGeaendert = [seiten = QPointer(seiten)] {
                if (seiten) seiten->folgeSitzung();
            };
        }
    logik.geaendert = [vorher = std::move(logik.geaendert), seiten = QPointer(seiten)] {
        if (vorher) vorher();
        if (seiten) seiten->folgeSitzung();
    };
    // The employee shown in panel 2 of the status bar, the employee's fund in panel 1.
    seiten->nameAngezeigt = [&fenster](const QString& name) {
        if (auto* panel = fenster.statusBar()->findChild<QLabel*>(QStringLiteral("StatusBar1Panel2"))) panel->setText(name);
    };
    seiten->kasseAngezeigt = [&fenster](const QString& kasse) {
        if (auto* panel = fenster.statusBar()->findChild<QLabel*>(QStringLiteral("StatusBar1Panel1"))) panel->setText(kasse);
    };
    // The employee's name label, also on the pages "Abrechnung" (beside the tabs of
    // PageControll, where it takes no height from the page) and "Lohnkonto" (on top).
    std::vector<QPointer<QLabel>> namenskopien;
    auto namenslabel = [&namenskopien](QWidget* parent, const char* name) {
        auto* label = new QLabel(parent);
        label->setObjectName(QLatin1String(name));
        QFont fett = label->font();
        fett.setBold(true);
        label->setFont(fett);
        label->setContentsMargins(8, 0, 8, 0);
        namenskopien.emplace_back(label);
        return label;
    };
    if (auto* pageControll = fenster.pageControl()->findChild<QTabWidget*>(QStringLiteral("PageControll")))
        pageControll->setCornerWidget(namenslabel(pageControll, "LabePersonalNameAnzeigeAbrechnung"), Qt::TopRightCorner);
    if (auto* lohnkonto = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetLohnkonto")))
        static_cast<QBoxLayout*>(layoutVon(lohnkonto))->insertWidget(0, namenslabel(lohnkonto, "LabePersonalNameAnzeigeLohnkonto"));
    seiten->titelAngezeigt = [namenskopien](const QString& text) {
        for (const auto& label : namenskopien)
            if (label) label->setText(text);
    };
    baueWochenarbeitszeit(fenster, *seiten, logik);
    seiten->personalGeaendert = [&logik, &session = fenster.sitzung()](qint64 personalNr) {
        logik.LadeABC(logik.abcAnzeige, session.mandantenNr());
        const int zeile = SucheZeile(logik.abc(), QStringLiteral("Personal_Nr"), QString::number(personalNr));
        if (zeile >= 0) logik.abc().aktuell = zeile;
        logik.PersonalSchritt();
    };
    fenster.registriereVorTabwechsel([seiten = QPointer(seiten)] { return !seiten || seiten->vorTabwechsel(); });
    // A click in the validity list shows that validity, found by its exact key; a double click its first page.
    if (QTableView* gueltigkeiten = listen.grid(QStringLiteral("DBGrid23"))) {
        QObject::connect(gueltigkeiten, &QTableView::clicked, seiten, [seiten, &logik](const QModelIndex& index) {
            const Tabelle& p = logik.pliste;
            seiten->zeigeGueltigkeit({p.wert(index.row(), QStringLiteral("Mandanten_Nr")).toLongLong(),
                                      p.wert(index.row(), QStringLiteral("Personal_Nr")).toLongLong(),
                                      p.wert(index.row(), QStringLiteral("DatumZeit"))});
        });
        QObject::connect(gueltigkeiten, &QTableView::doubleClicked, seiten,
                         [seiten] { seiten->PageControl2()->setCurrentIndex(0); });
    }
}

}  // namespace

// "Daten Wiederherstellung..." (hidden, Ctrl+W): TFormRestore, made when
// opened; after a restore that replaced files the program ends. Nothing in
// read-only mode.
static void baueDatenWiederherstellung(TForm_Hauptformular_QZ_ZUND& fenster, Hauptmenue& menue) {
    session::Session& session = fenster.sitzung();
    const QString name = QStringLiteral("DatenWiederherstellung1");
    const auto wiederherstellen = [&fenster, &session] {
        if (session.laufzeit.NurLesezugriff) return;
        const QString programmOrdner = session.installation().programFolder();
        RestoreUmgebung u{.dialogs = session.dialogs(),
                          .programmOrdner = programmOrdner,
                          .datenbankordner = QDir(fenster.ini().datenbankordner()).absolutePath(),
                          .laeuft = [programmOrdner](const QString& titel) {
                              return platform::programRunning(platform::programSocketName(titel, programmOrdner));
                          }};
        int ergebnis = mrCancel;
        {
            TFormRestore dialog(std::move(u), &fenster);
            ergebnis = dialog.exec();
        }
        session.DBImage2Exit();
        if (ergebnis == mrOk) fenster.close();
    };
    menue.aktiviere(name, wiederherstellen);
    // The entry is hidden, and a hidden entry's shortcut does not fire.
    if (QAction* aktion = menue.eintrag(name)) {
        auto* kurz = new QShortcut(aktion->shortcut(), &fenster);
        kurz->setObjectName(QStringLiteral("KuerzelDatenWiederherstellung"));
        QObject::connect(kurz, &QShortcut::activated, &fenster, wiederherstellen);
    }
}

Oberflaeche BaueOberflaeche(TForm_Hauptformular_QZ_ZUND& fenster) {
    session::Session& session = fenster.sitzung();
    Oberflaeche o;
    o.listen = new HauptlistenAnsicht(session, &fenster);
    o.zeitraum = new TFormDlgAbrechnungsZeitraum(session, &fenster);
    o.zeitraum->FormCreate();
    auto* panel7 = new Uebersichtspanel(session, *o.listen, *o.zeitraum, fenster.linkesPanel());
    // The period pickers in the date part Panel39 at the top of the left panel,
    // the choosers below it down to the panel's bottom.
    QWidget* panel35 = fenster.linkesPanel()->findChild<QWidget*>(QStringLiteral("Panel35"));
    QWidget* panel39 = fenster.linkesPanel()->findChild<QWidget*>(QStringLiteral("Panel39"));
    if (panel39) layoutVon(panel39)->addWidget(panel7->datumsteil());
    static_cast<QBoxLayout*>(layoutVon(panel35 ? panel35 : fenster.linkesPanel()))->addWidget(panel7, 1);
    o.monat = new MonatsAnzeige(fenster, o.listen, [panel7] { panel7->zeigeZeitraum(); });
    QObject::connect(panel7, &Uebersichtspanel::schliessenAngefordert, &fenster,
                     [&fenster] { fenster.linkesPanel()->setFixedWidth(1); });
    QObject::connect(o.zeitraum, &TFormDlgAbrechnungsZeitraum::zeitraumGeaendert, &fenster,
                     [&fenster, &session, monat = o.monat] {
                         // the panel where the main window shows the working month
                         if (auto* panel = fenster.statusBar()->findChild<QLabel*>(QStringLiteral("StatusBar1Panel3")))
                             panel->setText(session.statusMonat);
                         monat->zeigeAn();
                     });
    // The reminders of a new month open leaflets of the maker's site; only a
    // web address is handed on, and a failure to open one is not reported.
    if (!session.dienste.oeffneMerkblatt)
        session.dienste.oeffneMerkblatt = [&fenster](const QString& pfad) {
            const QUrl adresse(merkblattUrl(fenster.ini(), pfad));
            if (adresse.scheme() == QLatin1String("https") || adresse.scheme() == QLatin1String("http"))
                fenster.opener().openUrl(adresse);
        };
    // A new month names the official figures the program still lacks for it.
    if (!session.dienste.fehlendeJahreswerte) session.dienste.fehlendeJahreswerte = payroll::FehlendeJahreswerteText;
    // Another company brings its own working month.
    o.listen->logik().geaendert = [vorher = std::move(o.listen->logik().geaendert), monat = QPointer(o.monat)] {
        if (vorher) vorher();
        if (monat) monat->mandantGeaendert();
    };

    lege(&fenster, *o.listen, "DBGrid12", "Panel54");
    // The company list beside the selected company's validities.
    if (auto* panel42 = fenster.findChild<QWidget*>(QStringLiteral("Panel42")))
        if (QTableView* gueltigkeiten = o.listen->grid(QStringLiteral("DBGrid22"))) {
            auto* nebeneinander = new QHBoxLayout;
            nebeneinander->addWidget(o.listen->firmenUebersicht(), 1);
            nebeneinander->addWidget(gueltigkeiten, 1);
            static_cast<QBoxLayout*>(layoutVon(panel42))->addLayout(nebeneinander, 1);
        }
    lege(&fenster, *o.listen, "DBGrid23", "Panel58");
    // The caption of the validity list says what a double click does.
    if (auto* panel58 = fenster.findChild<QWidget*>(QStringLiteral("Panel58")))
        if (auto* spalte = qobject_cast<QBoxLayout*>(layoutVon(panel58))) {
            auto* titel = new QLabel(
                QStringLiteral("Gültigkeit per Doppelklick anklicken, die bearbeitet oder angeschaut werden soll:"), panel58);
            titel->setObjectName(QStringLiteral("LabelGueltigkeitDoppelklick"));
            titel->setWordWrap(true);  // the panel has the width the clerk gave it
            // "Aktualisieren" beside the caption: the validity list read again.
            auto* kopf = new QHBoxLayout;
            kopf->addWidget(titel, 1);
            auto* aktualisieren = new QToolButton(panel58);
            aktualisieren->setObjectName(QStringLiteral("Label315"));
            aktualisieren->setText(QStringLiteral("Aktualisieren"));
            aktualisieren->setToolTip(QStringLiteral("Aktualisieren"));
            QObject::connect(aktualisieren, &QToolButton::clicked, panel58,
                             [listen = QPointer(o.listen)] {
                                 if (listen) listen->logik().P_Aktuallisieren();
                             });
            kopf->addWidget(aktualisieren, 0, Qt::AlignTop);
            spalte->insertLayout(0, kopf);
            spalte->setContentsMargins(0, 2, 0, 2);
            spalte->setSpacing(2);
            // Three validities at a glance, more by scrolling; the height below goes to the fields and lists.
            if (QTableView* gueltigkeiten = o.listen->grid(QStringLiteral("DBGrid23")))
                gueltigkeiten->setMaximumHeight(gueltigkeiten->horizontalHeader()->height() +
                                                3 * gueltigkeiten->verticalHeader()->defaultSectionSize() +
                                                2 * gueltigkeiten->frameWidth() + 2);
        }
    baueMitarbeiterseiten(fenster, *o.listen);
    lege(&fenster, *o.listen, "DBGridAbrechnungen", "Panel5");
    // The company's sub-pages and the fund page of the master data; they follow
    // the chooser's company, and a company made or deleted there reloads it.
    // The company the sub-pages show (-1: none yet).
    auto firmaGezeigt = std::make_shared<qint64>(-1);
    if (auto* pageControl4 = fenster.findChild<QTabWidget*>(QStringLiteral("PageControl4"))) {
        auto* firmen = new masterdata::ui::FirmenSeite(session, pageControl4);
        o.firmen = firmen;
        firmen->memoDialog = memoDialog(fenster);
        firmen->ruvezadezidirSuchen = ruvezadezidirStarter(session);
        firmen->uebergabeLesen = uebergabeLeser(session);
        // "MandantIn löschen" with all employees and payrolls, in the group " Abrechnungsmonat " of the overview.
        if (auto* gruppe = fenster.findChild<QWidget*>(QStringLiteral("GroupBoxAbrechnungsmonat")))
            if (auto* raster = qobject_cast<QGridLayout*>(gruppe->layout())) {
                auto* loeschen = new QPushButton(QStringLiteral("MandantIn löschen"), gruppe);
                loeschen->setObjectName(QStringLiteral("Label598"));
                loeschen->setToolTip(QStringLiteral("MandantIn mit allen ArbeitnehmerInnen und Abrechnungen löschen"));
                raster->addWidget(loeschen, 1, 5);
                QObject::connect(loeschen, &QPushButton::clicked, firmen, &masterdata::ui::FirmenSeite::Label598Click);
            }
        firmen->oeffneElstamModul = menueBefehl(fenster, kElstamModulEintrag);
        // The ELStAM messages for all employees of the company, on its tab "Steuer".
        if (auto* steuer = pageControl4->findChild<QWidget*>(QStringLiteral("TabSheetMandantSteuer")))
            if (auto* spalte = qobject_cast<QBoxLayout*>(steuer->layout()))
                spalte->insertWidget(1, new elstam::ui::Sammelgruppe(
                                            session,
                                            {[&fenster](elstam::ui::Sammelmeldung art, const QDate& datum) {
                                                 return elstam::ui::ElstamSammelmeldungErstellen(
                                                     elstamMeldungsUmgebung(fenster), art, datum);
                                             },
                                             menueBefehl(fenster, kElstamModulEintrag)},
                                            steuer));
        firmen->oeffnePortal = [&fenster] {
            fenster.opener().openUrl(QUrl(fenster.ini().text(kSvMeldeportal) + QStringLiteral("/de/formulare/dua/index")));
        };
        firmen->oeffneBetriebsnummernantrag = [&fenster, &session] {
            const QUrl adresse(fenster.ini().text(kBetriebsnummernantrag).trimmed());
            if (adresse.scheme() == QLatin1String("https") || adresse.scheme() == QLatin1String("http"))
                fenster.opener().openUrl(adresse);
            else
                session.dialogs().information(QStringLiteral("Die Adresse für den Antrag auf eine Betriebsnummer ist in "
                                                             "den Einstellungen nicht eingetragen."));
        };
        firmen->firmenGeaendert = [listen = o.listen](qint64 mandant) {
            Hauptlisten& l = listen->logik();
            l.LadeFirmen();
            const int zeile = SucheZeile(l.firmen, QStringLiteral("Mandanten_Nr"), QString::number(mandant));
            if (zeile >= 0) l.FirmaGewaehlt(zeile);
        };
        o.listen->logik().geaendert = [vorher = std::move(o.listen->logik().geaendert), firmen = QPointer(firmen),
                                       &session, gezeigt = firmaGezeigt]() mutable {
            if (vorher) vorher();
            if (firmen && session.mandantenNr() != *gezeigt) {
                // The minutes on the company left go to its counter; the new one's start is kept.
                if (*gezeigt > 0 && session.laufzeit.MausBewegt) {
                    const QDateTime jetzt = QDateTime::currentDateTime();
                    if (const auto r = masterdata::ZaehleArbeitszeit(session, *gezeigt, session.laufzeit.SitzungsBeginn, jetzt);
                        !r)
                        session.dialogs().error(r.fehler());
                    session.laufzeit.SitzungsBeginn = jetzt;
                }
                *gezeigt = session.mandantenNr();
                (void)masterdata::MerkeArbeitsbeginn(session, *gezeigt);
                firmen->zeigeMandant();
            }
        };
        fenster.registriereVorTabwechsel([firmen = QPointer(firmen)] { return !firmen || firmen->SpeichereWennGeaendert(); });
        // A click in the validity list shows that validity, a double click the sub-page "MandantIn" with it.
        if (QTableView* gueltigkeiten = o.listen->grid(QStringLiteral("DBGrid22"))) {
            QObject::connect(gueltigkeiten, &QTableView::clicked, firmen, [firmen, listen = o.listen](const QModelIndex& i) {
                firmen->DBGrid22CellClick(listen->logik().mliste.wert(i.row(), QStringLiteral("MandantenKey")).toString());
            });
            QObject::connect(gueltigkeiten, &QTableView::doubleClicked, firmen, [firmen, pageControl4] {
                pageControl4->setCurrentWidget(firmen->TabSheetMandantDaten());
            });
        }
        // A payroll that lacks the levy assignment leads to its page.
        session.dienste.zeigeUmlagezuordnung = [&fenster, pageControl4 = QPointer(pageControl4)] {
            if (!pageControl4) return;
            if (auto* firma = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetMandant")))
                fenster.pageControl()->setCurrentWidget(firma);
            if (auto* kassen = pageControl4->findChild<QWidget*>(QStringLiteral("TabSheetKassen")))
                pageControl4->setCurrentWidget(kassen);
        };
    }
    if (auto* kk = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetKrankenkasse"))) {
        auto* kassen = new masterdata::ui::KassenSeite(session, kk);
        o.kassen = kassen;
        kassen->kasseGewaehlt = [listen = o.listen] { listen->logik().KListeAktualisieren(); };
        kassen->memoDialog = memoDialog(fenster);
        if (o.firmen) kassen->umlagenFestlegen = [firmen = QPointer(o.firmen)](qint64 kasse) {
            if (firmen) firmen->UmlagenFestlegen(kasse);
        };
        kassen->zeigeRechengroessen = [&fenster] {
            QWidget* weitere = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetWeitereDaten"));
            if (!weitere) return;
            fenster.pageControl()->setCurrentWidget(weitere);
            auto* innen = fenster.seite<QTabWidget>(QStringLiteral("PageControlWeitereDaten"));
            if (QWidget* rechen = innen ? innen->findChild<QWidget*>(QStringLiteral("TabSheet24")) : nullptr)
                innen->setCurrentWidget(rechen);
        };
        kassen->ladeListe();
        kassen->zeigeKasse();
        // A click in the fund's validity list shows that rate row, a double click the sub-page "Krankenkasse".
        if (QTableView* gueltigkeiten = o.listen->grid(QStringLiteral("DBGrid12"))) {
            QObject::connect(gueltigkeiten, &QTableView::clicked, kassen, [kassen, listen = o.listen](const QModelIndex& i) {
                kassen->DBGrid12CellClick(listen->logik().kliste.wert(i.row(), QStringLiteral("KrankenkassenKey")).toString());
            });
            QObject::connect(gueltigkeiten, &QTableView::doubleClicked, kassen, [kassen] { kassen->DBGrid12DblClick(); });
        }
        fenster.registriereVorTabwechsel([kassen = QPointer(kassen)] { return !kassen || kassen->SpeichereWennGeaendert(); });
    }
    if (auto* global = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetGlobal")))
        (new masterdata::ui::GlobalSeite(session, fenster.ini(), global))->zeige();
    // "Termine" is built at its first use: its list is not read nor laid out before the window shows.
    if (auto* termine = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetTermine")))
        fenster.baueBeiBedarf(termine, [&session, termine] {
            // Made while its tab is chosen, it shows at once.
            (new TerminSeite(session, termine))->show();
        });
    // The employee page's own pages; so far the logbook "Ereignisse".
    if (auto* personal = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetPersonal"))) {
        auto* seiten = new QTabWidget(personal);
        seiten->setObjectName(QStringLiteral("PageControl2"));
        if (auto* teiler = personal->findChild<QSplitter*>(QStringLiteral("SplitterPersonal"))) {
            // Two thirds for the fields; a change of the window's height goes to them.
            teiler->addWidget(seiten);
            teiler->setStretchFactor(0, 1);
            teiler->setStretchFactor(1, 0);
            teiler->setSizes({2, 1});
        } else {
            layoutVon(personal)->addWidget(seiten);
        }
        auto* ereignisse = new QWidget(seiten);
        ereignisse->setObjectName(QStringLiteral("TabSheetEreigniss"));
        seiten->addTab(ereignisse, QStringLiteral("Ereignisse"));
        auto* ereignisseite = new EreignisSeite(session, o.listen->logik(),
                                                masterdata::ui::scrollbarerInhalt(ereignisse, "ScrollBoxEreignisse"));
        ereignisseite->meldung = Meldungsausgabe(fenster);
        // The windows of the open events, the start's long-lived ones, shown without waiting.
        auto zeige = [](QWidget* liste) {
            liste->show();
            liste->raise();
            liste->activateWindow();
        };
        ereignisseite->setzeOffeneEreignisse(
            [&fenster, zeige] { zeige(Formulare::von(fenster).offeneEreignisse()); },
            [&fenster, zeige] { zeige(Formulare::von(fenster).offeneEreignisseMandant()); });
        // Showing the page reloads the list.
        QObject::connect(seiten, &QTabWidget::currentChanged, ereignisse, [seiten, ereignisse, listen = o.listen] {
            if (seiten->currentWidget() == ereignisse) listen->logik().E_Akt();
        });
    }

    // The employee's standing wage types; the catalogue on "Weitere Daten" is built at its first use (below).
    masterdata::LegeLohnartSeitenAn(session, fenster.pageControl());
    // The short-time work and company-pension assistants live with the payroll run;
    // their buttons sit on the wage-type page.
    if (auto* seite = fenster.findChild<masterdata::PersonalLohnartenSeite*>()) {
        // "Personalblatt" and "Personalblatt mit Lohnarten" print as the menu's "Personalstamm mit Lohnarten".
        seite->setzePersonalblatt(menueBefehl(fenster, "PersonalstammmitLohnarten1"));
        // The list follows the employee chosen in the main window's lists.
        if (o.listen) {
            Hauptlisten& logik = o.listen->logik();
            logik.geaendert = [vorher = std::move(logik.geaendert), seite = QPointer(seite)] {
                if (vorher) vorher();
                if (seite) seite->folgePersonal();
            };
        }
        auto verbinde = [&session, seite](const char* name, const QString& hinweis, auto handler) {
            auto* b = seite->findChild<QPushButton*>(QString::fromLatin1(name));
            if (!b) return;
            b->setEnabled(!session.laufzeit.NurLesezugriff);
            b->setToolTip(hinweis);
            QObject::connect(b, &QPushButton::clicked, seite, [&session, seite, handler] {
                handler(session, seite, seite->zeigeDialog);
                seite->Personal_Lohnarten_Akt();
            });
        };
        verbinde("LabelKugExperte", QStringLiteral("Experte für zusammengesetzte Lohnarten"),
                 [&fenster](session::Session& s, QWidget* w, const auto& z) {
                     const QString adresse = fenster.ini().text(kKugFormulare).trimmed();
                     payroll::rechner::SpeedButton169Click(
                         s, w, z,
                         adresse.isEmpty() ? std::function<void()>{}
                                           : [&fenster, adresse] { fenster.opener().openUrl(QUrl(adresse)); });
                 });
        seite->rechner = [&session, seite](int item) {
            return payroll::rechner::SachbezugRechner(item, session.arbeitsdatum().date().year(), session.dialogs(), seite,
                                                      seite->zeigeDialog, [&session](const QString& pfad) {
                                                          if (session.dienste.oeffneMerkblatt) session.dienste.oeffneMerkblatt(pfad);
                                                      });
        };
        verbinde("Label517", QStringLiteral("betriebliche Altersversorgung - bAV"),
                 [](session::Session& s, QWidget* w, const auto& z) { (void)payroll::rechner::Label517Click(s, w, z); });
    }

    platform::UrlOpener& opener = fenster.opener();
    const QString programmOrdner = session.installation().programFolder();
    ProgrammUmgebung programme{.dialogs = session.dialogs(), .programmOrdner = programmOrdner};
    programme.isRunning = [programmOrdner](const QString& titel) {
        return programmLaeuftNachVorne(titel, programmOrdner);
    };
    programme.ordnerOeffnen = [&opener](const QString& ordner) {
        return opener.openUrl(QUrl::fromLocalFile(QFileInfo(ordner).absoluteFilePath()));
    };
    programme.ZeigeFehlergrund = [&session](const QString& nummerOderText) {
        db::ZeigeFehlergrund(session.abfragen(), session.dialogs(), nummerOderText);
    };
    auto* umgebungen = new Umgebungen(&fenster, std::move(programme));
    umgebungen->info = {.programmDatei = QCoreApplication::applicationFilePath(),
                        .programmVersion = session.laufzeit.ProgrammVersion,
                        .datenbankOrdner = QDir::cleanPath(QDir(fenster.ini().datenbankordner()).absolutePath()) +
                                           QLatin1Char('/'),
                        .programmOrdner = programmOrdner,
                        .partnerAusgabe = session.laufzeit.PartnerAusgabe,
                        // The report engine is built with the program.
                        .berichtVersion = QStringLiteral("Zido Berichte ") +
                                          ProgrammVersionText(QCoreApplication::applicationFilePath()),
                        .dezimaltrenner = QLocale().decimalPoint(),
                        .sqliteVersion = SqliteVersion()};
    o.menue = new Hauptmenue({.fenster = &fenster,
                              .session = &session,
                              .zeitraum = o.zeitraum,
                              .PageControlHaupt = fenster.pageControl(),
                              .Panel7 = fenster.linkesPanel(),
                              .listen = o.listen,
                              .opener = &opener,
                              .info = &umgebungen->info,
                              .programme = &umgebungen->programme});

    // The start page's update buttons start the two updaters.
    if (auto* zido = fenster.findChild<QPushButton*>(QStringLiteral("UpdateButtonZido")))
        QObject::connect(zido, &QPushButton::clicked, &fenster, [&fenster, &session, umgebungen] {
            fenster.pageControl()->setCurrentIndex(0);
            starteDravik(umgebungen->programme);
            session.DBImage2Exit();
        });
    if (auto* saetze = fenster.findChild<QPushButton*>(QStringLiteral("UpdateButtonZusatzbeitrag")))
        QObject::connect(saetze, &QPushButton::clicked, &fenster, [&session, umgebungen] {
            starteQendra(umgebungen->programme, session.laufzeit.KeineSicherungBeimBeenden);
            session.DBImage2Exit();
        });
    // The notices about the contribution rates start their updater.
    for (int nr : {1, 2, 3, 5})
        if (QLabel* info = fenster.infozeile(nr))
            new Klick(info, [&session, umgebungen] {
                starteQendra(umgebungen->programme, session.laufzeit.KeineSicherungBeimBeenden);
                session.DBImage2Exit();
            });
    // The due appointments lead to their tab; a double click on "Update" opens the settings.
    QWidget* startseite = fenster.pageControl()->widget(0);
    if (auto* termin = startseite->findChild<QLabel*>(QStringLiteral("LabelTermin"), Qt::FindDirectChildrenOnly))
        new Klick(termin, [&fenster] {
            if (auto* termine = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetTermine")))
                fenster.pageControl()->setCurrentWidget(termine);
        });
    if (auto* update = startseite->findChild<QLabel*>(QStringLiteral("LabelUpdateInfo"), Qt::FindDirectChildrenOnly))
        new documents::Doppelklick(update, [menue = o.menue] {
            if (QAction* einstellungen = menue->eintrag(QStringLiteral("Einstellungen1"))) einstellungen->trigger();
        });

    // "eTIN berechnen" beside the employee's eTIN on the tax page: the outside
    // calculator, brought to the front when it runs.
    // The button shares the cell of the field's caption, which is wider than
    // both, so the page keeps its width.
    if (auto* etin = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("Feld_eTIN")))
        if (auto* titel = qobject_cast<QWidget*>(etin->property("label").value<QObject*>()))
            if (auto* raster = qobject_cast<QGridLayout*>(etin->parentWidget()->layout())) {
                int zeile = 0, spalte = 0, hoch = 0, breit = 0;
                raster->getItemPosition(raster->indexOf(titel), &zeile, &spalte, &hoch, &breit);
                auto* zelle = new QWidget(etin->parentWidget());
                zelle->setObjectName(QStringLiteral("PanelEtin"));
                auto* reihe = new QHBoxLayout(zelle);
                reihe->setContentsMargins(0, 0, 0, 0);
                raster->removeWidget(titel);
                titel->setParent(zelle);
                reihe->addWidget(titel);
                auto* rechnen = new QPushButton(QStringLiteral("eTIN berechnen"), zelle);
                rechnen->setObjectName(QStringLiteral("ButtonEtinBerechnen"));
                rechnen->setToolTip(QStringLiteral("eTIN (ab 2023 nicht mehr zu verwenden )"));
                reihe->addWidget(rechnen);
                reihe->addStretch();
                raster->addWidget(zelle, zeile, spalte);
                QObject::connect(rechnen, &QPushButton::clicked, &fenster, [&session, umgebungen] {
                    (void)starteEtin(umgebungen->programme);
                    session.DBImage2Exit();
                });
            }

    // "Betriebsnummer suchen" on the fund page and in the new-fund dialog: the menu's company-number program.
    if (o.kassen)
        o.kassen->betriebsnummernsuche = [aktion = QPointer(o.menue->eintrag(QStringLiteral("Betriebsnummerdateianzeigen1")))] {
            if (aktion) aktion->trigger();
        };

    // "Interne Datensicherung...": one dialog for the run; after "Backup jetzt
    // starten" the close makes the backup.
    auto* formBackup = new TFormBackup(&fenster);
    o.backup = formBackup;
    auto anfordern = [&fenster, &session, formBackup] {
        if (formBackup->exec() != mrOk) return;
        session.laufzeit.SicherungAngefordert = true;
        fenster.close();
    };
    o.menue->aktiviere(QStringLiteral("InterneDatensicherung1"), anfordern);
    baueSicherungszeile(fenster, anfordern, [menue = o.menue] {
        if (QAction* backupOrdner = menue->eintrag(QStringLiteral("BackupOrdner1"))) backupOrdner->trigger();
    });
    baueDatenWiederherstellung(fenster, *o.menue);
    o.menue->aktiviere(QStringLiteral("Einstellungen1"), [&fenster, &session] {
        QString fehler;
        const auto secrets = platform::SecretBox::open(platform::SecretBox::keyFileFor(session.installation()), &fehler);
        if (!secrets) {
            session.dialogs().error(fehler);
            return;
        }
        auto* berichtDesigner = fenster.findChild<QCheckBox*>(QStringLiteral("BerichtDesigner"));
        Programmzustand zustand{.optionen = session.laufzeit.Optionen,
                                .vorschau = session.laufzeit.Vorschau,
                                .ereignisseAbfragen = session.laufzeit.EreignisAbfragen,
                                .berichtDesigner = berichtDesigner && berichtDesigner->isChecked(),
                                .stil = fenster.ini().text(core::zidoini::zido::style)};
        bool wartung = false;
        {
            TFormFormularPositionen dialog(fenster.ini(), session.lohn(), *secrets, session.dialogs(), zustand, &fenster);
            // Read-only mode changes no password: the button stays disabled.
            if (!session.laufzeit.NurLesezugriff) dialog.setPasswortAendern([&fenster] { fenster.Pawortndern1Click(); });
            QObject::connect(&dialog, &TFormFormularPositionen::neustartNoetig, &dialog, [&wartung] { wartung = true; });
            dialog.setStartseiteZeigen([&fenster] {
                if (QWidget* start = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetService")))
                    fenster.pageControl()->setCurrentWidget(start);
            });
            dialog.exec();
        }
        // The maintenance ends the program; the dialog and its connection handle are gone by now.
        if (wartung) {
            fenster.DatenbankWartungUndEnde();
            return;
        }
        // Saving takes effect without a restart.
        session.laufzeit.Optionen = zustand.optionen;
        session.laufzeit.Vorschau = zustand.vorschau;
        session.laufzeit.EreignisAbfragen = zustand.ereignisseAbfragen;
        if (berichtDesigner) berichtDesigner->setChecked(zustand.berichtDesigner);
        session.DBImage2Exit();
    });
    // The payroll page: its tabs in PageControll; a new payroll asks for the
    // period in the period dialog, preset to the working month.
    // The payout list of the evaluations, made once the Lohnkonto pages are built.
    auto auszahlungsliste = std::make_shared<std::function<void()>>();
    // The list of employees without a payroll, the evaluation page's, for the payroll list.
    auto ohneAbrechnung = std::make_shared<std::function<void()>>();
    // The GKV month list of the journal on "Lohnkonto", also offered on the payroll page.
    auto gkvMonatsliste = std::make_shared<std::function<void()>>();
    if (auto* pageControll = fenster.findChild<QTabWidget*>(QStringLiteral("PageControll"))) {
        payroll::AbrechnungsseiteUmgebung u;
        u.listeNeu = [listen = QPointer(o.listen)] {
            if (listen) listen->logik().A_Akt();
        };
        u.auszahlungsliste = [auszahlungsliste] {
            if (*auszahlungsliste) (*auszahlungsliste)();
        };
        u.ohneAbrechnung = [ohneAbrechnung] {
            if (*ohneAbrechnung) (*ohneAbrechnung)();
        };
        u.gkvMonatsliste = [gkvMonatsliste] {
            if (*gkvMonatsliste) (*gkvMonatsliste)();
        };
        // A new payroll of September 2022 offers the energy-allowance certificate.
        u.energiepauschaleBescheinigung = [lauf = berichtsLauf(fenster, session, std::make_shared<documents::Berichtsschalter>())] {
            lauf(&documents::Label602Click);
        };
        // A refused new payroll leads to the page that mends it.
        u.zeigeStammseite = [&fenster, &session](payroll::Stammseite seite) {
            if (seite == payroll::Stammseite::Umlagesaetze) {
                if (session.dienste.zeigeUmlagezuordnung) session.dienste.zeigeUmlagezuordnung();
                return;
            }
            auto* personal = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetPersonal"));
            auto* seiten = fenster.findChild<masterdata::PersonalSeiten*>();
            if (!personal || !seiten) return;
            fenster.pageControl()->setCurrentWidget(personal);
            const QString reiter = seite == payroll::Stammseite::Lohnsteuer ? QStringLiteral("TabSheetLohnsteuerdaten")
                                                                            : QStringLiteral("TabSheetMiniJob");
            if (QWidget* w = seiten->PageControl2()->findChild<QWidget*>(reiter)) seiten->PageControl2()->setCurrentWidget(w);
        };
        u.zeigeProtokoll = [&fenster, &session](const QString& text) {
            TFormShowMessage form(session.dialogs(), &fenster);
            form.MyMessage()->setPlainText(text);
            form.exec();
        };
        u.waehleZeitraum = [&session, zeitraum = o.zeitraum]() -> std::optional<std::pair<QDate, QDate>> {
            const session::Vorgabemonat vorgabe = session::VorgabeArbeitsmonat(session);
            const QDate erster(session.ArbeitsJahr > 0 ? session.ArbeitsJahr : vorgabe.jahr,
                               session.ArbeitsMonat > 0 ? session.ArbeitsMonat : vorgabe.monat, 1);
            zeitraum->setzeDaten(QDateTime(erster, QTime(0, 0)), QDateTime(erster.addMonths(1).addDays(-1), QTime(0, 0)));
            zeitraum->BitBtn1Click();
            if (zeitraum->exec() != mrOk) return std::nullopt;
            return std::pair{zeitraum->DateTimePickerVon()->date(), zeitraum->DateTimePickerBis()->date()};
        };
        // The wage-type expert's dialog of the employee's wage types; on the
        // positions only the items with preset positions can be chosen.
        u.waehleLohnartExperte = [&fenster]() -> std::optional<int> {
            masterdata::TFormLAE dialog(&fenster);
            for (QAbstractButton* b : dialog.gruppe()->buttons())
                if (dialog.gruppe()->id(b) > payroll::kLetzteExpertenPosition) b->setEnabled(false);
            if (dialog.exec() != QDialog::Accepted || dialog.auswahl() < 0) return std::nullopt;
            return dialog.auswahl();
        };
        // The correction run's list of payrolls, confirmed in TFormAbrechnungsListe.
        u.bestaetigeKorrekturliste = [&fenster](const QString& kopf, const std::vector<payroll::Aufrollposten>& liste) {
            std::unique_ptr<TFormAbrechnungsListe> eigener;
            TFormAbrechnungsListe* dialog = Formulare::von(fenster).FormAbrechnungsListe;
            if (!dialog) dialog = (eigener = std::make_unique<TFormAbrechnungsListe>(&fenster)).get();
            QStandardItemModel modell;
            modell.setHorizontalHeaderLabels({QStringLiteral("Abr. Nr."), QStringLiteral("Monat"), QStringLiteral("Jahr"),
                                              QStringLiteral("Art"), QStringLiteral("Von"), QStringLiteral("Bis")});
            for (const auto& p : liste)
                modell.appendRow({new QStandardItem(QString::number(p.Abrechnungs_Nr)),
                                  new QStandardItem(QString::number(p.Monat)), new QStandardItem(QString::number(p.Jahr)),
                                  new QStandardItem(p.Art), new QStandardItem(p.Von), new QStandardItem(p.Bis)});
            // The run over a fund's payrolls names company and employee of each.
            if (std::any_of(liste.begin(), liste.end(), [](const auto& p) { return p.Mandanten_Nr != 0; })) {
                QList<QStandardItem*> firma, name;
                for (const auto& p : liste) {
                    firma << new QStandardItem(QString::number(p.Mandanten_Nr));
                    name << new QStandardItem(p.Name);
                }
                modell.insertColumn(0, firma);
                modell.insertColumn(1, name);
                modell.setHorizontalHeaderItem(0, new QStandardItem(QStringLiteral("Firma")));
                modell.setHorizontalHeaderItem(1, new QStandardItem(QStringLiteral("ArbeitnehmerIn")));
            }
            dialog->setModel(&modell);
            // The header names the employee for this run only; the dialog is shared.
            QLabel* kopfzeile = dialog->findChild<QLabel*>(QStringLiteral("Label1"));
            const QString vorher = kopfzeile ? kopfzeile->text() : QString();
            if (kopfzeile) kopfzeile->setText(kopf);
            const bool ok = dialog->exec() == mrOk;
            dialog->setModel(nullptr);
            if (kopfzeile) kopfzeile->setText(vorher);
            return ok;
        };
        // "LA Einfügen": the wage-type lookup, which only chooses; the page inserts.
        u.waehleLohnart = [&fenster, &session]() -> std::optional<std::pair<qint64, QString>> {
            masterdata::TFormNachschlagenLohnarten dialog(session, masterdata::TFormNachschlagenLohnarten::Ziel::Auswahl,
                                                          &fenster);
            dialog.exec();
            if (!dialog.gewaehlt()) return std::nullopt;
            return std::pair{dialog.gewaehlt()->nr, dialog.gewaehlt()->bezeichnung};
        };
        // The payslip prints, previews, writes and mails through the window's services.
        LohnzettelUmgebung lohnzettel;
        lohnzettel.transport = std::make_shared<platform::CurlMailTransport>();
        lohnzettel.opener = &fenster.opener();
        lohnzettel.fenster = &fenster;
        u.befehle.lohnzettel = LohnzettelDiensteFuer(session, lohnzettel);
        u.befehle.waehleArbeitnehmer = [listen = QPointer(o.listen)] {
            if (listen) listen->Arbeitnehmerauswaehlen();
        };
        u.befehle.inCloud = [lauf = berichtsLauf(fenster, session, std::make_shared<documents::Berichtsschalter>())](
                                const std::function<bool()>& druck) {
            lauf([&](documents::Berichtsumgebung& b) {
                (void)documents::LegeDokumentInCloud(b, documents::Clouddokument::Abrechnung,
                                                     [&](documents::Berichtsumgebung&) { return druck(); });
            });
        };
        u.befehle.berichtDesigner = [&fenster] {
            const auto* c = fenster.findChild<QCheckBox*>(QStringLiteral("BerichtDesigner"));
            return c && c->isChecked();
        };
        u.memoManager = [&fenster, &session](bool uebernahme) {
            return MemoManagerAusfuehren(session.lohn(), session.dialogs(), uebernahme, &fenster);
        };
        // The side panel's tab "Lohnarten": every wage type, a double click inserts it as a position.
        auto* lohnarten = new QTableWidget(0, 2);
        lohnarten->setObjectName(QStringLiteral("DBGridPlus3"));
        lohnarten->setHorizontalHeaderLabels({QStringLiteral("Lohnart Nr"), QStringLiteral("Bezeichnung")});
        lohnarten->setToolTip(QStringLiteral("per Doppelklick in die Abrechnung übernehmen"));
        lohnarten->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lohnarten->setSelectionBehavior(QAbstractItemView::SelectRows);
        lohnarten->setSelectionMode(QAbstractItemView::SingleSelection);
        lohnarten->verticalHeader()->hide();
        lohnarten->horizontalHeader()->setStretchLastSection(true);
        if (auto* seitenpanel = fenster.findChild<QTabWidget*>(QStringLiteral("PageControlUebersicht"))) {
            lohnarten->setParent(seitenpanel);
            seitenpanel->setTabVisible(seitenpanel->addTab(lohnarten, QStringLiteral("Lohnarten")), false);
            u.lohnartenliste = [seitenpanel, lohnarten, &session](bool zeigen) {
                const int reiter = seitenpanel->indexOf(lohnarten);
                if (!zeigen) {
                    seitenpanel->setTabVisible(reiter, false);
                    if (QWidget* personal = seitenpanel->findChild<QWidget*>(QStringLiteral("TabSheetPersonalAuswaehlen")))
                        seitenpanel->setCurrentWidget(personal);
                    return;
                }
                // Read again each time, so a wage type added to the catalogue meanwhile is offered.
                if (const auto katalog = masterdata::LeseKatalog(session.lohn(), 0)) {
                    lohnarten->setRowCount(static_cast<int>(katalog->size()));
                    for (int i = 0; i < lohnarten->rowCount(); ++i) {
                        const auto& l = (*katalog)[static_cast<std::size_t>(i)];
                        lohnarten->setItem(i, 0, new QTableWidgetItem(QString::number(l.nr)));
                        lohnarten->setItem(i, 1, new QTableWidgetItem(l.bezeichnung));
                    }
                    lohnarten->resizeColumnToContents(0);
                }
                seitenpanel->setTabVisible(reiter, true);
                seitenpanel->setCurrentIndex(reiter);
            };
        }
        auto* seite = new payroll::Abrechnungsseite(session, pageControll, std::move(u));
        // The page's payrolls and positions follow the employee, company and
        // payroll chosen in the lists at once: a stale grid let the clerk edit
        // the former employee's payroll under the new one's name.
        if (o.listen)
            o.listen->logik().geaendert = [vorher = std::move(o.listen->logik().geaendert), seite = QPointer(seite)] {
                if (vorher) vorher();
                if (seite) seite->A_Akt();
            };
        QObject::connect(lohnarten, &QTableWidget::cellDoubleClicked, seite, [seite, lohnarten](int zeile, int) {
            seite->DBGridPlus3DblClick(lohnarten->item(zeile, 0)->text().toLongLong(), lohnarten->item(zeile, 1)->text());
        });
        // The menu's memo manager offers the take-over while the payroll list is shown.
        o.menue->aktiviere(QStringLiteral("MemoManager1"), [seite] { seite->SpeedButton21Click(); });
        o.menue->aktiviere(QStringLiteral("NeueAbrechnungerstellen1"), [seite] { seite->SpeedButtonNeueAbrechnungClick(); });
        o.menue->aktiviere(QStringLiteral("Abrechnungberechnen1"), [seite] { seite->SpeedButton22Click(); });
        o.menue->aktiviere(QStringLiteral("Urlaubsentgeltberechnen2"), [seite] { seite->Urlaubsentgeltberechnen1Click(); });
        o.menue->aktiviere(QStringLiteral("Mutterschaftsgeldberechnen2"), [seite] { seite->Mutterschaftsgeldberechnen1Click(); });
        o.menue->aktiviere(QStringLiteral("MarkierteAbrechnunglschen1"),
                           [seite] { seite->befehle()->SpeedButtonDeleteAbrechnungClick(); });
        o.menue->aktiviere(QStringLiteral("LetzteAbrechnungvomgewhltenArbeitnehmerIn1"),
                           [seite] { seite->LetzteAbrechnungvomgewhltenArbeitnehmerIn1Click(); });
        o.menue->aktiviere(QStringLiteral("AlleAbrechnungenvomgewhltenMandantenIn1"),
                           [seite] { seite->AlleAbrechnungenvomgewhltenMandantenIn1Click(); });
        // "Abrechnung berechnen", "Markierte Abrechnung löschen" and the
        // holiday-pay and maternity-pay calculators while the payroll page is shown, "Neue Abrechnung
        // erstellen" while its tab "Abrechnungen" is.
        auto freigeben = [&fenster, pageControll, menue = o.menue] {
            QWidget* seiteAbrechnung = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetAbrechnung"));
            const bool aufSeite = fenster.pageControl()->currentWidget() == seiteAbrechnung;
            const bool aufListe =
                aufSeite && pageControll->currentWidget() &&
                pageControll->currentWidget()->objectName() == QLatin1String("TabSheetAbrechnungsNr");
            for (const char* name : {"Abrechnungberechnen1", "MarkierteAbrechnunglschen1", "Urlaubsentgeltberechnen2",
                                     "Mutterschaftsgeldberechnen2"})
                if (QAction* a = menue->eintrag(QLatin1String(name))) a->setEnabled(aufSeite);
            if (QAction* a = menue->eintrag(QStringLiteral("NeueAbrechnungerstellen1"))) a->setEnabled(aufListe);
        };
        QObject::connect(fenster.pageControl(), &QTabWidget::currentChanged, &fenster, freigeben);
        QObject::connect(pageControll, &QTabWidget::currentChanged, &fenster, freigeben);
    }
    // The SQL console, from "Export, Lohnsteuer-Außenprüfung nach DLS, SQL
    // Manager" (Ctrl+D) and the hidden "&Export" > "SQL Manager".
    auto sqlKonsole = [&fenster, &session] {
        // The console lives for the run; closing only hides it.
        TFormSQLManager* konsole = Formulare::von(fenster).sqlManager();
        SqlManagerUmgebung umgebung = sqlManagerUmgebung(fenster.ini());
        umgebung.opener = &fenster.opener();
        umgebung.SQLManagerAngezeigt = &session.laufzeit.SQLManagerAngezeigt;
        konsole->setzeUmgebung(umgebung);
        konsole->setzePruefung(&session);
        konsole->show();
        konsole->raise();
        konsole->activateWindow();
    };
    o.menue->aktiviere(QStringLiteral("SQLManager1"), sqlKonsole);
    o.menue->aktiviere(QStringLiteral("SQLAbfrageManager1"), sqlKonsole);
    o.menue->aktiviere(QStringLiteral("Pawortndern1"), [&fenster] { fenster.Pawortndern1Click(); });
    // "Info nicht mehr anzeigen.": the notices go, and stay away at the next starts.
    if (QLabel* erledigt = fenster.infozeile(4))
        new Klick(erledigt, [&fenster] { InfoNichtMehrAnzeigen(fenster); });
    // The partner edition leaves out the maker's own services.
    if (session.laufzeit.PartnerAusgabe)
        for (const char* name : {"ExterneDatensicherungbzwWiederherstellung1", "Arbeitszeugnis1", "FragenundAntworten1",
                                 "FragenundAntworten2", "SQLAbfrageManager1"})
            if (QAction* eintrag = o.menue->eintrag(QLatin1String(name))) eintrag->setVisible(false);
    // "Listen" > "&Lohnarten": the wage-type list, as the catalogue's "Liste drucken".
    o.menue->aktiviere(QStringLiteral("Lohnarten1"), [&fenster] {
        if (auto* katalog = fenster.seite<masterdata::WeitereDatenSeite>()) katalog->Lohnarten2Click();
    });
    // "Firma anzeigen" > "Alle nicht unterdrückten Datensätze" and "Alle unterdrückten Datensätze".
    o.menue->aktiviere(QStringLiteral("AllenichtunterdrcktenDatenstze1"),
                       [listen = o.listen] { listen->logik().ZeigeNichtUnterdrueckteFirmen(); });
    o.menue->aktiviere(QStringLiteral("AlleunterdrcktenDatenstze1"),
                       [listen = o.listen] { listen->logik().ZeigeUnterdrueckteFirmen(); });
    // "Firma anzeigen" > "Alle auf nicht unterdrückt ändern".
    o.menue->aktiviere(QStringLiteral("Alleaufnichtunterdrcktndern1"), [&session, listen = o.listen] {
        if (const auto r = masterdata::AlleFirmenAktiv(session); !r) session.dialogs().information(r.fehler());
        listen->logik().LadeFirmen();
    });
    // "Bankverbindungen aus StarMoney importieren": the salary accounts of the
    // current company's employees; rejected lines are listed at the end.
    o.menue->aktiviere(QStringLiteral("BankverbindungenausStarMoneyimportieren1"), [&session, listen = o.listen] {
        const auto datei = session.dialogs().chooseOpenFile(QStringLiteral("Importdatei aus Startmoney wählen"),
                                                            session.programmOrdner(),
                                                            QStringLiteral("Text Dateien (*.txt *.TXT)"));
        if (!datei) return;
        // A long export takes its time: progress, and a way out of it.
        QProgressDialog fortschritt(QStringLiteral("Die Importdatei wird gelesen..."), QStringLiteral("Abbrechen"), 0, 100);
        fortschritt.setWindowTitle(QStringLiteral("Bankverbindungen importieren"));
        fortschritt.setWindowModality(Qt::ApplicationModal);
        fortschritt.setMinimumDuration(500);
        const auto r = masterdata::ImportiereIbans(session, session.mandantenNr(), *datei, [&fortschritt](int prozent) {
            fortschritt.setValue(prozent);
            return !fortschritt.wasCanceled();
        });
        fortschritt.reset();
        constexpr int kHoechstens = 50;
        if (!r) {
            session.dialogs().information(r.fehler());
        } else if (!r->abgelehnt.isEmpty()) {
            QString liste = r->abgelehnt.mid(0, kHoechstens).join(QLatin1Char('\n'));
            if (r->abgelehnt.size() > kHoechstens)
                liste += QStringLiteral("\n… und %1 weitere Zeilen").arg(r->abgelehnt.size() - kHoechstens);
            session.dialogs().information(QStringLiteral("Diese Zeilen wurden nicht übernommen:\n") + liste);
        }
        if (r && r->abgebrochen)
            session.dialogs().information(QStringLiteral("Der Import wurde abgebrochen. Bis dahin wurden %1 "
                                                         "Bankverbindungen eingetragen.")
                                              .arg(r->eingetragen));
        session.DBImage2Exit();
        listen->logik().P_Aktuallisieren();
    });
    // "ArbeitnehmerIn zu neuem MandantIn verschieben/kopieren": the current
    // employee with payrolls (A), or all employees without payrolls (B).
    o.menue->aktiviere(QStringLiteral("ArbeitnehmerInzuneuemMandantInverschiebenkopieren1"),
                       [&fenster, &session, listen = o.listen] {
        // The dialog made at start; one of its own when the start made none.
        std::unique_ptr<TFormArbeitnehmerVerschieben> eigener;
        TFormArbeitnehmerVerschieben* dialog = Formulare::von(fenster).FormArbeitnehmerVerschieben;
        if (!dialog) dialog = (eigener = std::make_unique<TFormArbeitnehmerVerschieben>(&fenster)).get();
        const qint64 mandant = session.mandantenNr();
        if (mandant == 0) return;
        QStandardItemModel firmen;
        firmen.setHorizontalHeaderLabels({QStringLiteral("Mandanten_Nr"), QStringLiteral("Name")});
        for (const auto& f : masterdata::Zielfirmen(session, mandant))
            firmen.appendRow({new QStandardItem(QString::number(f.Mandanten_Nr)), new QStandardItem(f.Firmen_Name1)});
        dialog->setModel(&firmen);
        dialog->EditNeueMandantenNummer()->clear();
        dialog->EditNeueMandantenNummer2()->clear();
        const auto& p = session.personal();
        dialog->zeigeNamen(session.mandant() ? session.mandant()->Firmen_Name1.value_or(QString()) : QString(),
                           p ? p->Nachname.value_or(QString()) : QString());
        dialog->setWindowTitle(p ? p->Vorname.value_or(QString()) + QLatin1Char(' ') + p->Nachname.value_or(QString()) +
                                       QLatin1Char(' ') + QString::number(session.personalNr())
                                 : QStringLiteral("Arbeitnehmer verschieben / kopieren"));
        const int ergebnis = dialog->exec();
        dialog->setModel(nullptr);
        const qint64 ziel = dialog->EditNeueMandantenNummer()->text().toLongLong();
        if (ziel == 0 || (ergebnis != mrOk && ergebnis != mrYes)) return;
        if (ergebnis == mrOk) {
            if (session.personalNr() == 0) return;
            const auto r = masterdata::VerschiebeArbeitnehmer(session, mandant, session.personalNr(), ziel);
            session.dialogs().information(r ? masterdata::VerschiebenFertigText() : r.fehler());
        } else {
            const auto r = masterdata::KopiereArbeitnehmer(session, mandant, ziel);
            session.dialogs().information(r ? masterdata::VerschiebenFertigText() : r.fehler());
        }
        listen->logik().LadeFirmen();
    });
    // "Vorjahre löschen...": the payrolls of a year past the retention periods,
    // after a backup of today; nothing in read-only mode.
    o.menue->aktiviere(QStringLiteral("Vorjahrelschen1"), [&fenster, &session] {
        if (session.laufzeit.NurLesezugriff) return;
        payroll::TFormLoeschen dialog(session, [&fenster] { return letzteDatensicherung(fenster.ini().file()); },
                                      &fenster);
        dialog.exec();
        session.DBImage2Exit();
    });
    // "Plausibilitätsprüfung Umlageneinstellungen": the report of the current company.
    o.menue->aktiviere(QStringLiteral("PlausibilittsprfungUmlageneinstellungen1"), [&fenster, &session] {
        const QDate tag = session.arbeitsdatum().isValid() ? session.arbeitsdatum().date() : session.heute();
        const QStringList zeilen = masterdata::UmlageEinstellungenZeilen(session, session.mandantenNr(), tag);
        const QString firma = session.mandant() ? session.mandant()->Firmen_Name1.value_or(QString()) : QString();
        platform::report::Report bericht;
        if (const auto r = masterdata::BereiteUmlageberichtVor(bericht, session.installation().templateFolder(), zeilen, firma);
            !r.ok()) {
            session.dialogs().information(r.error);
            return;
        }
        if (const auto r = bericht.showPreview(session.dialogs(), &fenster); !r.ok()) session.dialogs().information(r.error);
    });
    // The employee deletion of the edit menu and of the employee menu.
    auto loeschen = [&fenster, &session] {
        QWidget* tab = fenster.pageControl()->currentWidget();
        if (session.laufzeit.NurLesezugriff || !tab || tab->objectName() != QLatin1String("TabSheetPersonal")) return;
        if (auto* seiten = tab->findChild<masterdata::PersonalSeiten*>()) seiten->PersonalstammmitAbrechnungenlschen1Click();
    };
    o.menue->aktiviere(QStringLiteral("Datensatzlschen1"), loeschen);
    // "Personalstamm Bildschirm (8 Seiten)", "Firmenstamm Bildschirm" and "Krankenkassenstamm
    // Bildschirm": the pages as they look on screen, on the default printer.
    const auto druckeBildschirm = [&fenster, &session](const QList<QWidget*>& seiten) {
        if (seiten.isEmpty()) return;
        QPrinter* drucker = nullptr;
        std::unique_ptr<QPrinter> standard;
        QPainter painter;
        if (const QString fehler = BeginneDruck(painter, drucker, standard); !fehler.isEmpty()) {
            session.dialogs().error(fehler);
            return;
        }
        masterdata::DruckeSeiten(painter, *drucker, seiten);
        painter.end();
    };
    o.menue->aktiviere(QStringLiteral("PersonalstammBildschirm8Seiten1"), [&fenster, druckeBildschirm] {
        if (auto* seiten = fenster.findChild<masterdata::PersonalSeiten*>())
            druckeBildschirm(masterdata::PersonalDruckseiten(seiten));
    });
    o.menue->aktiviere(QStringLiteral("FirmenstammBildschirm1"),
                       [&fenster, druckeBildschirm] { druckeBildschirm(masterdata::FirmenDruckseiten(&fenster)); });
    o.menue->aktiviere(QStringLiteral("KrankenkassenstammBildschirm1"),
                       [&fenster, druckeBildschirm] { druckeBildschirm(masterdata::KassenDruckseiten(&fenster)); });
    // "Personalstamm mit Lohnarten": the employee sheet of the validity shown, as preview or at once.
    o.menue->aktiviere(QStringLiteral("PersonalstammmitLohnarten1"), [&fenster, &session] {
        auto* seiten = fenster.findChild<masterdata::PersonalSeiten*>();
        if (!seiten || !seiten->gueltigkeit()) return;
        // Without ELStAM data the sheet would have empty tax lines: the plain sheet instead.
        const auto schluessel = masterdata::GueltigkeitsSchluessel::von(*seiten->gueltigkeit());
        if (!masterdata::HatElstamZeile(session.lohn(), schluessel.Mandanten_Nr, schluessel.Personal_Nr)) {
            menueBefehl(fenster, "Personalblatt1")();
            return;
        }
        platform::report::Report bericht;
        const auto vorbereitet = masterdata::BereitePersonalblattVor(
            session, bericht, masterdata::GueltigkeitsSchluessel::von(*seiten->gueltigkeit()));
        if (!vorbereitet.ok()) {
            session.dialogs().warning(vorbereitet.error);
            return;
        }
        if (const auto r = GibBerichtAus(fenster, bericht); !r.ok()) session.dialogs().warning(r.error);
    });
    // The accounting export of the month of the period start, after its dialog.
    const auto fibuExport = [&fenster, &session] {
        TFormFiBuExport dialog(session.lohn(), session.mandantenNr(), &fenster);
        // Only "weiter" exports; "abbrechen" and the close box do not.
        if (dialog.exec() != mrOk) return;
        payments::FibuExportMitOptionen(session, dialog.ComboBoxExport()->currentText(),
                                        dialog.CheckBoxSollHaben()->isChecked(),
                                        dialog.CheckBoxFirmenanschrift()->isChecked(), &fenster.opener());
        session.DBImage2Exit();
    };
    // The switches by which batch runs steer the report handlers, one set for the window.
    auto berichtsschalter = std::make_shared<documents::Berichtsschalter>();
    // The evaluation pages of "Lohnkonto" (journal, payroll accounts, evaluations,
    // chart) and the print menu's entries, which run the same handlers.
    if (QWidget* lohnkonto = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetLohnkonto"))) {
        documents::Auswertungsdienste d;
        d.session = &session;
        d.lauf = berichtsLauf(fenster, session, berichtsschalter);
        d.fibuExport = fibuExport;
        d.statistikInfo = [&fenster, &session] {
            const QString datei = QDir(session.installation().programFolder()).filePath(QStringLiteral("info_zido_statistik.txt"));
            if (const QString fehler = ZeigeTextdatei(datei, &fenster); !fehler.isEmpty()) session.dialogs().warning(fehler);
        };
        d.zeigeBerater = [&fenster] {
            QTabWidget* haupt = fenster.pageControl();
            auto* firma = haupt->findChild<QWidget*>(QStringLiteral("TabSheetMandant"));
            if (!firma) return;
            haupt->setCurrentWidget(firma);
            // The page "Berater", and each page around it, of the company's page controls.
            QWidget* berater = firma->findChild<QWidget*>(QStringLiteral("TabSheet13"));
            for (QWidget* w = berater; w && w != firma && w->parentWidget(); w = w->parentWidget())
                if (auto* reiter = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()); reiter && reiter->indexOf(w) >= 0)
                    reiter->setCurrentWidget(w);
        };
        d.betriebsangaben = [&fenster] {
            TFormVerdiensterhebung dialog(&fenster);
            dialog.exec();
            QStringList gewaehlt{dialog.ComboBoxTarifbindung()->currentText()};
            for (QComboBox* c : {dialog.ComboBoxFusion(), dialog.ComboBoxKonjunkturKug(), dialog.ComboBoxSaisonKug(),
                                 dialog.ComboBoxStreik(), dialog.ComboBoxSonstige()})
                gewaehlt << c->currentText();
            return gewaehlt;
        };
        d.zeitraumAnwenden = [zeitraum = o.zeitraum] { zeitraum->BitBtn1Click(); };
        d.zeitraum = [&session] { return std::pair{session.zeitraum.von.date(), session.zeitraum.bis.date()}; };
        d.exportiere = gridExport(session, [&fenster]() -> QWidget* { return &fenster; });
        d.sqlManager = sqlKonsole;
        d.uebersicht = [&session] {
            const QDate von = session.zeitraum.von.date();
            bool okJahr = false, okMonat = false;
            const int jahr = session.zeitraumdialog.AbJahrUebersicht.toInt(&okJahr);
            const int monat = session.zeitraumdialog.AbMonatUebersicht.toInt(&okMonat);
            return std::pair{okJahr ? jahr : von.year(), okMonat ? monat : von.month()};
        };
        d.arbeitnehmer = [listen = o.listen] {
            const Tabelle& abc = listen->logik().abc();
            QList<qint64> alle, markiert;
            for (int i = 0; i < int(abc.zeilen.size()); ++i) alle << abc.wert(i, QStringLiteral("Personal_Nr")).toLongLong();
            if (QTableView* grid = listen->grid(QStringLiteral("DBGrid18")); grid && grid->selectionModel())
                for (const QModelIndex& z : grid->selectionModel()->selectedRows())
                    if (z.row() < alle.size()) markiert << alle[z.row()];
            return std::pair{alle, markiert};
        };
        d.grafik = [&session](documents::TFormGraf& dialog) {
            if (auto diagramm = documents::ErstelleLohnartGrafik(session, dialog, &dialog)) diagramm->exec();
        };
        // The payout list "ArbeitnehmerInnen -> Monate -> EUR" of the year, all
        // employees, wage type 99500, as a PDF file.
        *auszahlungsliste = [lauf = d.lauf, &session] {
            lauf([&session](documents::Berichtsumgebung& u) {
                documents::Auswertungsauswahl a;
                a.CheckBoxJahresauswertung = true;
                a.CheckBoxAlleArbeitnehmer = true;
                a.RadioGroupAnteile = 2;
                a.MaskEditAuswahlLohnartenVon = a.MaskEditAuswahlLohnartenBis = QStringLiteral("99500");
                const QDate tag = session.arbeitsdatum().date();
                a.AbJahrUebersicht = tag.isValid() ? tag.year() : session.ArbeitsJahr;
                a.AbMonatUebersicht = tag.isValid() ? tag.month() : session.ArbeitsMonat;
                const bool pdf = u.schalter.PDFModus;
                u.schalter.PDFModus = true;
                documents::SpeedButton3Click(u, a);
                u.schalter.PDFModus = pdf;
            });
        };
        auto* seiten = new documents::Auswertungsseiten(lohnkonto, std::move(d));
        *ohneAbrechnung = [seiten] { seiten->Label384Click(); };
        *gkvMonatsliste = [seiten] { seiten->SpeedButton47Click(); };
        // The October reminder of the month change prints the company's remaining-leave notices.
        session.dienste.druckeResturlaubshinweis = [seiten = QPointer(seiten)](int) {
            if (seiten) seiten->Label46Click();
        };
        // "One&Step": the year-end run and the export of a period over the
        // handlers that exist; the dialog keeps its choices for the whole run.
        o.menue->aktiviere(QStringLiteral("OneStep1"), [&fenster, &session, seiten, schalter = berichtsschalter, listen = o.listen,
                                                        zeitraum = o.zeitraum] {
            auto* dialog = fenster.findChild<payroll::TFormOneStep*>(QStringLiteral("TFormOneStep"));
            if (!dialog) {
                payroll::OneStepUmgebung u;
                u.dienste.lohnkonten = [seiten, schalter](bool, const QString& ordner) {
                    const QString vorher = schalter->LohnkontoOrdner;
                    schalter->LohnkontoOrdner = ordner;
                    seiten->SpeedButton46Click();
                    schalter->LohnkontoOrdner = vorher;
                };
                u.dienste.lohnjournal = [seiten, schalter](bool pdf, const QString& ordner) {
                    const documents::Berichtsschalter vorher = *schalter;
                    schalter->PDFModus = pdf;
                    schalter->OneStepAktiv = !ordner.isEmpty();
                    schalter->OneStepOrdner = ordner;
                    seiten->SpeedButton44Click();
                    *schalter = vorher;
                };
                // The accident-insurance pay list of the period's year, as PDF when the run says so.
                u.dienste.uvListe = [&fenster, &session, schalter, zeitraum](bool pdf) {
                    berichtsLauf(fenster, session, schalter)([&](documents::Berichtsumgebung& b) {
                        const bool vorher = b.schalter.PDFModus;
                        b.schalter.PDFModus = pdf;
                        reporting::DruckeEntgeltlisteBG(b, angewandterZeitraum(zeitraum), reporting::Listenauswahl{});
                        b.schalter.PDFModus = vorher;
                    });
                };
                // The annual notices 50 and 92 of all employees, as PDF files when the run says so.
                u.dienste.svMeldungen = [&fenster](bool pdf) {
                    if (auto* seite = fenster.findChild<reporting::ui::Meldungsseite*>()) seite->SpeedButton151Click(pdf);
                };
                // The accounting evaluation of the whole year.
                u.dienste.fibu = [&fenster, seiten, schalter](bool pdf) {
                    if (auto* jahr = fenster.findChild<QCheckBox*>(QStringLiteral("CheckBoxJahr"))) jahr->setChecked(true);
                    const bool vorher = schalter->PDFModus;
                    schalter->PDFModus = pdf;
                    seiten->SpeedButton17Click();
                    schalter->PDFModus = vorher;
                };
                // The certificates of all employees, as the panel's "-> von allen ArbeitnehmerInnen".
                u.dienste.lohnsteuerbescheinigungen = [&fenster](bool) {
                    if (auto* p = fenster.findChild<elster::ui::Bescheinigungspanel*>(QStringLiteral("PanelLohnsteuerbescheinigung")))
                        p->Label348Click();
                };
                u.dienste.alleMitarbeiter = [listen] { listen->logik().ZeigeAllePersonal(); };
                u.dienste.eubp = [&fenster, &session](const QString& ordner, const QString& jahr) {
                    BetriebspruefungsUmgebung b{.dialogs = session.dialogs(),
                                                .log = session.log(),
                                                .db = session.lohn(),
                                                .programmOrdner = session.installation().programFolder(),
                                                .Mandanten_Nr = QString::number(session.mandantenNr())};
                    b.ordnerZeigen = [&fenster](const QString& o) { fenster.opener().openUrl(QUrl::fromLocalFile(o)); };
                    eubp(b, ordner, jahr);
                };
                u.dienste.zeigeOrdner = [&fenster](const QString& o) { fenster.opener().openUrl(QUrl::fromLocalFile(o)); };
                LohnzettelUmgebung lz;
                lz.transport = std::make_shared<platform::CurlMailTransport>();
                lz.opener = &fenster.opener();
                lz.fenster = &fenster;
                u.dienste.lohnzettel = LohnzettelDiensteFuer(session, lz);
                u.waehleZeitraum = [zeitraum] {
                    zeitraum->exec();
                    return std::pair{zeitraum->DateTimePickerVon()->date(), zeitraum->DateTimePickerBis()->date()};
                };
                dialog = new payroll::TFormOneStep(session, std::move(u), &fenster);
            }
            dialog->exec();
            session.DBImage2Exit();
        });
        o.menue->aktiviere(QStringLiteral("Lohnjournal1"), [seiten] { seiten->SpeedButton44Click(); });
        o.menue->aktiviere(QStringLiteral("FiBuAuswertung1"), [seiten] { seiten->SpeedButton17Click(); });
        // "Listen und Blätter": the master-data sheets and lists.
        const std::pair<const char*, void (*)(documents::Berichtsumgebung&)> blaetter[] = {
            {"Personalblatt1", &documents::Personalblatt1Click},
            {"Firmenblatt1", &documents::Firmenblatt1Click},
            {"Krankenkassenblatt1", &documents::Krankenkassenblatt1Click},
            {"Geburtstagsliste1", &documents::Geburtstagsliste1Click},
            {"Krankenkassenliste1", &documents::Krankenkassenliste1Click},
            {"Kontenrahmen1", &documents::Kontenrahmen1Click},
            {"EinfachePersonalliste1", &documents::EinfachePersonalliste1Click},
            {"Personalliste1", [](documents::Berichtsumgebung& u) { documents::DruckePersonalliste(u, false); }},
            {"PersonallisteNachname1", [](documents::Berichtsumgebung& u) { documents::DruckePersonalliste(u, true); }}};
        for (const auto& [name, handler] : blaetter)
            o.menue->aktiviere(QLatin1String(name),
                               [lauf = berichtsLauf(fenster, session, berichtsschalter), handler = handler] { lauf(handler); });
        // "Arbeitnehmerdatenübertragungsliste" of the employee's logbook page.
        if (auto* liste = fenster.findChild<QPushButton*>(QStringLiteral("SpeedButton176"))) {
            liste->setEnabled(true);
            liste->setToolTip(QStringLiteral("Vom eingestellten Jahr die Liste drucken"));
            QObject::connect(liste, &QPushButton::clicked, liste, [lauf = berichtsLauf(fenster, session, berichtsschalter)] {
                lauf(&documents::DruckeDatenuebertragungsliste);
            });
        }
        o.menue->aktiviere(QStringLiteral("LohnkontofrgewhltenArbeitnehmer1"), [seiten, &session] {
            if (session.personalNr() != 0) seiten->SpeedButton45Click();
        });
        o.menue->aktiviere(QStringLiteral("LohnkontenvonallenArbeitnehmern1"), [seiten] { seiten->SpeedButton46Click(); });
        o.menue->aktiviere(QStringLiteral("ArbeitnehmerInMonate1"), [seiten] { seiten->SpeedButton3Click(); });
        o.menue->aktiviere(QStringLiteral("ArbeitnehmerInLohnartenMonat1"), [seiten] { seiten->SpeedButton34Click(); });
        o.menue->aktiviere(QStringLiteral("LohnartenArbeitnehmerInMonat1"), [seiten] { seiten->SpeedButton35Click(); });
        o.menue->aktiviere(QStringLiteral("ArbeitnehmerInFehltageJahr1"), [seiten] { seiten->SpeedButton16Click(); });
        o.menue->aktiviere(QStringLiteral("ArbeitnehmerInUnterbrechnungszeitenJahr1"), [seiten] { seiten->SpeedButton48Click(); });
        // "Zeiterfassung": the time account (both entries) and the absence and leave overviews.
        o.menue->aktiviere(QStringLiteral("Zeitkonto1"), [seiten] { seiten->SpeedButton9Click(); });
        o.menue->aktiviere(QStringLiteral("Arbeitszeitliste1"), [seiten] { seiten->SpeedButton9Click(); });
        o.menue->aktiviere(QStringLiteral("Fehlzeitenbersicht1"), [seiten] { seiten->Label190Click(); });
        o.menue->aktiviere(QStringLiteral("Urlaubsbersicht1"), [seiten] { seiten->Label191Click(); });
        // The time account's "Drucken" (the month) and "Jahr" on the payroll's time-sheet tab.
        auto* jahr = seiten->TabSheetLohnkontoZeiterfassung()
                         ? seiten->TabSheetLohnkontoZeiterfassung()->findChild<QCheckBox*>(QStringLiteral("CheckBox2"))
                         : nullptr;
        auto* zeitblatt = fenster.findChild<QWidget*>(QStringLiteral("TabSheetArbeitszeiten"));
        for (const bool ganzesJahr : {false, true}) {
            auto* knopf = zeitblatt && jahr ? zeitblatt->findChild<QPushButton*>(ganzesJahr ? QStringLiteral("SpeedButton52")
                                                                                        : QStringLiteral("SpeedButton158"))
                                            : nullptr;
            if (!knopf) continue;
            knopf->setEnabled(true);
            knopf->setToolTip(QStringLiteral("Jahreszeitkonto drucken"));
            QObject::connect(knopf, &QPushButton::clicked, knopf, [seiten, jahr, ganzesJahr] {
                jahr->setChecked(ganzesJahr);
                seiten->ZeitkontoZeitraum = false;
                if (ganzesJahr)
                    seiten->Label195Click();
                else
                    seiten->SpeedButton9Click();
            });
        }
    }
    // "Finanz-Sanktionsliste": the current employee in the public search, after the user agreed.
    o.menue->aktiviere(QStringLiteral("FinanzSanktionsliste1"), [&fenster] { zeigeSanktionsliste(fenster); });
    // "Personal anzeigen" > "Alle nicht unterdrückten Datensätze", "Alle" and
    // "Alle unterdrückten Datensätze": the one entry checked, the employee
    // chooser filtered, the choice kept in Datei_Ini (a failure is ignored).
    for (int level = 1; level <= 3; ++level)
        o.menue->aktiviere(AustrittMenueEintrag(level), [&session, menue = o.menue, listen = o.listen, level] {
            for (int andere = 1; andere <= 3; ++andere)
                if (QAction* eintrag = menue->eintrag(AustrittMenueEintrag(andere))) eintrag->setChecked(andere == level);
            listen->logik().ZeigePersonal(static_cast<Anzeigestufe>(level));
            (void)SpeichereAustrittArbeitnehmerLevel(session.lohn(), level);
        });
    // "Personal anzeigen" > "Alle auf nicht unterdrückt ändern".
    o.menue->aktiviere(QStringLiteral("Alleaufnichtunterdrcktndern2"), [&session, listen = o.listen] {
        if (session.laufzeit.NurLesezugriff) return;
        masterdata::HebeUnterdrueckungAuf(session.lohn(), session.mandantenNr());
        listen->logik().LadeABC(listen->logik().abcAnzeige, session.mandantenNr());
        listen->logik().PersonalSchritt();
    });
    o.menue->aktiviere(QStringLiteral("PersonalstammmitallenAbrechnungenlschen1"), loeschen);
    // "Lohnsteuer-Anmeldung" of the current company; Brastel reports a sent
    // return back to this window.
    o.menue->aktiviere(QStringLiteral("LohnsteuerAnmeldung1"), [&fenster, &session] {
        if (session.mandantenNr() <= 0 || !elster::FirmaBereitFuerAnmeldung(session)) return;
        elster::AnmeldungslaufUmgebung u{session, fenster.ini(), session.programmOrdner(),
                                         programmDatei(session.installation().programFolder(),
                                                       QStringLiteral("Brastel.exe")),
                                         [](const QString& programm, const QString& ordner) {
                                             return startDetached(programm, {}, ordner);
                                         }};
        // The key is checked before the document, as the certificate run does.
        u.schluesselPin = [&fenster, &session]() -> QByteArray {
            QString fehler;
            const auto box = platform::SecretBox::open(platform::SecretBox::keyFileFor(session.installation()), &fehler);
            return box ? elster::schluesselPinsZumOeffnen(fenster.ini(), *box).value(0) : QByteArray();
        };
        const QString land = session.mandant() ? session.mandant()->Bundesland.value_or(QString()) : QString();
        elster::TFormDlgLohnsteuerAnmeldung dialog(std::move(u), session.mandantenNr(), land,
                                                   elster::AnmeldungszeitraumDerFirma(session, session.mandantenNr()),
                                                   &fenster);
        dialog.zeigeBericht = [&fenster](platform::report::Report& bericht) { return GibBerichtAus(fenster, bericht); };
        dialog.schreibePdf = [&session](platform::report::Report& r, const QString& ordner, const QString& datei) {
            const platform::Result ergebnis = ExportiereBerichtAlsPDF(session, r, ordner, datei);
            platform::DruckDialogeWiederAn(r);
            return ergebnis;
        };
        dialog.exec();
        session.DBImage2Exit();
    });
    // The ELStAM module (Ctrl+E) and the folder of the ELSTER protocols.
    o.menue->aktiviere(QLatin1String(kElstamModulEintrag), [&fenster, &session] {
        auto haken = [&fenster](const char* name) {
            const auto* box = fenster.findChild<QCheckBox*>(QLatin1String(name));
            return box && box->isChecked();
        };
        elstam::ui::OeffneElstamModul({session, fenster.ini(), &fenster.opener(), haken("CheckBoxTestfall"),
                                       haken("CheckBoxElsterTest"), &fenster, &fenster.http()});
    });
    o.menue->aktiviere(QStringLiteral("ElsterOrdnermitdenProtokollDateienffnen1"),
                       [&fenster] { oeffneProgrammUnterordner(fenster, QStringLiteral("protokoll")); });
    auto* empfang = new elster::AnmeldungsprotokollEmpfang(session, &fenster);
    if (QString fehler; !empfang->starte(&fehler)) session.log().add(fehler);
    baueBeitragsnachweis(fenster, o);
    // The page "Überweisungen" under "Lohnkonto" with the SEPA writers, and the
    // accounting export of the menu "&Tools".
    if (auto* lohnkonto = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetLohnkonto"))) {
        auto* reiter = lohnkonto->findChild<QTabWidget*>(QStringLiteral("PageControlLohnkonto"));
        if (!reiter) {
            reiter = new QTabWidget(lohnkonto);
            reiter->setObjectName(QStringLiteral("PageControlLohnkonto"));
            layoutVon(lohnkonto)->addWidget(reiter);
        }
        auto* seite = new QWidget(reiter);
        seite->setObjectName(QStringLiteral("TabSheetAuszahlung"));
        auto* zahlung = new payments::Zahlungsseite(
            session,
            {[zeitraum = o.zeitraum] { zeitraum->BitBtn1Click(); }, &fenster.opener(),
             berichtsLauf(fenster, session, berichtsschalter)},
            seite);
        layoutVon(seite)->addWidget(zahlung);
        reiter->addTab(seite, QStringLiteral("Überweisungen"));
        const std::pair<const char*, void (payments::Zahlungsseite::*)()> eintraege[] = {
            {"Gehlter1", &payments::Zahlungsseite::Gehlter1Click},
            {"VWL1", &payments::Zahlungsseite::VWL1Click},
            {"Riester1", &payments::Zahlungsseite::Riester1Click},
            {"Gehalt1", &payments::Zahlungsseite::Gehalt1Click},
            {"VWL2", &payments::Zahlungsseite::VWL2Click},
            {"Riester2", &payments::Zahlungsseite::Riester2Click},
            {"VorschussUeberweisungendrucken1", &payments::Zahlungsseite::SpeedButton37Click},
            {"VorschussListedrucken1", &payments::Zahlungsseite::SpeedButton40Click},
            {"FinanzamtuKrankenkassenUeberweisungendrucken1", &payments::Zahlungsseite::SpeedButton11Click}};
        for (const auto& [name, befehl] : eintraege)
            o.menue->aktiviere(QLatin1String(name), [zahlung, befehl = befehl] { (zahlung->*befehl)(); });
    }
    o.menue->aktiviere(QStringLiteral("FiBuDateninExcelexportieren1"), fibuExport);
    // The attachment tabs of company and employee, the register and the dropped files.
    baueAnlagentabs(fenster, *o.listen, berichtsLauf(fenster, session, berichtsschalter));
    // Cloud, writing assistant, forms, help links and the lists' contact entries.
    baueDokumenttabs(fenster, *o.listen, *o.menue, berichtsLauf(fenster, session, berichtsschalter));
    // "Prüfen ob Updates verfügbar sind" on the start page: as the update button.
    if (auto* pruefen = fenster.findChild<QLabel*>(QStringLiteral("LabelUpdatePruefen")))
        new Klick(pruefen, [&fenster, &session, umgebungen] {
            fenster.pageControl()->setCurrentIndex(0);
            starteDravik(umgebungen->programme);
            session.DBImage2Exit();
        });
    // The employee list's popup, after its contact entries: the suppression of the employee shown.
    if (QTableView* personal = o.listen->grid(QStringLiteral("DBGrid18")))
        if (auto* seiten = fenster.findChild<masterdata::PersonalSeiten*>()) {
            personal->setContextMenuPolicy(Qt::ActionsContextMenu);
            auto* trenner = new QAction(personal);
            trenner->setSeparator(true);
            personal->addAction(trenner);
            auto* unterdrueckt = new QAction(QStringLiteral("Unterdrückt Status ändern"), personal);
            unterdrueckt->setObjectName(QStringLiteral("PopupUnterdrcktndern1"));
            unterdrueckt->setToolTip(QStringLiteral("Status : Unterdrückt ändern"));
            unterdrueckt->setStatusTip(unterdrueckt->toolTip());
            personal->addAction(unterdrueckt);
            QObject::connect(unterdrueckt, &QAction::triggered, seiten,
                             [seiten = QPointer(seiten)] {
                                 if (seiten) seiten->Unterdrcktndern1Click();
                             });
        }
    o.menue->aktiviere(QStringLiteral("SVMeldeportalderArbeitgeber1"),
                       [&fenster] { fenster.opener().openUrl(QUrl(fenster.ini().text(kSvMeldeportal))); });
    o.listen->Start();
    // The lists' first change has shown the start company; read it here only when they announced none.
    if (o.firmen && *firmaGezeigt < 0) o.firmen->zeigeMandant();
    // The pages the payroll and the master data fill later.
    for (int i = 0; i < fenster.pageControl()->count(); ++i) ZeigeHinweisWennLeer(fenster.pageControl()->widget(i));
    ZeigeHinweisWennLeer(fenster.findChild<QTabWidget*>(QStringLiteral("PageControll")));
    // The online time recording: one window at a time, on the current employee.
    {
        struct Onlinezeit {
            std::unique_ptr<platform::SecretBox> box;
            platform::HttpClient http;
            std::unique_ptr<onlinezeit::Zeitdienst> dienst;
            QString adresse;
            QPointer<onlinezeit::ui::TFormZeiterfassungDB> fenster;
        };
        auto oz = std::make_shared<Onlinezeit>();
        auto bereit = [&fenster, &session, oz]() -> bool {
            if (!oz->box) {
                QString fehler;
                oz->box = platform::SecretBox::open(platform::SecretBox::keyFileFor(session.installation()), &fehler);
                if (!oz->box) {
                    session.dialogs().error(fehler);
                    return false;
                }
            }
            // An open window keeps the client it was given.
            const QString adresse = fenster.ini().text(kZeiterfassungsdienst).trimmed();
            if (!oz->dienst || (adresse != oz->adresse && !oz->fenster)) {
                oz->dienst = std::make_unique<onlinezeit::Zeitdienst>(adresse, oz->http);
                oz->adresse = adresse;
            }
            return true;
        };
        // The maker's leaflet on the time recording, under the setting Webseite as the other leaflets.
        auto anleitung = [&fenster, &session] {
            const QUrl adresse(merkblattUrl(fenster.ini(), QLatin1String(kMerkblattZeiterfassung)));
            if (adresse.scheme() != QLatin1String("https") && adresse.scheme() != QLatin1String("http")) {
                session.dialogs().information(
                    QStringLiteral("Die Adresse dieser Seite ist in den Einstellungen nicht eingetragen."));
                return;
            }
            (void)fenster.opener().openUrl(adresse);
            session.DBImage2Exit();
        };
        auto oeffne = [&fenster, &session, oz, bereit, berichtsschalter, anleitung] {
            if (session.personalNr() == 0 || !bereit()) return;
            if (!oz->fenster) {
                onlinezeit::ui::Zeiterfassungsumgebung u;
                u.session = &session;
                u.box = oz->box.get();
                u.dienst = oz->dienst.get();
                u.oeffne = [&fenster](const QString& adresse) { fenster.opener().openUrl(QUrl(adresse)); };
                u.anleitung = anleitung;
                u.ohneRueckfragen = [&session] { return session.laufzeit.OhneRueckfragen; };
                u.gibAus = [&fenster](platform::report::Report& r) { return GibBerichtAus(fenster, r); };
                u.berichtsLauf = berichtsLauf(fenster, session, berichtsschalter);
                u.exportiere = gridExport(session, [oz]() -> QWidget* { return oz->fenster; });
                u.maileBericht = [&fenster, &session](platform::report::Report& r, const QString& datei,
                                                      const QString& betreff) {
                    MaileZeitenliste(fenster, session, r, datei, betreff);
                };
                u.zeigeQrBild = [&fenster](const QImage& bild) { fenster.setzeAusweisBild(bild); };
                u.info = [&fenster](const QString& text) {
                    if (QLabel* info = fenster.infozeile(1)) info->setText(text);
                };
                u.beimSchliessen = [&fenster](const QRect& r) {
                    fenster.ini().setInteger(kZeitposLinks, r.x());
                    fenster.ini().setInteger(kZeitposOben, r.y());
                    fenster.ini().setInteger(kZeitposWeite, r.width());
                    fenster.ini().setInteger(kZeitposHoehe, r.height());
                };
                oz->fenster = new onlinezeit::ui::TFormZeiterfassungDB(std::move(u), &fenster);
                oz->fenster->setAttribute(Qt::WA_DeleteOnClose);
                oz->fenster->setWindowFlag(Qt::WindowStaysOnTopHint);
                oz->fenster->setGeometry(fenster.ini().integer(kZeitposLinks), fenster.ini().integer(kZeitposOben),
                                         fenster.ini().integer(kZeitposWeite), fenster.ini().integer(kZeitposHoehe));
            }
            oz->fenster->setzeName();
            oz->fenster->show();
            oz->fenster->raise();
        };
        o.menue->aktiviere(QStringLiteral("OnlineZeiterfassung1"), oeffne);
        o.menue->aktiviere(QStringLiteral("Arbeitszeiterfassung1"), oeffne);
        // "Ausweis": the company ID card with the access data's code, after the question.
        o.menue->aktiviere(QStringLiteral("Ausweis1"), [&fenster, &session, oz, bereit] {
            if (session.personalNr() == 0 || !bereit()) return;
            const auto karte = onlinezeit::ZugangskarteNachFrage(session, *oz->box, std::nullopt);
            if (!karte) return;
            const QImage bild = onlinezeit::QrBild(
                onlinezeit::QrNutzlast(karte->emzLoginName, karte->Personal_Nr, karte->PIN, std::nullopt));
            fenster.setzeAusweisBild(bild);
            platform::report::Report bericht;
            QString hinweis;
            platform::Result r = onlinezeit::BereiteFirmenausweisVor(bericht, session.installation().templateFolder(),
                                                                     session.abfragen(), session.mandantenNr(),
                                                                     session.personalNr(), bild, &hinweis);
            if (!hinweis.isEmpty()) session.dialogs().information(hinweis);
            if (r.ok()) r = session.laufzeit.Vorschau ? bericht.showPreview(session.dialogs(), &fenster) : bericht.print({}, &fenster);
            if (!r.ok()) session.dialogs().warning(r.error);
        });
        // "Zeiterfassungsdatei wählen" (Ctrl+P, hidden): the export file that a new payroll reads.
        o.menue->aktiviere(QStringLiteral("Zeiterfassungsdateiwhlen1"), [&session] { waehleZeiterfassungsdatei(session); });
        // The pages "Online Zeit." of the company and of the employee.
        onlinezeit::ui::Kontoseitenumgebung ku;
        ku.session = &session;
        ku.box = [oz, bereit]() -> const platform::SecretBox* { return bereit() ? oz->box.get() : nullptr; };
        ku.dienst = [oz, bereit]() -> const onlinezeit::Zeitdienst* { return bereit() ? oz->dienst.get() : nullptr; };
        ku.oeffne = [&fenster](const QString& adresse) { fenster.opener().openUrl(QUrl(adresse)); };
        ku.info = [&fenster](const QString& text) {
            if (QLabel* info = fenster.infozeile(1)) info->setText(text);
        };
        ku.oeffneZeiterfassung = oeffne;
        ku.anleitung = anleitung;
        // "Zugangsdaten drucken": the access card without project, after the question.
        ku.zugangskarte = [&fenster, &session, oz, bereit] {
            if (session.personalNr() == 0 || !bereit()) return;
            const auto karte = onlinezeit::ZugangskarteNachFrage(session, *oz->box, std::nullopt);
            if (!karte) return;
            platform::report::Report bericht;
            QImage bild;
            platform::Result r =
                onlinezeit::BereiteZugangskarteVor(bericht, session.installation().templateFolder(), *karte, bild);
            fenster.setzeAusweisBild(bild);
            if (r.ok()) r = GibBerichtAus(fenster, bericht);
            if (!r.ok()) session.dialogs().warning(r.error);
        };
        // The pages scroll where the employee page leaves them little height.
        auto scrollbar = [](QWidget* eltern) {
            auto* rahmen = new QScrollArea(eltern);
            rahmen->setWidgetResizable(true);
            rahmen->setFrameShape(QFrame::NoFrame);
            return rahmen;
        };
        QPointer<onlinezeit::ui::FirmenOnlineSeite> firmaOnline;
        QPointer<onlinezeit::ui::PersonalOnlineSeite> personalOnline;
        if (auto* pageControl4 = fenster.findChild<QTabWidget*>(QStringLiteral("PageControl4"))) {
            auto* rahmen = scrollbar(pageControl4);
            firmaOnline = new onlinezeit::ui::FirmenOnlineSeite(ku, rahmen);
            rahmen->setWidget(firmaOnline);
            pageControl4->addTab(rahmen, QStringLiteral("Online Zeit."));
            QObject::connect(pageControl4, &QTabWidget::currentChanged, firmaOnline, [pageControl4, rahmen, firmaOnline] {
                if (pageControl4->currentWidget() == rahmen) firmaOnline->zeige();
            });
        }
        if (auto* pageControl2 = fenster.findChild<QTabWidget*>(QStringLiteral("PageControl2"))) {
            auto* rahmen = scrollbar(pageControl2);
            personalOnline = new onlinezeit::ui::PersonalOnlineSeite(ku, rahmen);
            rahmen->setWidget(personalOnline);
            pageControl2->addTab(rahmen, QStringLiteral("Online Zeit."));
            QObject::connect(pageControl2, &QTabWidget::currentChanged, personalOnline,
                             [pageControl2, rahmen, personalOnline] {
                                 if (pageControl2->currentWidget() == rahmen) personalOnline->zeige();
                             });
        }
        // Another company or employee: the pages and the window follow, and the
        // last employee's code leaves the page.
        o.listen->logik().geaendert = [vorher = std::move(o.listen->logik().geaendert), oz, &fenster, &session,
                                       firmaOnline, personalOnline, gezeigt = qint64(-1)]() mutable {
            if (vorher) vorher();
            if (firmaOnline && firmaOnline->isVisible()) firmaOnline->zeige();
            if (personalOnline && personalOnline->isVisible()) personalOnline->zeige();
            if (session.personalNr() == gezeigt) return;
            gezeigt = session.personalNr();
            fenster.setzeAusweisBild(QImage());
            if (oz->fenster) {
                oz->fenster->PersonalGewechselt();
                oz->fenster->aktualisiereProjekte();
            }
        };
    }
    // The pages of "Lohnkonto" that highlight their tab while shown ("Lohnarten-Auswertung" does it itself).
    if (auto* lohnkonto = fenster.findChild<QTabWidget*>(QStringLiteral("PageControlLohnkonto")))
        new documents::ReiterHervorhebung(
            lohnkonto, {QStringLiteral("TabSheetLohnkontoAuswertungen"), QStringLiteral("TabSheetMeldungen"),
                        QStringLiteral("TabSheetBeitragsnachweis"), QStringLiteral("TabSheetAuszahlung"),
                        QStringLiteral("TabSheetLohnkontoZeiterfassung"), QStringLiteral("TabSheetLohnkontoJournal")});
    // "Weitere Daten" (wage-type catalogue and reference tables) is built at its
    // first use: its tables are neither read nor laid out before the window shows.
    if (auto* weitere = fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetWeitereDaten")))
        fenster.baueBeiBedarf(weitere, [&fenster, &session, weitere] {
            QWidget* seite = masterdata::LegeWeitereDatenAn(session, fenster.pageControl());
            LegeSeitenverweiseAn(fenster, weitere);
            // Made while its tab is chosen, it shows whole at once, not at the next turn of the event loop.
            if (seite) seite->show();
        });
    // The "suchen" buttons of the data pages, once all pages are built.
    BaueFeldsuche(fenster, o);
    return o;
}

}  // namespace shell
