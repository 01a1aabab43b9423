#pragma once
// Small helpers of the master-data forms: named controls and rates typed with
// the decimal comma.

#include <QString>
#include <QWidget>
#include <QDate>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/decimal.h"

namespace masterdata::ui {

template <class W>
W* benannt(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// "1,6" or "1.6" as a Decimal; nullopt for an empty or malformed text.
std::optional<core::Decimal> SatzAusText(const QString& text);
// A rate with the decimal comma, trailing zeros dropped; empty for none.
QString SatzText(const std::optional<core::Decimal>& satz);

}  // namespace masterdata::ui

class QTableWidget;
namespace masterdata::ui {

// A read-only list grid with German column titles.
QTableWidget* neueListe(QWidget* parent, const char* name, const QStringList& titel);
// Fills the grid with rows of display texts; the current row stays when it still exists.
void fuelleListe(QTableWidget* liste, const std::vector<QStringList>& zeilen);
// "dd.mm.yyyy", empty for none.
QString DatumText(const std::optional<QDate>& datum);

}  // namespace masterdata::ui

namespace masterdata::ui {

// A frameless scroll area filling `seite`; returns the widget inside it (with a
// vertical layout) that takes the page's content, so the page can be shorter
// than its content.
QWidget* scrollbarerInhalt(QWidget* seite, const char* name);

}  // namespace masterdata::ui

class QPushButton;
namespace masterdata::ui {

// A help button (hint "Hilfe öffnen") that opens the help at kontext.
QPushButton* hilfeKnopf(QWidget* parent, const char* name, int kontext);

}  // namespace masterdata::ui

class QTableView;
namespace masterdata::ui {

// Every visible column as wide as its title needs, and as its contents need up
// to `hoechstens` pixels: a title is never cut ("Gesamtb…"), a long text is.
void passeSpaltenAn(QTableView* grid, int hoechstens = 360);

}  // namespace masterdata::ui
