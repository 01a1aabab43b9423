// Brastel: checks and sends the wage-tax return that the payroll program wrote
// into the working folder (the current folder it was started in).
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "core/actionlog.h"
#include "core/paths.h"
#include "core/settings.h"
#include "elster/ui/tpindialog.h"
#include "elsterapps/brastel.h"
#include "elsterapps/ui/brastelfenster.h"
#include "elsterapps/ui/tformfehlertext.h"
#include "platform/elster.h"
#include "platform/secrets.h"
#include "shell/ui/qtdialogs.h"
#include "shell/ui/tformlizenz.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Elster Modul:Ravolta QZ-Zido"));
    const core::Installation installation = core::Installation::forRunningProgram();
    const QString arbeitsOrdner = QDir::currentPath();
    shell::QtDialogs dialogs;
    core::MemoryActionLog log;
    core::ZidoIni ini(installation, log);

    QString fehler;
    const auto box = platform::SecretBox::open(platform::SecretBox::keyFileFor(installation), &fehler);
    if (!box) {
        dialogs.error(fehler);
        return 1;
    }
    const bool akzeptiert = elsterapps::brastel::BedingungenAkzeptiert(
        ini, dialogs, arbeitsOrdner, [&dialogs](const QByteArray& rtf) {
            shell::TFormLizenz lizenz(shell::TFormLizenz::textAusRtf(rtf), dialogs);
            return lizenz.exec() == QDialog::Accepted;
        });
    if (!akzeptiert) return 0;

    QString ladeFehler;
    const auto eric = platform::elsterClientFuer(ini.file(), installation.programFolder(), &ladeFehler);
    if (!eric) dialogs.error(QStringLiteral("Fehler: ") + ladeFehler);

    elster::PinZustand pinZustand;
    elster::TPINDialog pinDialog(ini, *box, pinZustand, {});
    auto oeffne = [](const QString& pfad) { QDesktopServices::openUrl(QUrl::fromLocalFile(pfad)); };
    elsterapps::brastel::BrastelUmgebung umgebung{dialogs, ini, *box, log, installation.programFolder(), arbeitsOrdner,
                                                 eric.get(), {}, {}, {}};
    umgebung.pinFrage = [&pinDialog](const QString& methode) { return pinDialog.frage(methode); };
    umgebung.oeffne = oeffne;
    elsterapps::brastel::TFormFehlerText fehlerText(
        [&oeffne, arbeitsOrdner] { oeffne(QDir(arbeitsOrdner).filePath(QStringLiteral("eric.log"))); });
    umgebung.zeigeFehlertext = [&fehlerText](const QString& text) { fehlerText.zeige(text); };
    elsterapps::brastel::Brastel brastel(std::move(umgebung));
    brastel.Starte();

    const QString version = elsterapps::brastel::SchreibeVersion(ini, dialogs);
    elsterapps::brastel::TForm1 fenster(brastel, eric ? eric->art() : ladeFehler, version, dialogs, oeffne,
                                        QDir(arbeitsOrdner).filePath(QStringLiteral("protokoll")));
    fenster.show();
    const int ergebnis = app.exec();
    brastel.Beende();
    return ergebnis;
}
