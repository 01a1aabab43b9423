#include "core/inifile.h"

#include <QFile>
#include <sys/stat.h>
#include <QLockFile>
#include <QSaveFile>

namespace core {

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool hasLineBreakOrNul(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || text.contains(QChar(0));
}

// Another program holds the lock only for one read-modify-write; a lock left
// by a crashed program is taken over (QLockFile checks the holder's process).
constexpr int lockWaitMs = 10000;

}  // namespace

IniDocument IniDocument::parse(const QByteArray& bytes) {
    IniDocument doc;
    QByteArray rest = bytes;
    if (rest.startsWith(utf8Bom)) {
        doc.m_bom = true;
        rest.remove(0, utf8Bom.size());
    }
    qsizetype start = 0;
    doc.m_lines.reserve(std::size_t(rest.count('\n') + 1));
    while (start < rest.size()) {
        const qsizetype nl = rest.indexOf('\n', start);
        if (nl < 0) {
            doc.m_lines.push_back({rest.mid(start), {}});
            break;
        }
        QByteArray text = rest.mid(start, nl - start);
        if (text.endsWith('\r')) {
            text.chop(1);
            doc.m_lines.push_back({text, QByteArrayLiteral("\r\n")});
        } else {
            doc.m_lines.push_back({text, QByteArrayLiteral("\n")});
        }
        start = nl + 1;
    }
    doc.m_parsed.reserve(doc.m_lines.size());
    for (const auto& line : doc.m_lines) doc.m_parsed.push_back(classify(line.text));
    return doc;
}

std::vector<IniDocument::LangeZeile> IniDocument::zuLangeZeilen() const {
    std::vector<LangeZeile> r;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].text.size() > kMaxIniLine) r.push_back({qsizetype(i) + 1, m_lines[i].text.size()});
    return r;
}

QByteArray IniDocument::toBytes() const {
    QByteArray out;
    if (m_bom) out += utf8Bom;
    for (const auto& line : m_lines) out += line.text + line.ending;
    return out;
}

IniDocument::Parsed IniDocument::classify(const QByteArray& text) {
    if (text.size() > kMaxIniLine) return {};
    const QString line = QString::fromUtf8(text).trimmed();
    Parsed p;
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) return p;
    if (line.startsWith(QLatin1Char('['))) {
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        if (close > 0) {
            p.kind = Kind::Section;
            p.name = line.mid(1, close - 1).trimmed();
        }
        return p;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq > 0) {
        p.kind = Kind::Key;
        p.name = line.left(eq).trimmed();
        p.value = line.mid(eq + 1).trimmed();
    }
    return p;
}

qsizetype IniDocument::findSection(const QString& section) const {
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        const Parsed& p = m_parsed[std::size_t(i)];
        if (p.kind == Kind::Section && sameName(p.name, section)) return i;
    }
    return -1;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
    const qsizetype header = findSection(section);
    if (header < 0) return std::nullopt;
    for (qsizetype i = header + 1; i < qsizetype(m_lines.size()); ++i) {
        const Parsed& p = m_parsed[std::size_t(i)];
        if (p.kind == Kind::Section) break;
        if (p.kind == Kind::Key && sameName(p.name, key)) return p.value;
    }
    return std::nullopt;
}

QStringList IniDocument::sections() const {
    QStringList names;
    for (const Parsed& p : m_parsed)
        if (p.kind == Kind::Section && !names.contains(p.name, Qt::CaseInsensitive)) names << p.name;
    return names;
}

QStringList IniDocument::keys(const QString& section) const {
    QStringList names;
    const qsizetype header = findSection(section);
    if (header < 0) return names;
    for (qsizetype i = header + 1; i < qsizetype(m_lines.size()); ++i) {
        const Parsed& p = m_parsed[std::size_t(i)];
        if (p.kind == Kind::Section) break;
        if (p.kind == Kind::Key && !names.contains(p.name, Qt::CaseInsensitive)) names << p.name;
    }
    return names;
}

QByteArray IniDocument::newLineEnding() const {
    for (const auto& line : m_lines)
        if (!line.ending.isEmpty()) return line.ending;
    return QByteArrayLiteral("\n");
}

