#include "payroll/rueckfragen.h"

#include "core/fragehilfe.h"

namespace payroll {

namespace {

template <class E, class A>
E ereignis(A art, core::MessageKind kind, const QString& text, const QString& caption) {
    E e;
    e.art = art;
    e.kind = kind;
    e.text = text;
    e.caption = caption;
    e.hilfe = core::FragenHilfe::aktuell();
    return e;
}

}  // namespace

Rueckfragen::Ereignis* Rueckfragen::bisher(const Ereignis& e) {
    if (m_pos < m_verlauf.size()) {
        Ereignis& alt = m_verlauf[m_pos];
        if (alt.art == e.art && alt.text == e.text && alt.caption == e.caption && alt.buttons == e.buttons) {
            ++m_pos;
            return &alt;
        }
        m_verlauf.resize(m_pos);
    }
    return nullptr;
}

void Rueckfragen::message(core::MessageKind kind, const QString& text, const QString& caption) {
    auto e = ereignis<Ereignis>(Art::Meldung, kind, text, caption);
    if (bisher(e)) return;
    m_verlauf.push_back(std::move(e));
    ++m_pos;
}

core::Button Rueckfragen::frage(Ereignis e) {
    if (const Ereignis* alt = bisher(e)) {
        if (alt->erledigt) return alt->antwort;
        throw Offen{};
    }
    // Kept unanswered at this place; the attempt ends here.
    m_verlauf.push_back(std::move(e));
    throw Offen{};
}

core::Button Rueckfragen::ask(core::MessageKind kind, const QString& text, const std::vector<core::Button>& buttons,
                              core::Button defaultButton, const QString& caption) {
    auto e = ereignis<Ereignis>(Art::Frage, kind, text, caption);
    e.buttons = buttons;
    e.standard = defaultButton;
    return frage(std::move(e));
}

core::Button Rueckfragen::askWithCaptions(core::MessageKind kind, const QString& text,
                                          const std::vector<core::Button>& buttons, const QStringList& captions,
                                          core::Button defaultButton, const QString& caption) {
    auto e = ereignis<Ereignis>(Art::Frage, kind, text, caption);
    e.buttons = buttons;
    e.beschriftungen = captions;
    e.mitBeschriftungen = true;
    e.standard = defaultButton;
    return frage(std::move(e));
}

core::Button Rueckfragen::askAlways(core::MessageKind kind, const QString& text,
                                    const std::vector<core::Button>& buttons, core::Button defaultButton,
                                    const QString& caption) {
    auto e = ereignis<Ereignis>(Art::Frage, kind, text, caption);
    e.buttons = buttons;
    e.standard = defaultButton;
    e.immer = true;
    return frage(std::move(e));
}

std::optional<QString> Rueckfragen::prompt(const QString& caption, const QString& label, const QString& initial) {
    auto e = ereignis<Ereignis>(Art::Eingabe, core::MessageKind::Information, label, caption);
    e.vorgabe = initial;
    if (const Ereignis* alt = bisher(e)) {
        if (alt->erledigt) return alt->eingabe;
        throw Offen{};
    }
    m_verlauf.push_back(std::move(e));
    throw Offen{};
}

void Rueckfragen::frageJetzt() {
    for (Ereignis& e : m_verlauf) {
        if (e.erledigt) continue;
        const core::FragenHilfe hilfe(e.hilfe);
        switch (e.art) {
        case Art::Meldung: m_echt.message(e.kind, e.text, e.caption); break;
        case Art::Frage:
            e.antwort = e.mitBeschriftungen
                            ? m_echt.askWithCaptions(e.kind, e.text, e.buttons, e.beschriftungen, e.standard, e.caption)
                        : e.immer ? m_echt.askAlways(e.kind, e.text, e.buttons, e.standard, e.caption)
                                  : m_echt.ask(e.kind, e.text, e.buttons, e.standard, e.caption);
            break;
        case Art::Eingabe: e.eingabe = m_echt.prompt(e.caption, e.text, e.vorgabe); break;
        }
        e.erledigt = true;
    }
}

void Rueckfragen::zeigeOffene() {
    for (Ereignis& e : m_verlauf) {
        if (e.erledigt || e.art != Art::Meldung) continue;
        const core::FragenHilfe hilfe(e.hilfe);
        m_echt.message(e.kind, e.text, e.caption);
        e.erledigt = true;
    }
}

}  // namespace payroll
