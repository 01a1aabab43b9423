#pragma once
// Questions of a calculation asked outside its write transaction. A run holds
// the write lock of lohndatenbank.s3db from its first write to its commit;
// a modal question inside would keep the companion programs waiting on the
// file for as long as the clerk takes. So the run is done as attempts: an
// attempt that reaches a question not answered yet stops, its transaction is
// rolled back, the messages shown before the question are shown, the question
// is asked with no lock held, and the run starts again with the answer.
// Messages of the attempt that stands are shown after its transaction ended.
// An attempt repeats the same questions in the same order as long as the data
// it reads is the same; a question that differs from the one answered at its
// place (another program changed the data in between) is asked anew.

#include <QStringList>
#include <optional>
#include <vector>

#include "core/dialogs.h"

namespace payroll {

class Rueckfragen : public core::Dialogs {
public:
    // The stop of an attempt at a question still to be answered.
    struct Offen {};

    explicit Rueckfragen(core::Dialogs& echt) : m_echt(echt) {}

    // Before each attempt.
    void neuerVersuch() { m_pos = 0; }
    // After an attempt stopped at a question (its transaction rolled back):
    // shows what came before and asks it.
    void frageJetzt();
    // After the attempt that stands: shows its messages.
    void zeigeOffene();

    void message(core::MessageKind kind, const QString& text, const QString& caption = {}) override;
    core::Button ask(core::MessageKind kind, const QString& text, const std::vector<core::Button>& buttons,
                     core::Button defaultButton, const QString& caption = {}) override;
    core::Button askWithCaptions(core::MessageKind kind, const QString& text, const std::vector<core::Button>& buttons,
                                 const QStringList& captions, core::Button defaultButton,
                                 const QString& caption = {}) override;
    // Kept as askAlways, so that a batch's Dialogs still puts it to the user.
    core::Button askAlways(core::MessageKind kind, const QString& text, const std::vector<core::Button>& buttons,
                           core::Button defaultButton, const QString& caption = {}) override;
    std::optional<QString> prompt(const QString& caption, const QString& label, const QString& initial = {}) override;
    // File and folder choices have no place in a calculation; they go straight through.
    std::optional<QString> chooseOpenFile(const QString& caption, const QString& folder,
                                          const QString& filter = {}) override {
        return m_echt.chooseOpenFile(caption, folder, filter);
    }
    std::optional<QString> chooseSaveFile(const QString& caption, const QString& folder,
                                          const QString& filter = {}) override {
        return m_echt.chooseSaveFile(caption, folder, filter);
    }
    std::optional<QString> chooseFolder(const QString& caption, const QString& folder) override {
        return m_echt.chooseFolder(caption, folder);
    }

private:
    enum class Art { Meldung, Frage, Eingabe };
    struct Ereignis {
        Art art = Art::Meldung;
        core::MessageKind kind = core::MessageKind::Information;
        QString text, caption, vorgabe;
        std::vector<core::Button> buttons;
        QStringList beschriftungen;
        core::Button standard = core::Button::Ok;
        bool mitBeschriftungen = false;
        bool immer = false;  // asked with askAlways
        bool erledigt = false;  // shown, or answered
        core::Button antwort = core::Button::Ok;
        std::optional<QString> eingabe;
        int hilfe = 0;  // the help context named where it arose, for its "Hilfe" when it is shown later
    };
    // The event at the attempt's place when it is the same as `e`; else the
    // history from there on is dropped and null returned.
    Ereignis* bisher(const Ereignis& e);
    core::Button frage(Ereignis e);

    core::Dialogs& m_echt;
    std::vector<Ereignis> m_verlauf;  // what the attempts met, in order
    std::size_t m_pos = 0;            // the current attempt's place in it
};

}  // namespace payroll
