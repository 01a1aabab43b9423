#pragma once
// The texts of the master-data checks of a new payroll, in the order they run.
// Which are lines of "Letzte Aktionen", which boxes, warnings or questions, and
// Which stop the payroll is decided in neueabrechnung.cpp.

#include <QDate>
#include <QString>
#include <optional>

namespace payroll::texte {

// No ELStAM row for a regular employee (A); the same for a mini-job taxed by
// the tax data, or a row without tax class (B, one more blank after the break).
QString KeinElstamA();
QString KeinElstamB();
// The old transition rule of mini-jobs in the zone, from 2015.
QString UebergangsregelAktiv();
// Child allowance against the childless flag.
QString KinderlosMitFreibetrag(const QString& freibetrag);
QString NichtKinderlosOhneFreibetrag(const QString& freibetrag);
// No levy rates assigned for the employee's U1 fund.
QString KeineUmlagesaetze();
// Entry after the period start.
QString EintrittNachZeitraum();
// The period lies after the exit.
QString NachAustritt();
// Activity key with "?".
QString TaetigkeitsschluesselFehlt();
// Older than 64 without the age flag.
QString AelterAls64();
// The pension key of 2025.
QString Krv2025Pruefen();
// Residence permit expires.
QString AufenthaltLaeuftAb(const QDate& bis);
// Anniversaries.
QString Jubilaeum();
QString JubilaeumNaechsterMonat();
// Health digit 2 from 2009.
QString KVErhoeht();
// Working year and month against the period.
QString JahrVorZeitraum(int jahr);
QString MonatNichtImZeitraum(int monat);
// The contribution-group key has not four characters (log line after error text 80).
QString BeitragsgruppeFehlt();
// The health digit of a mini-job's flat contribution (6) or an unknown one
// (7, 8) outside a mini-job.
QString KVZifferNurMinijob(QChar ziffer);
// A payroll of the period exists.
QString DoppelteAbrechnung();
// A payroll of the period written by another program while this one was made.
QString InzwischenAbgerechnet();
// Childless flag and age 23.
QString Unter23Kinderlos();
QString Wird23DiesenMonat();
// Direct insurance without employer subsidy.
QString DirektversicherungOhneZuschuss();

// Number and row failures of the writing part.
QString KeineNummer();
QString KeineNummerLog();
QString NichtGespeichert();
QString NichtGespeichertLog();
// The question whether a salary is shortened in a part month.
QString GehaltKuerzen(int tage, const QString& bezeichnung);
// The two period-dialog failures.
QString DatumVonFalsch();
QString DatumBisFalsch();

}  // namespace payroll::texte

namespace payroll {

// The page of the master data where the clerk mends what a refused new payroll
// lacks: the employee's tax data (no ELStAM row or no tax class), the mini-job
// page (the transition rule that ended in 2015), the company's levy assignment.
enum class Stammseite { Lohnsteuer, MiniJob, Umlagesaetze };
// The page for the refusal text of a new payroll; none for the other refusals.
std::optional<Stammseite> StammseiteFuerVerweigerung(const QString& fehler);

}  // namespace payroll
