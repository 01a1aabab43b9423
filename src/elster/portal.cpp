#include "elster/portal.h"

#include <QXmlStreamReader>

namespace elster {

bool ServerMeldenProbleme(const QByteArray& rss) {
    QXmlStreamReader r(rss);
    bool problem = false;
    int tiefe = 0, tiefeItem = -1;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++tiefe;
            if (r.name() == QLatin1String("item")) tiefeItem = tiefe;
            else if (tiefeItem > 0 && tiefe == tiefeItem + 1 && r.name() == QLatin1String("description")) {
                const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                --tiefe;
                if (text == QLatin1String("Fehler") || text == QLatin1String("Hinweis")) problem = true;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (tiefe == tiefeItem) tiefeItem = -1;
            --tiefe;
        }
    }
    return problem && !r.hasError();
}

QString PortalAdresse(const core::ZidoIni& ini, const char* pfad) {
    QString basis = ini.text(core::zidoini::zido::ElsterPortal).trimmed();
    while (basis.endsWith(u'/')) basis.chop(1);
    return basis.isEmpty() ? QString() : basis + QLatin1String(pfad);
}

}  // namespace elster
