#include "shell/ui/verdrahtung_gemeinsam.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include "core/text.h"
#include "documents/ui/fensterausgabe.h"
#include "platform/http.h"
#include "platform/pdfexport.h"
#include "shell/berichtsmail.h"
#include "shell/drucken.h"
#include "shell/lohnzetteldienste.h"
#include "shell/pdfpasswoerter.h"
#include "shell/shellhelfer.h"
#include "shell/ui/hauptformular.h"
#include "shell/ui/listen.h"
#include "shell/ui/tformdatenexport.h"
#include "shell/ui/tforminformation.h"
#include "shell/ui/tformnachschlagememo.h"
#include "shell/ui/zeitraumdialog.h"

namespace shell {

QLayout* layoutVon(QWidget* w) {
    if (!w->layout()) new QVBoxLayout(w);
    return w->layout();
}

void lege(QWidget* fenster, HauptlistenAnsicht& listen, const char* grid, const char* panel) {
    QTableView* view = listen.grid(QString::fromLatin1(grid));
    auto* ziel = fenster->findChild<QWidget*>(QString::fromLatin1(panel));
    if (view && ziel) layoutVon(ziel)->addWidget(view);
}

std::function<void(const std::function<void(documents::Berichtsumgebung&)>&)> berichtsLauf(
    TForm_Hauptformular_QZ_ZUND& fenster, session::Session& session, std::shared_ptr<documents::Berichtsschalter> schalter) {
    return [&fenster, &session, schalter](const std::function<void(documents::Berichtsumgebung&)>& lauf) {
        documents::FensterAusgabe ausgabe(
            session.dialogs(), fenster.opener(), &fenster,
            [&session](platform::report::Report& r, const QString& ordner, const QString& datei) {
                return ExportiereBerichtAlsPDF(session, r, ordner, datei);
            },
            [&session](platform::report::Report& r) { return SetzeVorschauPdfSchutz(session, r); });
        documents::Berichtsumgebung u{session, ausgabe, *schalter};
        u.einstellungen = documents::LeseBerichtseinstellungen(session);
        u.VorschauZeigen = session.laufzeit.Vorschau;
        auto* designer = fenster.findChild<QCheckBox*>(QStringLiteral("BerichtDesigner"));
        u.BerichtDesigner = designer && designer->isChecked();
        // The info mail of a document put into the cloud goes out with the payslip's mail service.
        u.sendeInfoMail = [&fenster, &session](const QString& an, const QString& cloudLink, const QString& hinweis) {
            LohnzettelUmgebung mail;
            mail.transport = std::make_shared<platform::CurlMailTransport>();
            mail.opener = &fenster.opener();
            mail.fenster = &fenster;
            const QString von = session.mandant() ? session.mandant()->eMail.value_or(QString()).trimmed() : QString();
            const auto dienste = LohnzettelDiensteFuer(session, mail);
            (void)dienste.sendeInfoMail(von, an, cloudLink, QStringLiteral("Neue Dokumente aus der Buchhaltung abrufbar"),
                                        hinweis);
        };
        const qint64 personal = session.personalNr();
        lauf(u);
        session.setzePersonal(personal);
        session.DBImage2Exit();
    };
}

std::function<std::pair<QDate, QDate>()> angewandterZeitraum(TFormDlgAbrechnungsZeitraum* zeitraum) {
    return [zeitraum] {
        zeitraum->BitBtn1Click();
        return std::pair{zeitraum->DateTimePickerVon()->date(), zeitraum->DateTimePickerBis()->date()};
    };
}

platform::Result GibBerichtAus(TForm_Hauptformular_QZ_ZUND& fenster, platform::report::Report& bericht) {
    session::Session& session = fenster.sitzung();
    auto* designer = fenster.findChild<QCheckBox*>(QStringLiteral("BerichtDesigner"));
    return designer && designer->isChecked() ? bericht.design(fenster.opener())
           : session.laufzeit.Vorschau       ? bericht.showPreview(session.dialogs(), &fenster)
                                             : bericht.print({}, &fenster);
}

reporting::Meldungsumgebung Meldungsausgabe(TForm_Hauptformular_QZ_ZUND& fenster) {
    session::Session& session = fenster.sitzung();
    reporting::Meldungsumgebung u;
    u.zeige = [&fenster](const QString& datei) { fenster.opener().openUrl(QUrl::fromLocalFile(datei)); };
    u.drucke = [&session](const QString& datei) {
        QFile f(datei);
        QString fehler = f.open(QIODevice::ReadOnly) ? QString() : f.errorString();
        if (fehler.isEmpty()) {
            QStringList zeilen = core::AusWindows1252(f.readAll()).split(QStringLiteral("\r\n"));
            if (!zeilen.isEmpty() && zeilen.last().isEmpty()) zeilen.removeLast();
            fehler = DruckeTextzeilen(zeilen);
        }
        if (!fehler.isEmpty()) session.log().add(QStringLiteral("Konnte ") + datei + QStringLiteral(" nicht drucken: ") + fehler);
    };
    u.schreibePdf = [&session](platform::report::Report& bericht, const QString& ordner, const QString& datei) {
        const platform::Result r = ExportiereBerichtAlsPDF(session, bericht, ordner, datei);
        platform::DruckDialogeWiederAn(bericht);
        return r;
    };
    return u;
}

void oeffneProgrammUnterordner(TForm_Hauptformular_QZ_ZUND& fenster, const QString& name) {
    session::Session& session = fenster.sitzung();
    const QString ordner = QDir(session.installation().programFolder()).filePath(name);
    QDir().mkpath(ordner);
    fenster.opener().openUrl(QUrl::fromLocalFile(ordner));
    session.DBImage2Exit();
}

std::function<void()> menueBefehl(TForm_Hauptformular_QZ_ZUND& fenster, const char* eintrag) {
    return [&fenster, eintrag] {
        if (auto* a = fenster.findChild<QAction*>(QLatin1String(eintrag)); a && a->isEnabled()) a->trigger();
    };
}

std::function<std::optional<QString>(const QString&)> memoDialog(TForm_Hauptformular_QZ_ZUND& fenster) {
    return [&fenster](const QString& text) -> std::optional<QString> {
        QStandardItemModel modell(1, 1);
        modell.setItem(0, 0, new QStandardItem(text));
        TFormNachschlageMemo memo(fenster.sitzung().dialogs(), &fenster);
        memo.bindeAn(&modell, modell.index(0, 0));
        const int ergebnis = memo.exec();
        memo.loeseBindung();
        if (ergebnis != mrOk) return std::nullopt;
        return modell.item(0, 0)->text();
    };
}

std::function<void()> ruvezadezidirStarter(session::Session& s) {
    return [&s] {
        ProgrammUmgebung u{.dialogs = s.dialogs(), .programmOrdner = s.installation().programFolder()};
        u.isRunning = [ordner = u.programmOrdner](const QString& titel) { return programmLaeuftNachVorne(titel, ordner); };
        (void)starteRuvezadezidir(u);
        s.DBImage2Exit();
    };
}

std::function<std::optional<std::pair<QString, QString>>(const QString&)> uebergabeLeser(session::Session& s) {
    return [&s](const QString& datei) -> std::optional<std::pair<QString, QString>> {
        const UebergabeErgebnis e = leseUebergabedatei(s.installation().programFolder(), datei);
        if (!e.fehler.isEmpty()) s.dialogs().information(e.fehler);
        if (!e.werte) return std::nullopt;
        return std::pair{e.werte->zeile2, e.werte->zeile4};
    };
}

elstam::ui::MeldungsUmgebung elstamMeldungsUmgebung(TForm_Hauptformular_QZ_ZUND& fenster) {
    session::Session& s = fenster.sitzung();
    const auto* test = fenster.findChild<QCheckBox*>(QStringLiteral("CheckBoxTestfall"));
    elstam::ui::MeldungsUmgebung u{s, fenster.ini(), test && test->isChecked(), &fenster};
    u.zeigeTextdatei = [&fenster, &s](const QString& datei) {
        if (const QString fehler = ZeigeTextdatei(datei, &fenster); !fehler.isEmpty()) s.dialogs().warning(fehler);
    };
    if (QFileInfo(programmDatei(s.installation().programFolder(), QStringLiteral("Penthar.exe"))).isFile())
        u.starteSchluesselErzeugung = [&s]() -> std::optional<QString> {
            ProgrammUmgebung p{.dialogs = s.dialogs(), .programmOrdner = s.installation().programFolder()};
            // A start that fails is told there.
            (void)startePenthar(p, PentharAnlass::Meldung);
            return std::nullopt;
        };
    return u;
}

std::function<void(const QString&, const QStringList&, const std::vector<QStringList>&, const QString&)> gridExport(
    session::Session& session, std::function<QWidget*()> eltern) {
    return [&session, eltern = std::move(eltern)](const QString& ueberschrift, const QStringList& spalten,
                                                  const std::vector<QStringList>& zeilen, const QString& vorschlag) {
        ExportDaten daten;
        daten.ueberschrift = ueberschrift;
        for (const QString& s : spalten) daten.spalten.push_back({s, SpaltenArt::Allgemein});
        for (const QStringList& z : zeilen) {
            QVariantList werte;
            for (const QString& w : z) werte << w;
            daten.zeilen.push_back(std::move(werte));
        }
        (void)ErgebnisExportieren(session.dialogs(), daten, vorschlag, eltern());
    };
}

}  // namespace shell
