#include "shell/hauptfenster.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "core/dialogs.h"
#include "core/paths.h"

namespace shell {

namespace {

// BOOLEAN columns hold what older programs wrote: 1/-1/"True" or 0/"False".
bool alsBool(const QVariant& v) {
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("-1");
}

}  // namespace

QRect AusweisBildRechteck(const QSize& paintBox, const QSize& bild) {
    if (bild.width() < 1 || bild.height() < 1 || paintBox.width() < 1 || paintBox.height() < 1) return {};
    const qint64 s = std::min(paintBox.width(), paintBox.height());
    const qint64 divisor = paintBox.height() > paintBox.width() ? bild.width() : bild.height();
    // s / divisor × side, cut: in integers, so no fraction of a pixel is rounded up.
    const qint64 breite = s * bild.width() / divisor;
    const qint64 hoehe = s * bild.height() / divisor;
    return QRect(0, 0, static_cast<int>(breite), static_cast<int>(hoehe));
}

int PageControllHoehe(int clientHoehe) { return std::max(0, clientHoehe - 190); }

QString AustrittMenueEintrag(int level) {
    switch (level) {
        case 1: return QStringLiteral("AlleohneAustrittsdatum1");
        case 2: return QStringLiteral("AllemitundohneAustrittsdatum1");
        case 3: return QStringLiteral("AllenurmitAustrittsdatum1");
        default: return {};
    }
}

namespace {

int levelAus(const QVariant& wert) {
    bool zahl = false;
    const int level = wert.toString().trimmed().toInt(&zahl);
    return zahl ? level : 0;
}

}  // namespace

std::optional<int> LeseAustrittArbeitnehmerLevel(QSqlDatabase db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT AustrittArbeitnehmerLevel FROM Datei_Ini ORDER BY rowid LIMIT 1")) || !q.next())
        return std::nullopt;
    const int level = levelAus(q.value(0));
    if (level < 1 || level > 3) return std::nullopt;
    return level;
}

bool SpeichereAustrittArbeitnehmerLevel(QSqlDatabase db, int level) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE Datei_Ini SET AustrittArbeitnehmerLevel = :level "
                             "WHERE rowid = (SELECT rowid FROM Datei_Ini ORDER BY rowid LIMIT 1)"));
    q.bindValue(QStringLiteral(":level"), level);
    return q.exec() && q.numRowsAffected() == 1;
}

std::variant<Druckoptionen, DruckoptionenFehler> LeseDruckoptionen(QSqlDatabase db, bool nurLesen) {
    auto datenbankFehler = [](const QSqlError& e) {
        return DruckoptionenFehler{QStringLiteral("Fehler: ") + e.text(), true};
    };
    auto lies = [&](bool& gefunden) -> std::variant<Druckoptionen, DruckoptionenFehler> {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT AustrittArbeitnehmerLevel, SofortAusdrucken, EreignisAbfragen "
                                   "FROM Datei_Ini ORDER BY rowid LIMIT 1")))
            return datenbankFehler(q.lastError());
        gefunden = q.next();
        Druckoptionen o;
        if (!gefunden) return o;
        o.AustrittArbeitnehmerLevel = levelAus(q.value(0));
        o.SofortAusdrucken = alsBool(q.value(1));
        o.EreignisAbfragen = alsBool(q.value(2));
        return o;
    };
    bool gefunden = false;
    auto ergebnis = lies(gefunden);
    if (std::holds_alternative<DruckoptionenFehler>(ergebnis) || gefunden || nurLesen) return ergebnis;

    QSqlQuery neu(db);
    if (!neu.exec(QStringLiteral(
            "INSERT INTO Datei_Ini (AbrechnungFormular, AbrechnungMitSVBrutto, SofortAusdrucken, AbrechnungOhneLAN, "
            "LohnkontoBIGLetter, Lohnsteuerbescheinigung, AbrechnungNeutral, AbrechnungFarbig, "
            "AustrittArbeitnehmerLevel, AbrechnungMitSummen, MitDruckerSetup, AbrechnungMitKVRVAV, FirstStart, "
            "EreignisAbfragen, SofortDrucken) VALUES (0, 1, 0, 0, 0, 0, 1, 0, 2, 1, 0, 0, 1, 1, 0)")))
        return datenbankFehler(neu.lastError());
    ergebnis = lies(gefunden);
    if (std::holds_alternative<Druckoptionen>(ergebnis) && !gefunden)
        return DruckoptionenFehler{kInitialisierungsfehler, false};
    return ergebnis;
}

QString LeseBackuppfad(QSqlDatabase db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT backuppfad FROM Datei_Margin ORDER BY rowid LIMIT 1")) || !q.next()) return {};
    return q.value(0).toString();
}

bool ZeigeAktuelleAenderungen(const ShellUmgebung& umgebung) {
    const std::optional<QString> pfad = core::insideFolder(umgebung.programmOrdner, QStringLiteral("history.txt"));
    if (!pfad || Oeffne(umgebung, *pfad) != ShellFehler::Keiner) {
        umgebung.dialogs.warning(QStringLiteral("Konnte die Datei history.txt nicht öffnen."));
        return false;
    }
    return true;
}

}  // namespace shell
