#pragma once
// The three SEPA writers of a payroll month: wages (SepaExportZido), the
// pending tax-office and insurer transfers of Datei_Bank (SepaExportFinanzamt)
// and advances (SepaExportVorschuss), with the frame they share: the window in
// which the user confirms file name and execution date, the company as debtor,
// the checks, the two files and the lines in "Letzte Aktionen".
//
// Every writer first collects all its transfers and checks each one. Nothing
// is written when a transfer is refused (invalid IBAN or BIC, no payee) or when
// there is none: the user gets the list instead. Transfers that are left out on
// purpose (nothing left to pay, an overpayment, a VWL contract without IBAN, an
// advance paid before) are listed and the user decides whether the others go
// out. An existing file is replaced only after the user agreed.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/decimal.h"
#include "payments/sepa.h"

namespace platform {
class UrlOpener;
}
namespace session {
class Session;
}

namespace payments {

// What the writer proposes in the window TFormSEPASave.
struct SepaVorschlag {
    QString info;            // the text of LabelInfo
    QString dateiname;       // SEPADateiname
    QString dialogDateiname; // the save dialog's file name
    QString startOrdner;     // the save dialog's start folder
    QString arbeitsOrdner;   // the working folder (the program folder)
    QDate ausfuehrung;       // AusfuehrungsDatum
    bool welcheZeigen = false;  // RadioGroupWelche shown (wages only)
};

// What the user confirmed.
struct SepaEingabe {
    QString dateiname;
    QDate ausfuehrung;
    int welche = 0;               // 0 "Ravolta, Pfändung", 1 "VWL", 2 "Riester Rente"
    bool nurKorrekturen = false;  // CheckBoxKorrketurabrechnungen
};

struct SepaUmgebung {
    // Shows the window; nullopt when the user cancels it ("Abbrechen", Esc or
    // the title bar's close).
    std::function<std::optional<SepaEingabe>(const SepaVorschlag&)> fenster;
    // ProgressBar2 of the main window, 0..100.
    std::function<void(int)> fortschritt;
    // Opens the summary; none: it is not opened.
    platform::UrlOpener* opener = nullptr;
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
};

struct SepaErgebnis {
    bool geschrieben = false;
    QString datei;         // the document's full path
    Summen summen;
    QStringList fehler;    // refused transfers: nothing was written
    QStringList hinweise;  // transfers left out on purpose
};

// --- Pieces the writers share (also for the tests) ---------------------------

// "2025-03-14 Zeit10-22-33-123".
QString Zeitstempel(const QDateTime& jetzt);
// The execution date the wage writer proposes: the company's payday
// (lohnzahlungtag "1." .. "30." or "letzter") in the payroll month or, with
// "Folgemonat", the month after it; tomorrow when no payday is set; `bisher`
// when the day does not exist in that month (the 30th in February).
QDate LohnzahlungsTag(const QString& lohnzahlungtag, const QString& lohnzahlungmonat, int monat, int jahr,
                      const QDate& heute, const QDate& bisher);
// The file name the user typed, resolved against the program folder; the last
// part freed of characters no file name may hold (< > : " | ? * and control
// characters become "_"). nullopt when no name is left.
std::optional<QString> SepaDateipfad(const QString& eingabe, const QString& programmOrdner);

// One employee's rows of the positions query as the wage writer reads them.
struct Positionszeile {
    int lohnart = 0;
    core::Decimal betrag;
    qint64 abrechnungsNr = 0;
    qint64 personalNr = 0;
    std::function<QString(const char*)> spalte;  // a text column by name
};
// A transfer of the wage writer with what is needed to mark an advance.
struct Lohnueberweisung {
    RohUeberweisung roh;
    qint64 personalNr = 0, abrechnungsNr = 0;
    int lohnart = 0;
};
struct Lohnsammlung {
    QList<Lohnueberweisung> ueberweisungen;
    QStringList hinweise;
};
// The transfers of one employee's positions (one validity, one month) by the
// rules of the wage types: 99500 pay-out (less a previous pay-out 99499 of a
// correction), 92609 garnishment, 99400..99402 VWL, 99405 Riester, 99406 net
// deduction, 96000..96099 advances. `bereitsBezahlt` tells whether an advance
// position was written into a file before.
Lohnsammlung SammleMitarbeiter(const QList<Positionszeile>& zeilen, int monat, int jahr, bool nurKorrekturen,
                               const std::function<bool(qint64 abrechnungsNr, int lohnart)>& bereitsBezahlt);

// --- The writers ---------------------------------------------------------------

// Each runs for the Session's company and the payroll month of the period
// dialog (zeitraumdialog.AbMonat/AbJahr); the caller applied the period.
SepaErgebnis SepaExportZido(session::Session& session, SepaUmgebung& umgebung);
SepaErgebnis SepaExportFinanzamt(session::Session& session, SepaUmgebung& umgebung);
SepaErgebnis SepaExportVorschuss(session::Session& session, SepaUmgebung& umgebung);

}  // namespace payments
