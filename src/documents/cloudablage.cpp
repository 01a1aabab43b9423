#include "documents/cloudablage.h"

#include "core/dialogs.h"
#include "session/logbuch.h"
#include "session/session.h"

namespace documents {

QString CloudFrage(Clouddokument art) {
    switch (art) {
        case Clouddokument::Abrechnung:
            return QStringLiteral("Soll die Abrechnung in der ArbeitnehmerInnen Cloud hinterlegt werden?");
        case Clouddokument::Lohnkonto:
            return QStringLiteral("Soll das Lohnkonto in der ArbeitnehmerInnen Cloud hinterlegt werden?");
        case Clouddokument::Entgeltbescheinigung:
            return QStringLiteral("Soll die Entgeltbescheinigung in der ArbeitnehmerInnen Cloud hinterlegt werden?");
    }
    return {};
}

namespace {

QString kategorie(Clouddokument art) {
    switch (art) {
        case Clouddokument::Abrechnung: return QStringLiteral("Abrechnung");
        case Clouddokument::Lohnkonto: return QStringLiteral("Lohnkonto");
        case Clouddokument::Entgeltbescheinigung: return QStringLiteral("Entgeltbescheinigung");
    }
    return {};
}

}  // namespace

bool LegeDokumentInCloud(Berichtsumgebung& u, Clouddokument art, const std::function<bool(Berichtsumgebung&)>& druck) {
    session::Session& s = u.session;
    if (!u.einstellungen.DokumenteCloudLaden) return false;
    if (!s.dialogs().confirm(CloudFrage(art))) return false;
    u.schalter.PDFModus = true;
    u.schalter.CloudHochladen = true;
    s.laufzeit.EMailModus = false;
    // The cloud needs the file: the designer box does not turn this run into a design session.
    const bool designerVorher = u.BerichtDesigner;
    u.BerichtDesigner = false;
    const bool abgelegt = druck && druck(u);
    u.BerichtDesigner = designerVorher;
    u.schalter.PDFModus = false;
    u.schalter.CloudHochladen = false;
    s.laufzeit.EMailModus = false;
    if (!abgelegt || !s.personal()) return false;
    const QDate von = s.zeitraum.von.date();
    return session::ErzeugeLogbuchEintrag(s, session::LogbuchPerson::aus(*s.personal()), kategorie(art), von.month(),
                                          von.year(), QStringLiteral("Cloud"), QStringLiteral("PDF Report"));
}

}  // namespace documents
