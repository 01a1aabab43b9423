#include "platform/signatur.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace platform {

Result PruefeSignatur(const QString& datei, const QByteArray& signatur, const QString& schluesselBase64) {
    const QByteArray roh = QByteArray::fromBase64(schluesselBase64.trimmed().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (roh.size() != 32)
        return Result::failure(QStringLiteral("Für die Prüfung der Signatur ist kein gültiger Schlüssel eingestellt."));
    if (signatur.size() != 64) return Result::failure(QStringLiteral("Die Signatur der Datei ist ungültig."));
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> schluessel(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(roh.constData()),
                                    static_cast<size_t>(roh.size())),
        EVP_PKEY_free);
    if (!schluessel)
        return Result::failure(QStringLiteral("Für die Prüfung der Signatur ist kein gültiger Schlüssel eingestellt."));
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return Result::failure(QStringLiteral("Die Datei kann nicht gelesen werden: ") + f.errorString());
    // Ed25519 signs the message as a whole; a mapping spares a copy of a large setup.
    const qint64 groesse = f.size();
    const uchar* inhalt = groesse > 0 ? f.map(0, groesse) : nullptr;
    QByteArray gelesen;
    if (groesse > 0 && !inhalt) {
        gelesen = f.readAll();
        inhalt = reinterpret_cast<const uchar*>(gelesen.constData());
    }
    static const unsigned char leer = 0;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    const bool gut = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, schluessel.get()) == 1 &&
                     EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signatur.constData()),
                                      static_cast<size_t>(signatur.size()), inhalt ? inhalt : &leer,
                                      static_cast<size_t>(groesse)) == 1;
    if (!gut)
        return Result::failure(
            QStringLiteral("Die Signatur der Datei passt nicht: sie stammt nicht vom Hersteller oder wurde verändert."));
    return Result::success();
}

}  // namespace platform
