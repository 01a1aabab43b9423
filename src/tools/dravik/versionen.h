#pragma once
// The program updater's version list "doze2025.xml" (plain text despite its
// name): one entry a line, four fields separated by "|": version, change
// notes separated by "#", setup file name, threshold ("ALL" or a version).

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tools::dravik {

// The pieces of text between the delimiters: an empty piece between two
// adjacent delimiters or before a leading one stays, a trailing delimiter adds
// none, an empty text gives none.
QStringList SplitText(const QString& text, QChar delimiter);

// Whether version a is newer than version b, comparing the first three
// "."-separated parts in order. Parts of digits only compare as numbers
// ("10" is greater than "9"), any other pair as texts, code unit by code unit
// ("0a" is greater than "0"). Parts behind the third are ignored. nullopt when
// the comparison reaches a part that one of them lacks.
std::optional<bool> IstNeuereVersion(const QString& a, const QString& b);

// A setup file name that names no folder: no separator, not "." or "..", not
// empty, and nothing that would end the path of its address ("?", "#", "%").
bool IstReinerDateiname(const QString& name);

struct Eintrag {
    QString version;
    QStringList notizen;
    QString setup;
    QString schwelle;
};

struct Auswertung {
    QString aktuelleVersion;      // before the first "|" of the last line; empty without one
    std::vector<Eintrag> neuere;  // the lines newer than the installed version, in list order
    QStringList anzeige;          // the lines of the list box
    QString fehler;               // a malformed list: what ended the evaluation
};

// Evaluates the list's text (lines end with CR LF, CR or LF) against the
// installed version. An empty answer, an empty line, a newer line with fewer
// than four fields or a version too short to compare ends the evaluation with
// fehler; the entries found before stay.
Auswertung WerteListeAus(const QString& text, const QString& installiert);

// The entry to download: the first newer one, unless an entry whose threshold
// (not exactly "ALL") is itself newer than the installed version moves the
// choice to the entry before it, the last such entry deciding. nullopt when
// that is before the first entry, or when a threshold cannot be compared.
std::optional<std::size_t> WaehleEintrag(const std::vector<Eintrag>& neuere, const QString& installiert);

// What the start-up leads to once the list is evaluated.
enum class StartAusgang {
    KeinUpdate,       // nothing newer: the notice, then the end
    SchonAktuell,     // the installed version is the list's current one: the end without notice
    UpdateAnbieten,   // the Update button is shown
};
StartAusgang Ausgang(const Auswertung& a, const QString& installiert);

// A status text without the user information of an address ("https://u:p@host/x"
// becomes "https://host/x").
QString OhneAnmeldedaten(const QString& status);

}  // namespace tools::dravik
