#pragma once
// The result of a rule: a value, or the German text that tells the user why there
// is none. The caller must look at it; a refused rule never hands out a 0 that
// could be mistaken for a computed amount.

#include <QString>
#include <utility>
#include <variant>

namespace social {

template <class T>
class [[nodiscard]] Ergebnis {
public:
    // Built in place from the argument: a wide row is copied or moved once, not twice.
    static Ergebnis wert(const T& wert) { return Ergebnis(std::in_place_index<0>, wert); }
    static Ergebnis wert(T&& wert) { return Ergebnis(std::in_place_index<0>, std::move(wert)); }
    static Ergebnis fehler(QString text) { return Ergebnis(std::in_place_index<1>, std::move(text)); }

    bool ok() const { return m_inhalt.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only on a result that is ok().
    const T& wert() const { return std::get<0>(m_inhalt); }
    const T& operator*() const { return wert(); }
    const T* operator->() const { return &wert(); }
    // Empty on a result that is ok().
    QString fehler() const { return ok() ? QString() : std::get<1>(m_inhalt); }

    // A refusal passed on as a refusal of another type.
    template <class U>
    Ergebnis<U> weiter() const { return Ergebnis<U>::fehler(fehler()); }

private:
    template <std::size_t I, class A>
    Ergebnis(std::in_place_index_t<I> i, A&& a) : m_inhalt(i, std::forward<A>(a)) {}
    std::variant<T, QString> m_inhalt;
};

// The outcome of a step that has no value: done, or the text why not.
using Status = Ergebnis<std::monostate>;
inline Status erledigt() { return Status::wert(std::monostate{}); }

}  // namespace social
