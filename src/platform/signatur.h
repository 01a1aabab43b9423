#pragma once
// Checking a downloaded file against a detached signature before anything is
// done with it: Ed25519 (RFC 8032) over the whole file, with the publisher's
// public key configured in the installation. The signature is the 64 raw bytes
// that OpenSSL writes (`openssl pkeyutl -sign -rawin -inkey key.pem`); the key
// is the Base64 of its 32 raw bytes.

#include <QByteArray>
#include <QString>

#include "platform/result.h"

namespace platform {

// Success only when the key is a valid Ed25519 key and signatur is its
// signature over the contents of datei. A failure's text is German.
Result PruefeSignatur(const QString& datei, const QByteArray& signatur, const QString& schluesselBase64);

}  // namespace platform
