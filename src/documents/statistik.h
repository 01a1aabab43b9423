#pragma once
// The payroll statistics of the current company: payrolls of the year and
// since the first one, what they would have cost at an external service at
// the company's price per payroll, the saving against 170 euros a year, and
// the time worked with the program.

#include <QString>

namespace session {
class Session;
}

namespace documents {

// The texts of the page's labels; "nicht berechnet" until filled.
struct Statistikanzeige {
    QString StatistikAnzahlJahr = nichtBerechnet(), StatistikSteuerberaterKostenJahr = nichtBerechnet(),
            StatistikGespartWurden = nichtBerechnet(), StatistikAnzahlJahre = nichtBerechnet(),
            StatistikAnzahlJahrBeginn = nichtBerechnet(), StatistikSteuerberaterKostenJahrBeginn = nichtBerechnet(),
            StatistikGespartWurdenBeginn = nichtBerechnet(), LabelTimeStampStunden = nichtBerechnet(),
            LabelTimeStampMinuten = nichtBerechnet(), TimeStart;
    static QString nichtBerechnet() { return QStringLiteral("nicht berechnet"); }
};

// Label343Click: fills `anzeige` for the year step by step. A missing query
// file shows "<folder>/<file> wurde nicht gefunden !", a failing one "Temp
// Datei konnte nicht erstellt werden"; both end the run, the labels filled so
// far keep their values. Amounts with the decimal comma and only the places
// they need.
void Label343Click(const session::Session& session, int jahr, Statistikanzeige& anzeige);

}  // namespace documents
