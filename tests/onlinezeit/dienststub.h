#pragma once
// A local time-recording service on 127.0.0.1 that speaks the interface of
// docs/zeiterfassungsdienst.md with a small in-memory store: companies,
// employees, entries and projects. Every request is recorded so that a test
// can see what travelled where.

#include <QString>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace onlinezeittest {

struct Anfrage {
    std::string methode, pfad, abfrage;  // abfrage: the query string of the address
    std::map<std::string, std::string> felder;
    std::string inhaltstyp;
};

struct Eintrag {
    long long id = 0;
    long long personal = 0;
    long long anfang = 0, ende = 0;
    std::string typ, projekt, anfangNachricht, endeAdresse;
};

class Dienststub {
public:
    Dienststub();
    ~Dienststub();

    QString basis() const;  // "http://127.0.0.1:<port>"

    // The store.
    struct Firma {
        std::string firmenID, loginName, passwort;
    };
    std::mutex mutex;
    std::vector<Firma> firmen;
    std::map<long long, std::string> arbeitnehmer;  // personal → PIN
    std::vector<Eintrag> eintraege;
    std::vector<std::string> projekte;
    std::size_t projektlimit = 3;
    long long naechsteID = 1000;

    // The next reply is this status with this body, whatever was asked.
    std::optional<std::pair<int, std::string>> naechsteAntwort;
    std::string nurFuer;  // with a name ("loescheFirma"), only that request gets it

    std::vector<Anfrage> anfragen() const;

private:
    void richteEin();
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_faden;
    std::atomic<bool> m_beendet{false};
    int m_port = 0;
    mutable std::mutex m_protokollMutex;
    std::vector<Anfrage> m_anfragen;
};

}  // namespace onlinezeittest
