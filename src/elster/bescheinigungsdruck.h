#pragma once
// The two runs of the annual wage-tax certificate of the current employee for
// the year of the period. "Lohnsteuerbescheinigung nur drucken" makes the
// print copy only — no transmission document, no store row; the page goes into
// the folder XML of the program folder under the certificate's file name with
// ".send.html". The certificate run makes the document for the transmission
// program and stores it (see bescheinigungsablage.h). Both note the page in the
// document register and the employee's attachments.

#include <QByteArray>
#include <functional>
#include <QDate>
#include <QString>
#include <optional>

namespace core {
class ZidoIni;
}
namespace platform {
class ElsterClient;
}
namespace session {
class Session;
}

namespace elster {

struct Bescheinigungsausdruck {
    QString seite;  // the written page; empty on the mini-job road
    QString name;   // "Nachname, Vorname" for the messages
    // A mini-job employee without an own tax card: no page and no document,
    // the caller prints the mini-job certificate (minijobdruck.h).
    bool minijob = false;
};

// The certificate's file name below the program folder: XML/[Test_]company_
// surname_employee_DDMM_DDMM_year + suffix + ".xml"; the surname fit for a file name.
QString BescheinigungsDateiname(qint64 mandant, const QString& nachname, qint64 personal, const QDate& von,
                                const QDate& bis, int jahr, const QString& suffix, bool testfall);

// The run's suffix of KmId and file name: `basis`, or `basis` with 1, 2, … appended
// when the file that `datei` names for it (below the program folder) exists or a
// stored row has it already.
QString EindeutigerKennungsSuffix(session::Session& s, const QString& basis,
                                 const std::function<QString(const QString&)>& datei);

// Empty when the run stopped; its message has then been shown. `schritt`, when
// given, follows the step labels of the run's failure guard (bescheinigungsstart.h).
std::optional<Bescheinigungsausdruck> ErstelleBescheinigungsausdruck(session::Session& s, core::ZidoIni& ini,
                                                                     const QDate& von, const QDate& bis, bool testfall,
                                                                     QString* schritt = nullptr);

struct AblageFragen;
enum class Ablageausgang;

// The certificate run for the transmission program: the public key of the key
// file (its PIN `pin`) through `eric`, the documents, the print copy and the store. Empty when
// the run stopped before the store; else the store's outcome and the page.
struct Bescheinigungslauf {
    Ablageausgang ausgang;
    QString seite;
    QString name;
    bool minijob = false;  // as in Bescheinigungsausdruck; ausgang is then Abgebrochen
    // Mandatory data the master lacks: the certificate is then not queued and
    // ausgang is Abgebrochen.
    QStringList fehlend = {};
};
std::optional<Bescheinigungslauf> ErstelleElsterLohnsteuerbescheinigung(session::Session& s, core::ZidoIni& ini,
                                                                        platform::ElsterClient& eric, const QByteArray& pin,
                                                                        const QDate& von, const QDate& bis, bool testfall,
                                                                        const AblageFragen& fragen, QString* schritt = nullptr);

}  // namespace elster
