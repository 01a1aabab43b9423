#pragma once
// The return program Brastel: checks and previews the wage-tax return document
// "lohnsteueranmeldung.xml" that the payroll program wrote into the working
// folder (step 1), sends it signed with the user's certificate, keeps a dated
// copy of the transmission protocol in "protokoll" and tells the payroll
// window where it lies (step 2). Everything goes through one ElsterClient.
//
// Only what step 1 checked can be sent, and only once: a new step 1 clears
// the prepared document first, and a successful send locks step 2 until the
// next step 1.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "core/settings.h"
#include "elster/verbindung.h"
#include "platform/elster.h"
#include "platform/ipc.h"
#include "platform/secrets.h"

namespace elsterapps::brastel {

inline constexpr char kBrastelTitel[] = "Lohnsteuer-Anmeldung Online";
inline constexpr char kBrastelVersion[] = "2025.0.1";

// Data kinds of the return that this program can send: LStA_<year>.
inline constexpr int kErstesJahr = 2014;
inline constexpr int kLetztesJahr = 2026;

namespace brastelini {
// The sender named in the transfer header.
using platform::elsterini::DatenLieferant;
}  // namespace brastelini

// What step 1 takes from the document.
struct GelesenesDokument {
    QByteArray xml;              // UTF-8, the line breaks removed
    QByteArray datenartVersion;  // "LStA_2026"
    bool testfall = false;       // TransferHeader/Testmerker is 700000004
    QString fehler;              // German; the document cannot be sent
    bool ok() const { return fehler.isEmpty(); }
};

// Reads the document as XML: the test marker is the value of the element
// Testmerker of the TransferHeader, the year the attribute version of
// Anmeldungssteuern (a year, or up to 2020 the year followed by "01").
GelesenesDokument LiesAnmeldung(const QByteArray& datei);

// The acceptance of the terms and the tax administration's data-protection
// notice, as the payroll program asks for it: once per installation
// ([ZIDO] LizenzNummer 1). zeige shows the text of finanzamt.rtf of the working
// folder and answers whether the user confirmed it; a refusal or a missing
// file ends the program.
bool BedingungenAkzeptiert(core::ZidoIni& ini, core::Dialogs& dialogs, const QString& arbeitsOrdner,
                           const std::function<bool(const QByteArray& rtf)>& zeige);

// Writes the version keys of the ELSTER programs and gives the version shown;
// "Es konnte die zido.ini Datei nicht geöffnet oder beschrieben werden." when
// zido.ini cannot be written.
QString SchreibeVersion(core::ZidoIni& ini, core::Dialogs& dialogs);

// "la_Mi 16. Dez. 2026, 09.05.07.pdf": the name of the protocol copy.
QString ProtokollName(const QDateTime& zeit);

struct BrastelUmgebung {
    core::Dialogs& dialogs;
    core::ZidoIni& ini;
    const platform::SecretBox& box;
    core::ActionLog& log;
    QString programmOrdner;  // zido.ini, the key file
    QString arbeitsOrdner;   // the document, the PDFs, "protokoll"
    platform::ElsterClient* eric = nullptr;
    elster::PinFrage pinFrage;
    // Opens a PDF of the working folder with the user's viewer.
    std::function<void(const QString& pfad)> oeffne;
    // Tells the payroll window; the default sends the notice over its socket.
    std::function<platform::SendResult(const QString& pfad)> benachrichtige;
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
    // The error-text dialog with the library's findings of step 1; the default
    // is an error box captioned "Fehler".
    std::function<void(const QString& text)> zeigeFehlertext = {};
};

class Brastel {
public:
    explicit Brastel(BrastelUmgebung u);

    // The library's start with the plug-in folder and the program folder for
    // its log, and its end; a failure is shown and the program goes on.
    void Starte();
    void Beende();
    // Step 1: check the document and open the preview. True when step 2 may send.
    bool Schritt1();
    // Step 2: send what step 1 checked. True when the return was sent.
    bool Schritt2();

    bool schritt2Frei() const { return m_schritt2Frei; }
    bool istTestfall() const { return m_dokument.testfall; }
    const QByteArray& datenartVersion() const { return m_dokument.datenartVersion; }
    // The status line after a send.
    const QString& status() const { return m_status; }
    // The protocol copy of the last send; empty when none was made.
    const QString& protokoll() const { return m_protokoll; }

private:
    QString fehlerText(int code);
    void meldeBibliotheksfehler(int code);
    QByteArray oeffentlicherSchluessel(QString* fehler);

    BrastelUmgebung m_u;
    GelesenesDokument m_dokument;
    bool m_schritt2Frei = false;
    QString m_status;
    QString m_protokoll;
    QByteArray m_gesendet;  // the data of the last successful send
    QDateTime m_gesendetAm;
};

}  // namespace elsterapps::brastel
