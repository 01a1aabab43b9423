#pragma once
// Query files: SQL text files in the query-file folder of the installation,
// loaded by name, with every value bound as a named parameter. Callers get the
// executed query or a failure that carries the texts the user sees.
//
// A file is read once per run and kept, split into its statements, for every
// runner; a file that changed on disk since is read again, and a faulty one
// is looked at anew on each call. A kept file costs no look at the file system
// while its folder is watched for changes, and neither does a missing one (the
// watch reports a file put there); where no watch is possible its time stamp
// and size (or its content while it is younger than a few seconds) are
// compared on each call, and a missing one is looked for again.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/dialogs.h"
#include "core/paths.h"
#include "db/anweisungen.h"

namespace db {

// One value for a placeholder of a query file. The name is given without the
// colon (":ParameterMandant" is bound as "ParameterMandant"). An empty name binds
// by position: the value goes to the next placeholder of the file, in the order
// of first appearance, that no named value binds. Dates are passed as QDate or
// QDateTime, numbers as int/qlonglong, texts as QString.
struct AbfrageParameter {
    QString name;
    QVariant wert;
};
using AbfrageParameterListe = std::vector<AbfrageParameter>;

enum class AbfrageFehlerArt { NichtGefunden, Fehlerhaft };

struct AbfrageFehler {
    AbfrageFehlerArt art = AbfrageFehlerArt::Fehlerhaft;
    QString pfad;              // query-file folder + "/" + file name
    QString datenbankMeldung;  // the driver's text, or ours for an unbound parameter

    // "<pfad> wurde nicht gefunden" for a missing file, "<pfad> fehlerhaft"
    // otherwise; with a tag (the operation of a shared file) "<pfad> <tag> fehlerhaft".
    QString text(const QString& tag = {}) const;
};

class Abfragedateien {
public:
    Abfragedateien(QSqlDatabase database, QString ordner);
    Abfragedateien(QSqlDatabase database, const core::Installation& installation);

    const QString& ordner() const { return m_ordner; }
    // The full path of a query file; the name must stay inside the folder.
    QString pfad(const QString& name) const;

    // Loads the file `name`, binds the parameters and executes it. A file of
    // several statements runs them in order, all but the last inside one
    // savepoint that is undone when one of them fails; the last one's query is
    // returned. A reading query comes back positioned before its first row.
    // A placeholder of the file that no parameter binds is a failure; parameters
    // the file does not use are ignored. On failure returns nullopt and fills
    // `fehler` when given.
    std::optional<QSqlQuery> fuehreAus(const QString& name, const AbfrageParameterListe& parameter,
                                       AbfrageFehler* fehler = nullptr) const;

    // As fuehreAus; a failure is shown to the user as an information box with
    // the text of AbfrageFehler::text(tag).
    std::optional<QSqlQuery> fuehreAusOderMelde(const QString& name, const AbfrageParameterListe& parameter,
                                                core::Dialogs& dialogs, const QString& tag = {}) const;

    // For a reading query whose rows the caller takes at once (the navigation,
    // lookups in a loop): as fuehreAus, with the same failures, but the
    // statement of a one-statement file is prepared once per runner and kept;
    // `lies` reads the rows and the statement is reset afterwards, so that it
    // holds no lock. A file of several statements runs through fuehreAus. A
    // failure of reading the rows is for `lies` to check (lastError).
    bool liesZeilen(const QString& name, const AbfrageParameterListe& parameter,
                    const std::function<void(QSqlQuery&)>& lies, AbfrageFehler* fehler = nullptr) const;

    // As liesZeilen for a one-statement file, with the rows read natively
    // (db::Anweisung, values as Qt's driver reads them). Nullopt, with
    // nothing run, for a file of several statements: the caller then uses
    // liesZeilen.
    std::optional<bool> liesNativ(const QString& name, const AbfrageParameterListe& parameter,
                                  const std::function<void(Anweisung&)>& lies, AbfrageFehler* fehler = nullptr) const;

    // The SQL text of a query file, for callers that hand it on (report engine).
    std::optional<QString> ladeText(const QString& name, AbfrageFehler* fehler = nullptr) const;

    struct Datei;

private:
    struct Anweisungen;
    std::shared_ptr<const Datei> ladeDatei(const QString& name, AbfrageFehler* fehler) const;

    QSqlDatabase m_database;
    QString m_ordner;
    // Shared by the copies of a runner; dropped with the last of them, before
    // the connection closes.
    std::shared_ptr<Anweisungen> m_anweisungen;
    std::shared_ptr<db::Anweisungen> m_nativ;
    // The kept files of this folder found lately, by name (see ladeDatei).
    struct Gemerkt;
    std::shared_ptr<Gemerkt> m_gemerkt;
};

// A round of query-file calls that belong together (one navigation): the
// watch of the query-file folders is looked at once in it, at its first call,
// instead of at every call. A file changed before that look is read anew; a
// change after it counts from the first call after the round. Rounds of a
// thread nest; the outermost one counts.
class Abfragerunde {
public:
    Abfragerunde();
    ~Abfragerunde();
    Abfragerunde(const Abfragerunde&) = delete;
    Abfragerunde& operator=(const Abfragerunde&) = delete;
};

// Information box for a query that failed, in the long form of the levy-fund
// choice and the fund search: "Abfrage <ordner>/<name> fehlerhaft".
void MeldeAbfrageFehler(core::Dialogs& dialogs, const QString& ordner, const QString& name);

// Information box "Konnte den Report <name> nicht laden".
void MeldeReportFehler(core::Dialogs& dialogs, const QString& reportName);

}  // namespace db
