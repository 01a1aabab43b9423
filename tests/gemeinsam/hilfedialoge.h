#pragma once
// Scripted dialogs that also note the help context (core::FragenHilfe) under
// which each message or question was shown, so a test can see that a question
// offering "Hilfe" leads to its page.

#include <QString>
#include <utility>
#include <vector>

#include "core/dialogs.h"
#include "core/fragehilfe.h"

namespace testhilfe {

class HilfeDialoge : public core::ScriptedDialogs {
public:
    void message(core::MessageKind kind, const QString& text, const QString& caption = {}) override {
        m_kontexte.emplace_back(text, core::FragenHilfe::aktuell());
        ScriptedDialogs::message(kind, text, caption);
    }
    core::Button askWithCaptions(core::MessageKind kind, const QString& text, const std::vector<core::Button>& buttons,
                                 const QStringList& captions, core::Button defaultButton,
                                 const QString& caption = {}) override {
        m_kontexte.emplace_back(text, core::FragenHilfe::aktuell());
        return ScriptedDialogs::askWithCaptions(kind, text, buttons, captions, defaultButton, caption);
    }
    // The context the first message or question starting with anfang was shown under; -1 when none was.
    int kontextVon(const QString& anfang) const {
        for (const auto& [text, kontext] : m_kontexte)
            if (text.startsWith(anfang)) return kontext;
        return -1;
    }

private:
    std::vector<std::pair<QString, int>> m_kontexte;
};

}  // namespace testhilfe
