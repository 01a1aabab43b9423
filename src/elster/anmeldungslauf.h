#pragma once
// The run of "Anmeldung erstellen und mit Elster versenden...": the return is
// computed without printing, written as lohnsteueranmeldung.xml into the
// payroll program's working folder and then either copied for another
// computer or handed to the return program Brastel, which is started in that
// folder. A document that could not be written stops the run, so Brastel never
// sends an earlier return.

#include <QString>
#include <functional>
#include <optional>

#include "core/settings.h"
#include "elster/lohnsteueranmeldung.h"
#include "session/session.h"

namespace elster {

struct DokumentOptionen {
    bool testfall = false;
    bool zeitversetzt = false;
    bool schnittstellendatei = false;  // copy the file instead of starting Brastel
};

struct AnmeldungslaufUmgebung {
    session::Session& s;
    core::ZidoIni& ini;
    QString arbeitsOrdner;  // where the document is written and Brastel runs
    QString brastelDatei;   // the program file of Brastel
    // Starts a program in a folder without waiting; false when it did not start.
    std::function<bool(const QString& programm, const QString& ordner)> starte;
    // The PIN of the installation's key file, for the check of the key before
    // the document; without it the key is checked with an empty PIN.
    std::function<QByteArray()> schluesselPin = {};
};

enum class LaufAusgang { Gestartet, Kopiert, Abgebrochen, Fehler };

// The Datei_QZ_Zund row with the data supplier; empty fields when there is none.
db::row::Datei_QZ_Zund LeseDatenlieferant(const session::Session& s);

// September 2022: the energy-price allowance paid differs from the amount the
// company declared ([mandant] energiepauschaleEUR); the text to show, nothing
// when they agree or the check does not apply. The document is written either way.
std::optional<QString> EnergiepauschaleHinweis(const session::Session& s, const AnmeldungsEingaben& e,
                                              qint64 abgerechnetCent);

// First the ELSTER library: one that zido.ini names by a path that is not
// there stops the run ("Fehler: Das Elster Modul scheint nicht im
// Lohnverzeichnis installiert zu sein."), one that does not load as well
// ("Fehler: Elster Modul <Datei> konnte nicht geladen werden."); without a
// library named the simulation answers. After the computation the key file
// and its PIN are checked through it, so that a key or PIN problem is told
// here and not only in Brastel; the run goes on after such a message.
LaufAusgang ErstelleUndUebergebeAnmeldung(AnmeldungslaufUmgebung& u, const AnmeldungsEingaben& e,
                                          const DokumentOptionen& o);

inline const QString kBrastelFehlt = QStringLiteral(
    "Das Elster Modul wurde nicht gefunden, oder ist nicht installiert.\r\nBitte in das Lohnverzeichnis installieren.");
inline const QString kBrastelStartFehler =
    QStringLiteral("Das Elster Modul für die Lohnsteuer-Anmeldung konnte nicht gestartet werden.");

}  // namespace elster
