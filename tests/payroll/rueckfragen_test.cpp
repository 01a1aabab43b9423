// The questions of a calculation are asked after its transaction; each keeps
// the help context it was asked under, so its "Hilfe" opens the right page.

#include <gtest/gtest.h>

#include "core/fragehilfe.h"
#include "hilfedialoge.h"
#include "payroll/rueckfragen.h"

namespace {

using core::Button;
using core::MessageKind;

TEST(Rueckfragen, SpaeterGestellteFrageBehaeltIhreHilfe) {
    testhilfe::HilfeDialoge echt;
    echt.queueButton(Button::Yes);
    payroll::Rueckfragen fragen(echt);
    auto versuch = [&fragen] {
        fragen.message(MessageKind::Information, QStringLiteral("Vorab"));
        Button antwort;
        {
            const core::FragenHilfe hilfe(332211);
            antwort = fragen.ask(MessageKind::Confirmation, QStringLiteral("Jahresausgleich?"),
                                 {Button::Yes, Button::No, Button::Help}, Button::No);
        }
        {
            const core::FragenHilfe hilfe(6388);
            fragen.message(MessageKind::Information, QStringLiteral("Danach"));
        }
        return antwort;
    };
    fragen.neuerVersuch();
    EXPECT_THROW(versuch(), payroll::Rueckfragen::Offen);
    EXPECT_EQ(core::FragenHilfe::aktuell(), 0);
    fragen.frageJetzt();
    EXPECT_EQ(echt.kontextVon(QStringLiteral("Vorab")), 0);
    EXPECT_EQ(echt.kontextVon(QStringLiteral("Jahresausgleich?")), 332211);

    fragen.neuerVersuch();
    EXPECT_EQ(versuch(), Button::Yes);
    fragen.zeigeOffene();
    EXPECT_EQ(echt.kontextVon(QStringLiteral("Danach")), 6388);
    EXPECT_EQ(echt.shown().size(), 3u);
    EXPECT_EQ(core::FragenHilfe::aktuell(), 0);
}

}  // namespace
