#include "db/inidateispeicher.h"

namespace db {

QString IniDateiSpeicher::value(const QString& section, const QString& key, const QString& defaultValue) const {
    return m_datei.value(section, key).value_or(defaultValue);
}

bool IniDateiSpeicher::setValue(const QString& section, const QString& key, const QString& value) {
    return m_datei.writeString(section, key, value);
}

}  // namespace db
