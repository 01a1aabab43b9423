#include "shell/info.h"

#include "shell/companion.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include "shell/shellhelfer.h"

namespace shell {

namespace {

bool imOrdner(const InfoQuellen& quellen, const QString& name) {
    return QFileInfo::exists(QDir(quellen.programmOrdner).filePath(name));
}

bool programmDa(const InfoQuellen& quellen, const QString& programm) {
    return QFileInfo::exists(programmDatei(quellen.programmOrdner, programm));
}

// Revision, database, ELSTER libraries, SQLite; false where a step failed.
bool erstelle(const InfoQuellen& quellen, InfoTexte& texte) {
    const QFileInfo programm(quellen.programmDatei);
    texte.label2 = QStringLiteral("Revision ") + programm.lastModified().toString(QStringLiteral("dd.MM.yyyy")) +
                   QStringLiteral(" (Build:") + ProgrammVersionText(quellen.programmDatei) + QStringLiteral(")");
    texte.label6 = quellen.datenbankOrdner + QStringLiteral("lohndatenbank.s3db");

    const QDir ordner(quellen.programmOrdner);
    if (imOrdner(quellen, ericBibliothek)) {
        const std::optional<QString> eric = DateiVersionText(ordner.filePath(ericBibliothek));
        if (!eric) return false;
        const std::optional<QString> otto = DateiVersionText(ordner.filePath(ottoBibliothek));
        if (!otto) return false;
        texte.label22 = QStringLiteral("ERIC: ") + *eric + QStringLiteral(", OTTO: ") + *otto;
    } else {
        texte.label22 = QStringLiteral("Elster Modul ist nicht installiert");
    }

    // In place of the library file's version resource: the library in use.
    const QStringList teile = quellen.sqliteVersion.split(QLatin1Char('.'));
    if (teile.size() >= 2)
        texte.labelSQLite = QStringLiteral("sqlite3.dll Version ") + teile[0] + QLatin1Char('.') + teile[1];
    return true;
}

}  // namespace

InfoTexte ErmittleInfoTexte(const InfoQuellen& quellen) {
    InfoTexte texte;
    erstelle(quellen, texte);

    if (quellen.dezimaltrenner == QLatin1String(","))
        texte.label16 = QStringLiteral("Komma");
    else if (quellen.dezimaltrenner == QLatin1String("."))
        texte.label16 = QStringLiteral("Punkt");
    texte.label19 = QStringLiteral("Version: ") + quellen.programmVersion;
    texte.label13 = quellen.berichtVersion;
    if (programmDa(quellen, brastelProgramm)) texte.label14 = QStringLiteral("Elster Lohnsteuer-Anmeldung");
    if (programmDa(quellen, telvarProgramm)) texte.label15 = QStringLiteral("Elster Lohnsteuerbescheinigung");
    if (programmDa(quellen, sulveroProgramm)) texte.label23 = QStringLiteral("Externe Datensicherung");
    if (quellen.partnerAusgabe) {
        texte.label1 = QStringLiteral("Orvat-Ravolta 2025");
        texte.label3Sichtbar = false;
    }
    texte.label9 = quellen.programmOrdner;
    return texte;
}

QString SqliteVersion() {
    const QString name = QStringLiteral("sqliteversion-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString version;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT sqlite_version()")) && query.next())
                version = query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return version;
}

}  // namespace shell
