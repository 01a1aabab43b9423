#pragma once
// One-time data upgrades and repairs of lohndatenbank.s3db. Each decides by
// itself whether it has run, runs in one transaction and is marked done only
// when that transaction has been committed.

#include <QSqlDatabase>
#include <QString>
#include <functional>

#include "core/actionlog.h"
#include "core/dialogs.h"

namespace db {

// Reading and writing single keys of zido.ini ("ZIDO", "kkkey").
class IniStore {
public:
    virtual ~IniStore() = default;
    virtual QString value(const QString& section, const QString& key, const QString& defaultValue) const = 0;
    // False when the file cannot be written.
    virtual bool setValue(const QString& section, const QString& key, const QString& value) = 0;
};

// zido.ini at the given path through QSettings.
class IniFile : public IniStore {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}
    QString value(const QString& section, const QString& key, const QString& defaultValue) const override;
    bool setValue(const QString& section, const QString& key, const QString& value) override;

private:
    QString m_path;
};

// Numbers the correction payrolls with their first payroll (hidden button
// "Setzte Org_Abrechnungs_Nr"). Runs when no payroll of the file has
// `org_abrechnungs_nr`. For every payroll after 2005 whose `AbTyp` is "alt",
// "Storno" or a number followed by ". Abrechnung" (any number of digits, so the
// tenth correction is numbered too), `org_abrechnungs_nr` becomes the smallest
// payroll number among the "alt" and numbered payrolls of the same company,
// employee, year and month. All of it in one transaction. Returns false after a
// failure, which is added to the log; the file then stays as it was.
bool SetzeOrgAbrechnungsNr(const QSqlDatabase& lohn, core::ActionLog& log);

// The version the upgrades below bring a database to. A row of Datei_QZ_Zund
// this program creates carries it, so that an upgrade that ran on the new
// database (with nothing to move) does not run again over what was entered since.
inline constexpr int AktuelleDatenbankVersion = 202100;

// Moves the wage types of mini-job employees to the mini-job wage types
// (hidden button "Setze Lohnart Minijob"). Runs while `DatenbankVersion` of
// `Datei_QZ_Zund` is 201805 or less, or the table has no row. The standing wage
// types 10000-10049, 15000-15099 and 16000-16099 of employees with a mini-job
// version, and the same positions of the payrolls of person group 109, get 100
// added; then `DatenbankVersion` becomes AktuelleDatenbankVersion. One
// transaction: a failure shows the message of its statement ("Update
// Datei_Position PSG 109 : " …), rolls everything back and leaves the version,
// so the next start tries again.
// gauge receives the splash positions (27 and then one more every 20 employees,
// below 95); current is the position when it starts.
bool SetzeLohnartMinijob(const QSqlDatabase& lohn, core::ActionLog& log, core::Dialogs& dialogs,
                         const std::function<void(int)>& gauge, int current);

// Makes duplicate fund-version keys unique, once per installation: runs while
// zido.ini [ZIDO] kkkey is "ja" (the default). The query file
// SQL_Datei_kkkey.sql in queryFolder returns the keys (column
// `krankenkassenkey`); each version of a listed fund carrying such a key gets
// its fund number appended (a second version of the same fund with the same key
// also "-2", "-3", …). The file's query runs inside a savepoint that is rolled
// back before anything is written, so it cannot change data. kkkey becomes
// "nein" only after the commit; a missing or failing query file leaves it "ja".
bool AktualisiereKrankenkassenKey(const QSqlDatabase& lohn, const QString& queryFolder, IniStore& ini,
                                  core::ActionLog& log);

// Brings the declared column types of `datei_krankenkasse` and
// `datei_krankenkasse_datum` to those of the schema, once per installation:
// runs while [ZIDO] FieldLengthProblemGeloest is not "ja". A table whose types
// differ is rebuilt with every column it has (unknown ones keep their type) and
// all its rows, in one transaction; the flag becomes "ja" only after success.
bool LoeseFeldlaengenProblem(const QSqlDatabase& lohn, IniStore& ini, core::ActionLog& log);

// The fund-key check at the end of the main window's creation (hidden button
// "Krankenkassen Key prüfen"): AktualisiereKrankenkassenKey, then
// LoeseFeldlaengenProblem. False when either failed.
bool KrankenkassenKeyPruefen(const QSqlDatabase& lohn, const QString& queryFolder, IniStore& ini, core::ActionLog& log);

}  // namespace db
