#include "tools/dravik/aktualisierung.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/signatur.h"

namespace tools::dravik {

void SetzeProxy(platform::HttpClient& http, const Proxy& proxy) {
    http.proxy.clear();
    http.proxyBenutzer.clear();
    http.proxyPasswort.clear();
    if (proxy.port.trimmed().isEmpty()) return;
    bool ganz = false;
    const int port = proxy.port.trimmed().toInt(&ganz);
    if (!ganz || port <= 0 || port > 65535 || proxy.server.trimmed().isEmpty()) return;
    http.proxy = proxy.server.trimmed() + QLatin1Char(':') + QString::number(port);
    http.proxyBenutzer = proxy.benutzer;
    http.proxyPasswort = proxy.passwort;
}

QString Adresse(const QString& server, const QString& datei) {
    return DownloadAdresse(server, QLatin1String(kPfad) + datei);
}

UpdateErgebnis FuehreUpdateAus(UpdateUmgebung& u, const std::vector<Eintrag>& neuere, const QString& installiert) {
    UpdateErgebnis e;
    const auto wahl = WaehleEintrag(neuere, installiert);
    if (!wahl || !IstReinerDateiname(neuere[*wahl].setup)) return e;
    const QString name = neuere[*wahl].setup;

    // Readable by the user only, so that the checked file cannot be swapped
    // before it starts.
    QTemporaryDir ordner(QDir(u.tempBasis).filePath(QStringLiteral("dravik-XXXXXX")));
    const QString setup = ordner.filePath(name);
    const QString signaturDatei = setup + QStringLiteral(".sig");
    const QString setupAdresse = Adresse(u.server, name);
    const QString signaturAdresse = Adresse(u.server, name + QStringLiteral(".sig"));
    if (!ordner.isValid() || setupAdresse.isEmpty() ||
        !DownloadFile(u.http, signaturAdresse, signaturDatei).ok()) {
        e.ausgang = UpdateAusgang::DownloadFehler;
        u.dialogs.information(kDownloadFehler);
        return e;
    }
    QFile sig(signaturDatei);
    const QByteArray signatur = sig.open(QIODevice::ReadOnly) ? sig.read(1024) : QByteArray();
    QString pruefFehler;
    const platform::Result geladen =
        DownloadFile(u.http, setupAdresse, setup, u.fortschritt, [&](const QString& pfad) {
            platform::Result r = platform::PruefeSignatur(pfad, signatur, u.schluessel);
            pruefFehler = r.error;
            return r;
        });
    if (!pruefFehler.isEmpty()) {
        e.ausgang = UpdateAusgang::SignaturFehler;
        u.dialogs.warning(kNichtGestartet + pruefFehler);
        return e;
    }
    if (!geladen.ok()) {
        e.ausgang = UpdateAusgang::DownloadFehler;
        u.dialogs.information(kDownloadFehler);
        return e;
    }

    // Only now, with a checked setup at hand, the payroll program is asked to close.
    if (u.lohnprogrammLaeuft()) {
        u.bitteSchliessen();
        if (!u.warteBisBeendet(u.warteMs)) {
            e.ausgang = UpdateAusgang::LohnprogrammLaeuft;
            u.dialogs.warning(kLohnprogrammLaeuftNoch);
            return e;
        }
    }
    QFile::setPermissions(setup, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!u.starte || !u.starte(setup, {})) {
        e.ausgang = UpdateAusgang::StartFehler;
        u.dialogs.warning(kNichtGestartet);
        return e;
    }
    // The setup runs from the folder; it stays.
    ordner.setAutoRemove(false);
    e.ausgang = UpdateAusgang::Gestartet;
    e.setup = setup;
    return e;
}

}  // namespace tools::dravik
