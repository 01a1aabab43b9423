#include "shell/sqlconsole.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlDriver>
#include <sqlite3.h>

#include "platform/sqlitehandle.h"

namespace shell {

namespace {

QVariant spaltenWert(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, i)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));  // shown, never computed with
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                              sqlite3_column_bytes(st, i)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
        default: return QVariant();
    }
}

// In read-only mode the statements run on a connection of their own that the
// engine opened read-only; attached files inherit that.
struct NurLeseVerbindung {
    sqlite3* db = nullptr;
    ~NurLeseVerbindung() {
        if (db) sqlite3_close_v2(db);
    }
};

}  // namespace

bool verwendetZweiteDatenbank(const QString& text) {
    const QString upper = text.toUpper();
    for (const char* name : {"XMLFILES", "ELSTAM_POSTEINGANG", "ELSTAM_POSTAUSGANG"})
        if (upper.contains(QLatin1String(name))) return true;
    return false;
}

SqlErgebnis SqlAusfuehren(SqlKonsole& k, const QString& text) {
    SqlErgebnis ergebnis;
    ergebnis.zweiteVerbindung = verwendetZweiteDatenbank(text);
    const QSqlDatabase& verbindung = ergebnis.zweiteVerbindung ? k.xml : k.lohn;

    QSaveFile scratch(QDir(k.arbeitsOrdner).filePath(QStringLiteral("SQL_EXECUTE.TXT")));
    if (!scratch.open(QIODevice::WriteOnly) || scratch.write(text.toUtf8()) < 0 || !scratch.commit()) {
        ergebnis.art = SqlErgebnis::Art::NichtGespeichert;
        ergebnis.meldung = QStringLiteral("Konnte SQL nicht zwischenspeichern");
        k.dialogs.information(ergebnis.meldung);
        return ergebnis;
    }

    auto fehler = [&](const QString& grund) {
        ergebnis.art = SqlErgebnis::Art::Fehler;
        ergebnis.spalten.clear();
        ergebnis.typen.clear();
        ergebnis.zeilen.clear();
        ergebnis.meldung = QStringLiteral("Fehler: ") + grund;
        k.dialogs.error(ergebnis.meldung);
        return ergebnis;
    };

    NurLeseVerbindung nurLesen;
    sqlite3* db = nullptr;
    if (k.NurLesezugriff) {
        if (!verbindung.isOpen()) return fehler(QStringLiteral("Die Datenbank ist nicht geöffnet."));
        if (sqlite3_open_v2(QFile::encodeName(verbindung.databaseName()).constData(), &nurLesen.db,
                            SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return fehler(QString::fromUtf8(nurLesen.db ? sqlite3_errmsg(nurLesen.db) : "out of memory"));
        sqlite3_busy_timeout(nurLesen.db, 5000);
        db = nurLesen.db;
    } else {
        db = platform::sqliteHandle(verbindung);
        if (!db) return fehler(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    }

    const QByteArray sql = text.toUtf8();
    const char* rest = sql.constData();
    const char* ende = rest + sql.size();
    bool ausgefuehrt = false, zeilen = false;
    while (rest < ende) {
        sqlite3_stmt* st = nullptr;
        const char* naechste = nullptr;
        if (sqlite3_prepare_v2(db, rest, int(ende - rest), &st, &naechste) != SQLITE_OK) {
            const QString grund = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(st);
            return fehler(grund);
        }
        rest = naechste;
        if (!st) continue;  // blanks or a comment
        if (k.NurLesezugriff && !sqlite3_stmt_readonly(st)) {
            sqlite3_finalize(st);
            ergebnis.art = SqlErgebnis::Art::NurLesen;
            ergebnis.spalten.clear();
            ergebnis.typen.clear();
            ergebnis.zeilen.clear();
            ergebnis.meldung = QStringLiteral("Im Nur-Lesezugriff können keine Daten geändert werden.");
            k.dialogs.warning(ergebnis.meldung);
            return ergebnis;
        }
        const int spalten = sqlite3_column_count(st);
        QStringList namen, typen;
        std::vector<QVariantList> reihen;
        for (int i = 0; i < spalten; ++i) {
            namen << QString::fromUtf8(sqlite3_column_name(st, i));
            typen << QString::fromUtf8(sqlite3_column_decltype(st, i));
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (spalten == 0) continue;
            QVariantList reihe;
            reihe.reserve(spalten);
            for (int i = 0; i < spalten; ++i) reihe << spaltenWert(st, i);
            reihen.push_back(std::move(reihe));
        }
        if (rc != SQLITE_DONE) {
            const QString grund = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(st);
            return fehler(grund);
        }
        sqlite3_finalize(st);
        if (spalten > 0) {
            zeilen = true;
            ergebnis.spalten = namen;
            ergebnis.typen = typen;
            ergebnis.zeilen = std::move(reihen);
        } else {
            ausgefuehrt = true;
        }
    }
    if (zeilen) {
        ergebnis.art = SqlErgebnis::Art::Zeilen;
    } else if (ausgefuehrt) {
        ergebnis.art = SqlErgebnis::Art::Ausgefuehrt;
        ergebnis.meldung = QStringLiteral("SQL Anweisung ausgeführt");
        k.dialogs.information(ergebnis.meldung);
    }
    return ergebnis;
}

std::vector<qint64> QueryMandantennummer(const QSqlDatabase& lohn) {
    std::vector<qint64> nummern;
    QSqlQuery q(lohn);
    if (!q.exec(QStringLiteral("SELECT Mandanten_Nr FROM Mandant"))) return nummern;
    while (q.next()) nummern.push_back(q.value(0).toLongLong());
    return nummern;
}

bool legeSqlOrdnerAn(const QString& arbeitsOrdner, core::Dialogs& dialogs) {
    if (QDir().mkpath(QDir(arbeitsOrdner).filePath(QStringLiteral("SQL")))) return true;
    dialogs.warning(QStringLiteral("Verzeichnis SQL\\ kann nicht erstellt werden"));
    return false;
}

SqlManagerUmgebung sqlManagerUmgebung(const core::ZidoIni& ini) {
    SqlManagerUmgebung u;
    u.lexikon = ini.text(core::zidoini::zido::Lexikon);
    u.herstellerseite = ini.text(core::zidoini::zido::Webseite);
    return u;
}

namespace {
QString ohneSchraegstrich(QString adresse) {
    adresse = adresse.trimmed();
    while (adresse.endsWith(QLatin1Char('/'))) adresse.chop(1);
    return adresse;
}
}  // namespace

QString hilfeZuSqlAdresse(const QString& lexikon) {
    const QString basis = ohneSchraegstrich(lexikon);
    return basis.isEmpty() ? QString() : basis + QStringLiteral("/wiki/SQL");
}

QString merkblattAdresse(const QString& herstellerseite, const QString& pfad) {
    const QString basis = ohneSchraegstrich(herstellerseite);
    return basis.isEmpty() ? QString() : basis + pfad;
}

std::span<const TabellenKuerzel> tabellenKuerzel() {
    static constexpr TabellenKuerzel kuerzel[] = {
        {"Mandant ", "mandant"},
        {"Mandant Gültigkeiten", "mandant_datum"},
        {"Krankenkasse", "datei_Krankenkasse"},
        {"Krankenkassen Gültigkeiten", "datei_Krankenkasse_datum"},
        {"Personal", "datei_personal"},
        {"Personal Gültigkeiten", "datei_personal_datum"},
        {"Abrechnungen", "datei_abrechnung"},
        {"Positionen", "datei_position"},
    };
    return kuerzel;
}

QString haengeZeileAn(const QString& memo, const QString& zeile) {
    if (memo.isEmpty() || memo.endsWith(QLatin1Char('\n'))) return memo + zeile;
    return memo + QLatin1Char('\n') + zeile;
}

std::optional<QString> ladeAbfrage(const QString& datei) {
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(f.readAll());
}

platform::Result speichereAbfrage(const QString& datei, const QString& text) {
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        return platform::Result::failure(QStringLiteral("%1 konnte nicht geschrieben werden.").arg(datei));
    return platform::Result::success();
}

void SqlErgebnisModell::zeige(const SqlErgebnis& ergebnis) {
    if (ergebnis.art == SqlErgebnis::Art::NichtGespeichert) return;
    beginResetModel();
    m_spalten = ergebnis.spalten;
    m_typen = ergebnis.typen;
    m_zeilen = ergebnis.zeilen;
    endResetModel();
}

int SqlErgebnisModell::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_zeilen.size());
}

int SqlErgebnisModell::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_spalten.size()); }

QVariant SqlErgebnisModell::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || size_t(index.row()) >= m_zeilen.size()) return {};
    return m_zeilen[size_t(index.row())].value(index.column());
}

QVariant SqlErgebnisModell::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return m_spalten.value(section);
    return section + 1;
}

ExportDaten SqlErgebnisModell::exportDaten() const {
    ExportDaten daten;
    for (qsizetype i = 0; i < m_spalten.size(); ++i)
        daten.spalten.push_back({m_spalten[i], spaltenArtAusTyp(m_typen.value(i))});
    daten.zeilen = m_zeilen;
    return daten;
}

}  // namespace shell
