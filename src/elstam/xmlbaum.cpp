#include "elstam/xmlbaum.h"

#include <QXmlStreamReader>

namespace elstam {

const XmlKnoten* XmlKnoten::kind(const QString& n) const {
    for (const auto& k : kinder)
        if (k->name == n) return k.get();
    return nullptr;
}

namespace {
void sammle(const XmlKnoten& k, const QString& n, std::vector<const XmlKnoten*>& aus) {
    for (const auto& c : k.kinder) {
        if (c->name == n) aus.push_back(c.get());
        sammle(*c, n, aus);
    }
}
}  // namespace

std::vector<const XmlKnoten*> XmlKnoten::alle(const QString& n) const {
    std::vector<const XmlKnoten*> aus;
    sammle(*this, n, aus);
    return aus;
}

std::unique_ptr<XmlKnoten> leseXml(const QByteArray& daten, QString* fehler) {
    QXmlStreamReader r(daten);
    r.setNamespaceProcessing(true);
    std::unique_ptr<XmlKnoten> wurzel;
    std::vector<XmlKnoten*> stapel;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            auto k = std::make_unique<XmlKnoten>();
            k->name = r.name().toString();
            for (const QXmlStreamAttribute& a : r.attributes()) k->attribute.insert(a.name().toString(), a.value().toString());
            XmlKnoten* roh = k.get();
            if (stapel.empty()) {
                if (wurzel) break;  // a second root makes the reader fail below
                wurzel = std::move(k);
            } else {
                stapel.back()->kinder.push_back(std::move(k));
            }
            stapel.push_back(roh);
        } else if (t == QXmlStreamReader::EndElement) {
            if (!stapel.empty()) stapel.pop_back();
        } else if (t == QXmlStreamReader::Characters && !stapel.empty()) {
            stapel.back()->text += r.text();
        }
    }
    if (r.hasError() || !wurzel) {
        if (fehler) *fehler = r.hasError() ? r.errorString() : QStringLiteral("Das Dokument ist leer.");
        return nullptr;
    }
    return wurzel;
}

}  // namespace elstam
