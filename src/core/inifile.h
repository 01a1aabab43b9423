#pragma once
// Settings files of the Windows profile kind, shared by every program of the
// package: "[section]" headers, then "key=value" lines; ";" starts a comment.
// Section and key names compare without regard to case (the first occurrence
// wins), names and values are trimmed, the text is UTF-8.
//
// A file is parsed once per change: an IniFile keeps the document it read
// with the file's stamp (inode, size, modification and status-change time) and parses
// again only when the stamp differs; every write reads the file afresh under
// its lock, changes the lines of its keys and replaces the file. A line longer
// than kMaxIniLine bytes is kept as it is but not read (an absurd line would
// otherwise be decoded at every lookup). A write
// keeps every other line byte for byte (comments, order, blank lines, line
// endings, bytes that are not valid UTF-8); it goes to a temporary file that is
// renamed over the old one, so a crash leaves either the old or the new file.
// Writers of several programs (or objects) take a lock file beside the file
// ("<file>.lock"), so two writes never lose each other's keys.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace core {

// The longest line that is read (64 KiB); a longer one is kept but ignored.
inline constexpr qsizetype kMaxIniLine = 64 * 1024;

// The lines of one settings file in memory. Parsing never fails: a line that is
// neither a header, a comment nor a key line is kept and otherwise ignored.
class IniDocument {
public:
    static IniDocument parse(const QByteArray& bytes);
    QByteArray toBytes() const;

    // The value of the first matching key in the first matching section;
    // nullopt when the section or the key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // The lines that are too long to be read: 1-based number and length in bytes.
    struct LangeZeile {
        qsizetype zeile = 0;
        qsizetype laenge = 0;
    };
    std::vector<LangeZeile> zuLangeZeilen() const;

    // Replaces the value of the key's line, or adds the key after the last
    // non-blank line of its section, or adds the section at the end. The caller
    // has checked the names and the value (IniFile::validEntry).
    void set(const QString& section, const QString& key, const QString& value);

private:
    struct Line {
        QByteArray text;    // without its line ending
        QByteArray ending;  // "\n", "\r\n" or empty for a last line without one
    };
    enum class Kind { Other, Section, Key };
    struct Parsed {
        Kind kind = Kind::Other;
        QString name;   // section or key name, trimmed
        QString value;  // key lines: the value, trimmed
    };
    static Parsed classify(const QByteArray& text);
    // Index of the first header of section, or -1.
    qsizetype findSection(const QString& section) const;
    QByteArray newLineEnding() const;

    std::vector<Line> m_lines;
    std::vector<Parsed> m_parsed;  // one per line, made when the line is read or set
    bool m_bom = false;
};

struct IniEntry {
    QString section;
    QString key;
    QString value;
};

class IniFile {
public:
    explicit IniFile(QString path);
    const QString& path() const { return m_path; }

    // The file as it is now; a missing or unreadable file reads as empty.
    // Parsed again only after the file changed.
    IniDocument read() const;
    // Counts the parses of this object's reads and writes: unchanged while the
    // file is not.
    quint64 generation() const { return m_generation; }
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;

    // Writes all entries in one replacement of the file. False, with the file
    // untouched, when a name or value is not valid (validEntry), the file exists
    // but cannot be read, the lock cannot be had or the new file cannot be
    // written (read-only file or folder, full disk).
    bool write(const QList<IniEntry>& entries);
    bool writeString(const QString& section, const QString& key, const QString& value);

    // Names that survive a round trip: not empty, no surrounding blanks, no line
    // break or NUL; a section without "]", a key without "=" and not beginning
    // with "[" or ";". A value may hold anything but a line break or NUL (it
    // would add lines to the file); the line must fit kMaxIniLine.
    static bool validEntry(const IniEntry& entry);

private:
    struct Stempel {
        bool vorhanden = false;
        qint64 inode = 0, groesse = -1, geaendert = 0, status = 0;
        bool operator==(const Stempel&) const = default;
    };
    Stempel stempel() const;

    QString m_path;
    mutable std::optional<IniDocument> m_doc;
    mutable Stempel m_stempel;
    mutable quint64 m_generation = 0;
};

// Value forms of the package's settings files.
// Whole number in decimal text, blanks around it allowed; anything else (empty,
// "12abc", a fraction, out of int range) gives nullopt.
std::optional<int> parseIniInteger(const QString& text);
// "1"/"0"; read as a whole number, non-zero meaning true.
QString formatIniBool(bool value);
std::optional<bool> parseIniBool(const QString& text);
// "Ja"/"Nein"; only "Ja", exactly so, reads as yes.
QString formatJaNein(bool value);
bool isJa(const QString& text);
// "dd.mm.yyyy hh:mm:ss".
QString formatIniDateTime(const QDateTime& value);

}  // namespace core
