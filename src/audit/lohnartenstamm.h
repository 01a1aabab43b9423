#pragma once
// The wage-type master file of the DLS set (lohnartenstammdaten.csv): one fixed
// table of the wage types the payroll can produce, the same for every company
// and period. Per line: number, valid from, valid to, name, net kind (0 gross
// or system, 1 paid on top of net, 2 deducted from net), the code of the
// wage-tax return line, the certificate line, and 28 yes/no attributes; every
// value followed by ";", CR LF after each line, Windows-1252 without BOM.

#include <QByteArray>
#include <functional>

namespace audit {

// The whole file (17,972 lines). fortschritt, when given, receives the fixed
// progress positions (0 to 100) while the lines are built.
QByteArray Lohnartenstammdaten(const std::function<void(int)>& fortschritt = {});

// Entries of the table (a range counts once).
int LohnartenstammEintraege();

}  // namespace audit
