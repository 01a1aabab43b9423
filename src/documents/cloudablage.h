#pragma once
// Documents of the print routines put into the employee's cloud folder: the
// payslip, the payroll account and the pay certificate. Cloud mode always
// writes the PDF and its copy (neither the designer nor printing at once
// takes over), and the logbook event "Cloud" is written only when a checked
// copy lies in the folder.

#include <functional>

#include "documents/berichtsrahmen.h"

namespace documents {

enum class Clouddokument { Abrechnung, Lohnkonto, Entgeltbescheinigung };

// The question before the document goes into the cloud.
QString CloudFrage(Clouddokument art);

// SpeedButton257Click, SpeedButton259Click, SpeedButton260Click. Nothing while
// the cloud switch is off; after Yes `druck` runs once with PDFModus and
// CloudHochladen on and the mail mode off (all three off afterwards) and
// says whether a checked copy was placed; then the employee's finished
// logbook event (category by `art`, month and year of the period's start,
// "Cloud", "PDF Report"). True when the event was written.
bool LegeDokumentInCloud(Berichtsumgebung& u, Clouddokument art, const std::function<bool(Berichtsumgebung&)>& druck);

}  // namespace documents