void IniDocument::set(const QString& section, const QString& key, const QString& value) {
    const QByteArray ending = newLineEnding();
    const qsizetype header = findSection(section);
    if (header < 0) {
        if (!m_lines.empty() && m_lines.back().ending.isEmpty()) m_lines.back().ending = ending;
        m_lines.push_back({QByteArray('[' + section.toUtf8() + ']'), ending});
        m_lines.push_back({key.toUtf8() + '=' + value.toUtf8(), ending});
        m_parsed.push_back(classify(m_lines[m_lines.size() - 2].text));
        m_parsed.push_back(classify(m_lines.back().text));
        return;
    }
    qsizetype lastFilled = header;
    for (qsizetype i = header + 1; i < qsizetype(m_lines.size()); ++i) {
        const Parsed& p = m_parsed[std::size_t(i)];
        if (p.kind == Kind::Section) break;
        if (p.kind == Kind::Key && sameName(p.name, key)) {
            // Keep the spelling of the name already in the file.
            m_lines[std::size_t(i)].text = p.name.toUtf8() + '=' + value.toUtf8();
            m_parsed[std::size_t(i)] = classify(m_lines[std::size_t(i)].text);
            return;
        }
        if (!m_lines[i].text.trimmed().isEmpty()) lastFilled = i;
    }
    if (m_lines[lastFilled].ending.isEmpty()) m_lines[lastFilled].ending = ending;
    m_lines.insert(m_lines.begin() + lastFilled + 1, Line{key.toUtf8() + '=' + value.toUtf8(), ending});
    m_parsed.insert(m_parsed.begin() + lastFilled + 1, classify(m_lines[std::size_t(lastFilled) + 1].text));
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

// Every replacement of the file (ours and other programs' through a renamed
// temporary file) gives it a new inode; an edit in place changes size or
// times, to the nanosecond.
IniFile::Stempel IniFile::stempel() const {
    struct stat st {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0) return {};
    return {true,
            qint64(st.st_ino),
            qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

IniDocument IniFile::read() const {
    const Stempel jetzt = stempel();
    if (m_doc && jetzt == m_stempel) return *m_doc;
    QFile file(m_path);
    IniDocument doc;
    if (file.open(QIODevice::ReadOnly)) doc = IniDocument::parse(file.readAll());
    // Kept only when the file did not change while it was read.
    if (stempel() == jetzt) {
        m_doc = doc;
        m_stempel = jetzt;
    } else {
        m_doc.reset();
    }
    ++m_generation;
    return doc;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    return read().value(section, key);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    return value(section, key).value_or(defaultValue);
}

bool IniFile::validEntry(const IniEntry& e) {
    const auto validName = [](const QString& name) {
        return !name.isEmpty() && name == name.trimmed() && !hasLineBreakOrNul(name);
    };
    return validName(e.section) && !e.section.contains(QLatin1Char(']')) && validName(e.key) &&
           !e.key.contains(QLatin1Char('=')) && !e.key.startsWith(QLatin1Char('[')) &&
           !e.key.startsWith(QLatin1Char(';')) && !hasLineBreakOrNul(e.value) &&
           e.key.toUtf8().size() + 1 + e.value.toUtf8().size() <= kMaxIniLine;
}

bool IniFile::write(const QList<IniEntry>& entries) {
    for (const auto& e : entries)
        if (!validEntry(e)) return false;

    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(lockWaitMs)) return false;

    IniDocument doc;
    QFile current(m_path);
    if (current.exists()) {
        // Never replace a file whose lines we could not read: they would be lost.
        if (!current.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = current.readAll();
        if (current.error() != QFileDevice::NoError) return false;
        doc = IniDocument::parse(bytes);
        current.close();
    }
    for (const auto& e : entries) doc.set(e.section, e.key, e.value);

    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = doc.toBytes();
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) return false;
    m_doc = std::move(doc);
    m_stempel = stempel();
    ++m_generation;
    return true;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    return write({IniEntry{section, key, value}});
}

std::optional<int> parseIniInteger(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) ? 1 : 0;
    if (i >= t.size()) return std::nullopt;
    for (; i < t.size(); ++i)
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

QString formatIniBool(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

std::optional<bool> parseIniBool(const QString& text) {
    const auto number = parseIniInteger(text);
    if (!number) return std::nullopt;
    return *number != 0;
}

QString formatJaNein(bool value) { return value ? QStringLiteral("Ja") : QStringLiteral("Nein"); }

bool isJa(const QString& text) { return text == QLatin1String("Ja"); }

QString formatIniDateTime(const QDateTime& value) { return value.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); }

}  // namespace core
