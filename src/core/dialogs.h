#pragma once
// How logic talks to the user: messages, confirmations, input prompts and file
// choosers. The programs implement it with Qt dialogs; tests use ScriptedDialogs,
// which records every text and answers from a queue.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace core {

enum class MessageKind { Information, Warning, Error, Confirmation };

// The buttons of the message boxes; the GUI captions them in German
// ("OK", "Abbrechen", "Ja", "Nein", "Alle", "Nein für alle", "Ja für alle",
// "Abbruch", "Wiederholen", "Ignorieren", "Schließen", "Hilfe").
enum class Button { Ok, Cancel, Yes, No, All, NoToAll, YesToAll, Abort, Retry, Ignore, Close, Help };

QString buttonCaption(Button button);

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void message(MessageKind kind, const QString& text, const QString& caption = {}) = 0;
    // Shows text with the given buttons and returns the one chosen; closing the
    // box without a choice returns the last button (the cancel position).
    virtual Button ask(MessageKind kind, const QString& text, const std::vector<Button>& buttons,
                       Button defaultButton, const QString& caption = {}) = 0;
    // The same question with the caller's captions on the buttons: captions[i]
    // labels buttons[i]; buttons beyond the captions keep their standard
    // caption, captions beyond the buttons are ignored.
    virtual Button askWithCaptions(MessageKind kind, const QString& text, const std::vector<Button>& buttons,
                                   const QStringList& captions, Button defaultButton, const QString& caption = {}) {
        return ask(kind, text, buttons, defaultButton, caption);
    }
    // A question that a run answering on the user's behalf (a batch) must still
    // put to the user, because the answer changes a result the user stands for.
    // Everywhere else the same as ask.
    virtual Button askAlways(MessageKind kind, const QString& text, const std::vector<Button>& buttons,
                             Button defaultButton, const QString& caption = {}) {
        return ask(kind, text, buttons, defaultButton, caption);
    }
    // An input line; empty optional when the user cancels.
    virtual std::optional<QString> prompt(const QString& caption, const QString& label,
                                          const QString& initial = {}) = 0;
    virtual std::optional<QString> chooseOpenFile(const QString& caption, const QString& folder,
                                                  const QString& filter = {}) = 0;
    virtual std::optional<QString> chooseSaveFile(const QString& caption, const QString& folder,
                                                  const QString& filter = {}) = 0;
    virtual std::optional<QString> chooseFolder(const QString& caption, const QString& folder) = 0;

    void information(const QString& text, const QString& caption = {}) { message(MessageKind::Information, text, caption); }
    void warning(const QString& text, const QString& caption = {}) { message(MessageKind::Warning, text, caption); }
    void error(const QString& text, const QString& caption = {}) { message(MessageKind::Error, text, caption); }
    // A Yes/No question; true for Yes.
    bool confirm(const QString& text, const QString& caption = {}) {
        return ask(MessageKind::Confirmation, text, {Button::Yes, Button::No}, Button::Yes, caption) == Button::Yes;
    }
};

// Passes every call on to another Dialogs and keeps the text of the last
// message shown, so a run can name why an item failed after the user read it.
class Mitschrift : public Dialogs {
public:
    explicit Mitschrift(Dialogs& innen) : m_innen(innen) {}
    void message(MessageKind kind, const QString& text, const QString& caption = {}) override {
        m_letzter = text;
        m_innen.message(kind, text, caption);
    }
    Button ask(MessageKind kind, const QString& text, const std::vector<Button>& buttons, Button vorgabe,
               const QString& caption = {}) override {
        return m_innen.ask(kind, text, buttons, vorgabe, caption);
    }
    Button askWithCaptions(MessageKind kind, const QString& text, const std::vector<Button>& buttons,
                           const QStringList& captions, Button vorgabe, const QString& caption = {}) override {
        return m_innen.askWithCaptions(kind, text, buttons, captions, vorgabe, caption);
    }
    Button askAlways(MessageKind kind, const QString& text, const std::vector<Button>& buttons, Button vorgabe,
                     const QString& caption = {}) override {
        return m_innen.askAlways(kind, text, buttons, vorgabe, caption);
    }
    std::optional<QString> prompt(const QString& caption, const QString& label, const QString& initial = {}) override {
        return m_innen.prompt(caption, label, initial);
    }
    std::optional<QString> chooseOpenFile(const QString& c, const QString& f, const QString& filter = {}) override {
        return m_innen.chooseOpenFile(c, f, filter);
    }
    std::optional<QString> chooseSaveFile(const QString& c, const QString& f, const QString& filter = {}) override {
        return m_innen.chooseSaveFile(c, f, filter);
    }
    std::optional<QString> chooseFolder(const QString& c, const QString& f) override { return m_innen.chooseFolder(c, f); }
    const QString& letzter() const { return m_letzter; }
    void vergiss() { m_letzter.clear(); }

private:
    Dialogs& m_innen;
    QString m_letzter;
};

// For tests: every call is recorded; answers come from queues in order. A question
// with no queued answer gets its default button, a prompt or chooser an empty
// optional; both are counted in unanswered so a test can see it.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        MessageKind kind;
        QString caption;
        QString text;
        std::vector<Button> buttons;
        QStringList buttonCaptions;  // as the user reads them, one per button
    };

    void message(MessageKind kind, const QString& text, const QString& caption = {}) override;
    Button ask(MessageKind kind, const QString& text, const std::vector<Button>& buttons, Button defaultButton,
               const QString& caption = {}) override;
    Button askWithCaptions(MessageKind kind, const QString& text, const std::vector<Button>& buttons,
                           const QStringList& captions, Button defaultButton, const QString& caption = {}) override;
    std::optional<QString> prompt(const QString& caption, const QString& label, const QString& initial = {}) override;
    std::optional<QString> chooseOpenFile(const QString& caption, const QString& folder, const QString& filter = {}) override;
    std::optional<QString> chooseSaveFile(const QString& caption, const QString& folder, const QString& filter = {}) override;
    std::optional<QString> chooseFolder(const QString& caption, const QString& folder) override;

    void queueButton(Button b) { m_buttons.push_back(b); }
    void queueText(std::optional<QString> t) { m_texts.push_back(std::move(t)); }

    const std::vector<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    // The text of the last message or question, empty when none was shown.
    QString letzteMeldung() const { return m_shown.empty() ? QString() : m_shown.back().text; }
    int unanswered() const { return m_unanswered; }
    void clear() { m_shown.clear(); }

private:
    std::optional<QString> nextText(MessageKind kind, const QString& caption, const QString& text);
    std::vector<Shown> m_shown;
    std::vector<Button> m_buttons;
    std::vector<std::optional<QString>> m_texts;
    std::size_t m_nextButton = 0, m_nextText = 0;
    int m_unanswered = 0;
};

}  // namespace core
