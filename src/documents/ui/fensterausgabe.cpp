#include "documents/ui/fensterausgabe.h"

#include <QUrl>

#include "platform/pdfexport.h"

namespace documents {

platform::Result FensterAusgabe::entwerfe(platform::report::Report& bericht) { return bericht.design(m_opener); }

platform::Result FensterAusgabe::druckeSofort(platform::report::Report& bericht) {
    bericht.setPrintDialogEnabled(false);
    const platform::Result r = bericht.print({}, m_fenster);
    bericht.setPrintDialogEnabled(true);
    return r;
}

platform::Result FensterAusgabe::schreibePdf(platform::report::Report& bericht, const QString& ordner,
                                             const QString& datei) {
    const platform::Result r = m_pdf(bericht, ordner, datei);
    platform::DruckDialogeWiederAn(bericht);
    return r;
}

platform::Result FensterAusgabe::zeigeVorschau(platform::report::Report& bericht) {
    if (m_schutz)
        if (const platform::Result r = m_schutz(bericht); !r.ok()) return r;
    return bericht.showPreview(m_dialogs, m_fenster);
}

bool FensterAusgabe::oeffneDatei(const QString& pfad) { return m_opener.openUrl(QUrl::fromLocalFile(pfad)); }

}  // namespace documents
