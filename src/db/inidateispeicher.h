#pragma once
// zido.ini as the repairs' key store, through the program's own file object,
// so that the repairs and the program see the same file and its writes.

#include "core/inifile.h"
#include "db/upgrades.h"

namespace db {

class IniDateiSpeicher : public IniStore {
public:
    explicit IniDateiSpeicher(core::IniFile& datei) : m_datei(datei) {}
    QString value(const QString& section, const QString& key, const QString& defaultValue) const override;
    bool setValue(const QString& section, const QString& key, const QString& value) override;

private:
    core::IniFile& m_datei;
};

}  // namespace db
