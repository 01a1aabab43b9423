#pragma once
// "Lohnsteuerbescheinigung nur drucken": the certificate of the current
// employee for the year of the period, made as its print copy only — no
// transmission document, no store row. The page goes into the folder XML of
// the program folder under the certificate's file name with ".send.html".

#include <QDate>
#include <QString>
#include <optional>

namespace core {
class ZidoIni;
}
namespace session {
class Session;
}

namespace elster {

struct Bescheinigungsausdruck {
    QString seite;  // the written page
    QString name;   // "Nachname, Vorname" for the messages
};

// The certificate's file name below the program folder: XML/[Test_]company_
// surname_employee_DDMM_DDMM_year + suffix + ".xml"; the surname fit for a file name.
QString BescheinigungsDateiname(qint64 mandant, const QString& nachname, qint64 personal, const QDate& von,
                                const QDate& bis, int jahr, const QString& suffix, bool testfall);

// Empty when the run stopped; its message has then been shown.
std::optional<Bescheinigungsausdruck> ErstelleBescheinigungsausdruck(session::Session& s, core::ZidoIni& ini,
                                                                     const QDate& von, const QDate& bis, bool testfall);

}  // namespace elster
