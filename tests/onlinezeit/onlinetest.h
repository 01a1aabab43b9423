#pragma once
// Fixture of the online time-recording tests: a session on a temporary
// database with company 1 and employee 7 (Max Muster) holding an account at
// the local service, the secrets in the installation's secret store.

#include <memory>

#include "dienststub.h"
#include "onlinezeit/dienst.h"
#include "platform/http.h"
#include "platform/secrets.h"
#include "sessiontest.h"

namespace onlinezeittest {

inline constexpr char kFirmenID[] = "FIRMA-0000001";
inline constexpr char kLogin[] = "FIRMA1";
inline constexpr char kPasswort[] = "geheim5";
inline constexpr char kPIN[] = "4711x";

class OnlineTest : public sessiontest::SessionTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The account columns of company 1 and employee 7.
    void setzeKonto(const QString& firmenID, const QString& login, const QString& passwort, const QString& pin,
                    bool emz = true);
    // Wall-clock seconds of a local moment.
    static qint64 sek(int j, int m, int t, int h = 0, int min = 0);

    std::unique_ptr<Dienststub> stub;
    platform::HttpClient http;
    std::unique_ptr<platform::SecretBox> box;
    std::unique_ptr<onlinezeit::Zeitdienst> dienst;
};

}  // namespace onlinezeittest
