#pragma once
// Opening the ELStAM module from the main window: the ELSTER layer of
// zido.ini, the connection settings, the request templates in ELO2XML, the
// PIN dialog, and the module window shown modally.

class QWidget;

namespace core {
class ZidoIni;
}
namespace platform {
class UrlOpener;
}
namespace session {
class Session;
}

namespace elstam::ui {

struct StartUmgebung {
    session::Session& session;
    core::ZidoIni& ini;
    platform::UrlOpener* opener = nullptr;
    bool testProtokoll = false;  // "Testfall" of the ELStAM page
    bool testPostfach = false;   // "Testfall, keine Buchung auf dem Finanzamtserver"
    QWidget* parent = nullptr;
};

// "ELStAM Posteingang / Postausgang Modul öffnen".
void OeffneElstamModul(const StartUmgebung& u);

}  // namespace elstam::ui
