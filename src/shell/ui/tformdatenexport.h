#pragma once
// "Daten Export": the export dialog of the result grids. The user picks one
// of the offered formats (text preselected) and the file; the rows are then
// written by shell::schreibeExport, or put on the clipboard.

#include <QDialog>
#include <optional>

#include "core/dialogs.h"
#include "shell/ergebnisexport.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace shell {

struct ExportWahl {
    ExportFormat format = ExportFormat::Text;
    QString datei;  // empty for the clipboard
};

class TFormDatenExport : public QDialog {
    Q_OBJECT
public:
    // vorschlag: the proposed file without extension; the format's extension is added.
    TFormDatenExport(core::Dialogs& dialogs, const QString& ueberschrift, const QString& vorschlag,
                     QWidget* parent = nullptr);

    // The choice after OK.
    ExportWahl wahl() const;

private:
    ExportFormat format() const;
    void formatGewechselt();
    void durchsuchen();

    core::Dialogs& m_dialogs;
    QListWidget* m_formate;
    QLineEdit* m_datei;
    QPushButton* m_durchsuchen;
    ExportFormat m_letztes = ExportFormat::Text;
};

// Shows the dialog and writes the rows as chosen. Cancel shows nothing; a
// file that could not be written is said in a warning, never passed over.
// True when something was written.
bool ErgebnisExportieren(core::Dialogs& dialogs, const ExportDaten& daten, const QString& vorschlag,
                         QWidget* parent);
// The second half: writes the chosen format (the clipboard through Qt).
bool fuehreExportAus(core::Dialogs& dialogs, const ExportDaten& daten, const ExportWahl& wahl);

}  // namespace shell
