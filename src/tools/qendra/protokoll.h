#pragma once
// The run log of one update run: the lines that end up in "qzlohn.log", and
// the failures that make the run count as failed (shown to the user, marked in
// the log, no completion notice).

#include <QString>
#include <QStringList>
#include <functional>

namespace tools::qendra {

struct Laufprotokoll {
    QStringList zeilen;
    QStringList fehler;
    void zeile(const QString& text) { zeilen << text; }
    void fehlschlag(const QString& text) {
        zeilen << text;
        fehler << text;
    }
    bool fehlerfrei() const { return fehler.isEmpty(); }
};

// Progress of a step: position and range.
using Fortschritt = std::function<void(int wert, int maximum)>;

}  // namespace tools::qendra
