#pragma once
// What the information box shows: which build runs where, with which
// libraries and companion modules.

#include <QString>
#include <optional>

namespace shell {

// The files the box looks for in the program folder, on this platform.
inline const QString ericBibliothek = QStringLiteral("libericapi.so");
inline const QString ottoBibliothek = QStringLiteral("libotto.so");
// Companion programs by their program names; programmDatei makes the file name.
inline const QString brastelProgramm = QStringLiteral("Brastel.exe");
inline const QString telvarProgramm = QStringLiteral("Telvar.exe");
inline const QString sulveroProgramm = QStringLiteral("Sulvero.exe");

struct InfoQuellen {
    QString programmDatei;    // the running program
    QString programmVersion;  // ProgrammVersion
    QString datenbankOrdner;  // with its trailing "/"
    QString programmOrdner;   // the current folder: libraries and modules are looked for here
    bool partnerAusgabe = false;
    QString berichtVersion;   // of the report engine
    QString dezimaltrenner;
    QString sqliteVersion;    // of the SQLite library in use, "3.40.1"; empty when unknown
};

// The captions at run time; an empty optional keeps the design caption.
struct InfoTexte {
    std::optional<QString> label1, label19, label2, labelSQLite, label13, label6, label9, label22, label14,
        label15, label23, label16;
    bool label3Sichtbar = true;
};

// The creation steps run in order and stop at the first failure, as one
// guard: an ELSTER library without version leaves its line and the SQLite
// line at their design captions.
InfoTexte ErmittleInfoTexte(const InfoQuellen& quellen);

// The version of the SQLite library the database driver uses.
QString SqliteVersion();

}  // namespace shell
