#pragma once
// A new employee in one step: the undated row, the first validity with the
// program's defaults and the person group's presets, the first standing wage
// types, the first ELStAM row when a tax class is given and the logbook entry,
// all in one transaction. The wizard and the command-line runner of whole
// payrolls call LegeArbeitnehmerAn with the same input.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>

#include "core/decimal.h"
#include "masterdata/personalzeile.h"

namespace session {
class Session;
}

namespace masterdata {

struct NeuerArbeitnehmer {
    qint64 Mandanten_Nr = 0;
    qint64 Personal_Nr = 0;
    QString Nachname = QStringLiteral("Neuer Nachname");
    QString Vorname;
    QString IdNr;               // tax identification number
    int PGNr = 101;             // person group
    QDate Eintritt;             // entry date; also the first validity's date
    std::optional<QDate> Geburtsdatum;
    qint64 Krankenkasse = 0;    // the fund of all branches (Krankenkassen_Nr)
    bool istHauptarbeitgeber = true;   // "Firma ist HauptarbeitgeberIn"
    bool uebergangsbereich = false;    // "Gehalt liegt im Übergangsbereich (Midi-Job)"
    // ELStAM; no row without a tax class.
    QString Steuerklasse;        // "1" … "6", "0", or empty
    QString Kinderfreibetrag;    // "0", "0,5", … ; empty is "0"
    std::optional<core::Decimal> Faktor;  // tax class 4 only
    // The factor as the wizard's field holds it (decimal comma), read where Faktor is
    // not given, so that text which is no number is refused like the ELStAM dialog does.
    QString FaktorText;
    QString konfession;          // church codes as stored ("ev", "rk", "--", …)
    QString ehegkonfession;
};

struct NeuerArbeitnehmerErgebnis {
    bool angelegt = false;
    QString fehler;              // German text of a refusal; nothing was stored
    GueltigkeitsSchluessel schluessel;
    QStringList hinweise;        // messages to show after the creation, in order
    QStringList warnungen;       // warnings of the save rules
    QStringList letzteAktionen;  // lines for "Letzte Aktionen"
};

// The number proposed for a new employee: the highest of the company plus 1
// (1 for a company without employees). A failing query shows
// "SQL_Suche_Alle_Personalnummern.txt fehlerhaft" and gives nullopt.
std::optional<qint64> VorgeschlagenePersonalnummer(session::Session& session, qint64 mandant);

enum class PersonalnummerStatus { Leer, KeineZahl, ZuLang, Vergeben, Fehler, InOrdnung };
// The check of "Personalnummer prüfen": 2,000,000,000 or more is too long; a
// number used by any employee of the company (also one who has left) is taken.
PersonalnummerStatus PruefePersonalnummer(session::Session& session, qint64 mandant, const QString& nummer);
// The message of a taken number.
QString PersonalnummerVergebenText();

// The day whose computation values and circumstances preset a new employee:
// the first of the payroll month in force, or the entry date when that is
// later. An employee entered now with an entry years back is paid from this
// month on, so the mini-job wage (the year's marginal-pay limit, 603 euros in
// 2026) and the transition zone's upper limit are those of this month. Without
// a payroll month (0) the entry date.
QDate VorgabeStichtag(const session::Session& session, const QDate& eintritt);

// What every employee of a run reads alike: the company's validity in force
// at the entry, whether the fund exists, the mini-job collecting agency and
// the computation values of the preset day. A caller that enters many (an
// import) keeps one for its run, read at the first employee, and writes none
// of these tables meanwhile; the dialog enters one without.
class NeueArbeitnehmerVorrat {
public:
    struct Firma {
        QVariant mitUmlageberechnung, Bundesland;
    };
    struct Rechen {
        core::Decimal GleitzoneOben, Geringfuegigkeitsgrenze;
    };

private:
    friend NeuerArbeitnehmerErgebnis LegeArbeitnehmerAn(session::Session&, const NeuerArbeitnehmer&,
                                                        NeueArbeitnehmerVorrat*);
    std::map<std::pair<qint64, QDate>, std::optional<Firma>> m_firma;
    std::map<qint64, bool> m_kasse;
    std::optional<std::optional<qint64>> m_zentrale;
    std::map<QDate, std::optional<Rechen>> m_rechen;
};

// Creates the employee; refuses (with the German text) a company or fund that
// does not exist, a taken or invalid number, and a first validity the save
// rules refuse. "Kinderlos" is preset by KinderlosVorgabe at VorgabeStichtag.
NeuerArbeitnehmerErgebnis LegeArbeitnehmerAn(session::Session& session, const NeuerArbeitnehmer& eingabe,
                                             NeueArbeitnehmerVorrat* vorrat = nullptr);

}  // namespace masterdata
