#pragma once
// The launcher's window: one button per task, the settings dialog TForm2.

#include <QMainWindow>

#include "core/settings.h"
#include "tools/milvane/starter.h"

namespace tools::milvane {

class TForm2;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1(StarterUmgebung umgebung, core::ZidoIni& ini, QWidget* parent = nullptr);
    TForm2* einstellungen() const { return m_form2; }

private:
    StarterUmgebung m_u;
    core::ZidoIni& m_ini;
    TForm2* m_form2;
};

}  // namespace tools::milvane
