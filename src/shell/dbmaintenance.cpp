#include "shell/dbmaintenance.h"

#include <QSqlError>
#include <QSqlQuery>

namespace shell {

bool DatenbankWartungBestaetigt(core::Dialogs& dialogs) {
    const std::vector<core::Button> janein{core::Button::Yes, core::Button::No};
    if (dialogs.ask(core::MessageKind::Warning,
                    QStringLiteral("Diese Funktion darf nur nach einer Datensicherung angewendet werden.\n"
                                   "Das wurde beachtet, weiter ?"),
                    janein, core::Button::No) != core::Button::Yes)
        return false;
    return dialogs.ask(core::MessageKind::Warning, QStringLiteral("Wurde die Datensicherung erstellt ?"), janein,
                       core::Button::No) == core::Button::Yes;
}

WartungsErgebnis DatenbankWartungStarten(core::Dialogs& dialogs, const std::function<QSqlDatabase()>& verbindung) {
    if (!DatenbankWartungBestaetigt(dialogs)) return {};
    return DatenbankWartung(dialogs, verbindung());
}

WartungsErgebnis DatenbankWartung(core::Dialogs& dialogs, QSqlDatabase db) {
    auto fehler = [&](const QString& text) {
        dialogs.error(text);
        return WartungsErgebnis{WartungsAusgang::Fehler, text};
    };
    if (!db.isOpen()) return fehler(db.lastError().text().isEmpty() ? QStringLiteral("Die Datenbank ist nicht geöffnet.")
                                                                      : db.lastError().text());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("VACUUM"))) return fehler(q.lastError().text());
    QStringList befund;
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) return fehler(q.lastError().text());
    while (q.next()) befund << q.value(0).toString();
    if (befund != QStringList{QStringLiteral("ok")})
        return fehler(QStringLiteral("Die Prüfung der Datenbank meldet Fehler:\n") + befund.join(QLatin1Char('\n')));
    dialogs.information(QStringLiteral("Fertig. Jetzt ist ein Neustart notwendig."));
    return {WartungsAusgang::Fertig, {}};
}

QStringList EntferneVerwaisteZeilen(QSqlDatabase db) {
    static const char* const statements[] = {
        "DELETE from datei_krankenkasse where krankenkassen_nr IS NULL",
        "DELETE from datei_krankenkasse_datum where krankenkassen_nr IS NULL",
        "DELETE from datei_fehlzeiten where Mandanten_nr IS NULL",
        "DELETE from datei_lohnart where Lohnart_Nr IS NULL",
        "DELETE from datei_personal_lohnart where Mandanten_nr IS NULL",
        "DELETE from datei_personal_lohnart where Personal_Nr IS NULL",
    };
    QStringList fehlgeschlagen;
    for (const char* sql : statements) {
        QSqlQuery q(db);
        if (!q.exec(QLatin1String(sql))) fehlgeschlagen << QLatin1String(sql);
    }
    return fehlgeschlagen;
}

}  // namespace shell
