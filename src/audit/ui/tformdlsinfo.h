#pragma once
// "DLS Information": the closing dialog of a DLS export, with links that open
// the folder of the files and the information file. When the archive could
// not be built it says so.

#include <QDialog>

#include "audit/dlslauf.h"
#include "platform/urlopener.h"

namespace audit {

// Opens the folder of the file with the desktop's file manager; false when the
// file does not exist or nothing took the folder.
bool ZeigeDateiImExplorer(platform::UrlOpener& opener, const QString& pfad);

class TFormDLSInfo : public QDialog {
    Q_OBJECT
public:
    TFormDLSInfo(const DlsErgebnis& ergebnis, platform::UrlOpener& opener, QWidget* parent = nullptr);

    void Label314Click();
    void Label430Click();

private:
    DlsErgebnis m_ergebnis;
    platform::UrlOpener& m_opener;
};

}  // namespace audit
