#pragma once
// The report outputs of the main window: the preview over the window, the
// default printer without dialog, the template in the user's editor, PDF files
// through the writer the shell hands in (it knows the settings' passwords).

#include <QWidget>
#include <functional>

#include "documents/berichtsrahmen.h"
#include "platform/urlopener.h"

namespace documents {

class FensterAusgabe : public Berichtsausgabe {
public:
    using PdfSchreiber = std::function<platform::Result(platform::report::Report&, const QString& ordner,
                                                        const QString& datei)>;
    using VorschauSchutz = std::function<platform::Result(platform::report::Report&)>;

    FensterAusgabe(core::Dialogs& dialogs, platform::UrlOpener& opener, QWidget* fenster, PdfSchreiber pdf,
                   VorschauSchutz schutz)
        : m_dialogs(dialogs), m_opener(opener), m_fenster(fenster), m_pdf(std::move(pdf)), m_schutz(std::move(schutz)) {}

    platform::Result entwerfe(platform::report::Report& bericht) override;
    platform::Result druckeSofort(platform::report::Report& bericht) override;
    platform::Result schreibePdf(platform::report::Report& bericht, const QString& ordner,
                                 const QString& datei) override;
    platform::Result zeigeVorschau(platform::report::Report& bericht) override;
    bool oeffneDatei(const QString& pfad) override;

private:
    core::Dialogs& m_dialogs;
    platform::UrlOpener& m_opener;
    QWidget* m_fenster;
    PdfSchreiber m_pdf;
    VorschauSchutz m_schutz;
};

}  // namespace documents
