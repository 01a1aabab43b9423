#pragma once
// The schema of both database files as data: tables with their ordered columns,
// the CREATE statements, the seed rows and the migration groups. The data is
// generated at build time from src/db/schema/*/*.json (generate_schema.py);
// this header only declares its shape.

#include <QStringView>
#include <span>

namespace db::schema {

enum class ValueType { Null, Integer, Text };

// A literal of a seed row or a migration step, always bound as a parameter.
struct Value {
    ValueType type;
    long long integer;
    const char* text;  // UTF-8
};

struct ColumnDef {
    const char* name;
    const char* declaredType;  // as PRAGMA table_info reports it
    const char* definition;    // type with constraints and default, as written in the statements
    int group;                 // migration group that adds it to older files; 0 when always there
};

// Rows written when the check query finds nothing ("unless").
struct SeedDef {
    const char* afterTable;  // written after that table is created; nullptr: right after its own table
    const char* checkSql;
    std::span<const Value> checkParams;
    const char* insertSql;
    int rowWidth;                   // values per row
    std::span<const Value> values;  // rowWidth values per row, rows one after another
    const char* columns;            // the columns the rows set, separated by ","
};

// An index for the lookups of the program. It changes no column; the
// migrations create it on every file whose table has the columns it uses.
struct IndexDef {
    const char* name;
    const char* sql;      // CREATE INDEX IF NOT EXISTS
    const char* columns;  // the columns it uses, separated by ","
};

struct TableDef {
    const char* name;
    std::span<const ColumnDef> columns;        // a file made now, in order
    std::span<const ColumnDef> oldestColumns;  // the oldest layout, before any migration
    const char* createSql;                     // CREATE TABLE IF NOT EXISTS with columns
    const char* oldestCreateSql;               // the same with oldestColumns
    std::span<const SeedDef> seeds;
    std::span<const IndexDef> indexes;
};

enum class StepKind {
    AddColumn,            // sql adds `column` to `table` unless table_info lists it
    InsertMissing,        // sql inserts one row, doing nothing when its key exists
    Upsert,               // sql inserts one row or sets its columns on the existing key
    InsertUnless,         // checkSql finds nothing: sql inserts the rows of values
    InsertUnlessIfTable,  // the same, skipped when the table does not exist
    Update,               // sql with values as parameters
    UniqueIndex,          // sql creates the index unless checkSql finds duplicate keys
    MoveColumn,           // `column` moves to the end with `definition`, sql adds `marker` first;
                          // skipped when the table already has `marker`
    TakeIniValue,         // sql sets `column` to the zido.ini value values[0] names, when the
                          // column was added or the table created in this run
};

struct StepDef {
    StepKind kind;
    const char* table;
    const char* column;  // AddColumn, MoveColumn, TakeIniValue; the index name for UniqueIndex
    const char* sql;
    const char* checkSql;
    std::span<const Value> checkParams;
    int rowWidth;
    std::span<const Value> values;
    const char* marker;      // MoveColumn
    const char* definition;  // MoveColumn
};

// A group runs in one transaction. Groups above the file's PRAGMA user_version
// run once and raise it to their number; everyStart groups (reference rows)
// run at every start.
struct GroupDef {
    int number;
    bool everyStart;
    std::span<const StepDef> steps;
};

struct DatabaseDef {
    const char* fileName;
    std::span<const TableDef> tables;  // in creation order
    std::span<const GroupDef> groups;  // in running order
    int latestGroup;                   // the user_version of a file that is up to date
};

const DatabaseDef& payrollDatabase();      // lohndatenbank.s3db
const DatabaseDef& certificateDatabase();  // xmlfiles.s3db
// The accident-insurance tables of lohndatenbank.s3db, which only the
// accident-insurance tool creates (no migrations).
const DatabaseDef& hazardTariffTables();

// The table of that name, compared without case as the engine does; nullptr when unknown.
const TableDef* findTable(const DatabaseDef& database, QStringView name);
const ColumnDef* findColumn(const TableDef& table, QStringView name);

}  // namespace db::schema
