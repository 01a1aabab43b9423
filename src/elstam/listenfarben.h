#pragma once
// The colours of the in-box and out-box lists: the kind of a fetched list,
// and whether and what an out-box message sent.

#include <QColor>
#include <QString>
#include <optional>

namespace elstam {

struct Zellfarbe {
    QColor text;
    std::optional<QColor> hintergrund;
};

// By art: deregistration confirmations red, registration confirmations green,
// monthly lists yellow; other kinds keep the list's colours.
std::optional<Zellfarbe> EingangsFarbe(const QString& art);
// Unsent rows: white on green (status column); sent rows by the kind of message.
std::optional<Zellfarbe> AusgangsFarbe(const QString& status, const QString& anwendungsfall);

// The kinds of list the in-box filter offers, "Alle" first.
const QStringList& EingangsFilter();

}  // namespace elstam
