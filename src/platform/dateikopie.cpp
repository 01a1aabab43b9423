#include "platform/dateikopie.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace platform {

namespace {

std::optional<QByteArray> pruefsumme(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f)) return std::nullopt;
    return h.result();
}

}  // namespace

bool KopiereGeprueft(const QString& quelle, const QString& ziel) {
    const auto original = pruefsumme(quelle);
    if (!original || !QFile::copy(quelle, ziel)) return false;
    if (QFileInfo(ziel).size() != QFileInfo(quelle).size() || pruefsumme(ziel) != original) {
        QFile::remove(ziel);
        return false;
    }
    return true;
}

}  // namespace platform
