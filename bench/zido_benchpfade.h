#pragma once
// The folders of the source tree and the program folder, for the timed programs; defined in a unit
// that the build generates.

#include <QString>

namespace benchpfade {
QString quelle(const char* rest = "");  // the source tree, with rest appended
QString programmOrdner();
QString programm();  // the payroll program
}  // namespace benchpfade
