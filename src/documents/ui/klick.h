#pragma once
// A click on a label runs the command of the button beside it, as the
// program's pages have it for every labelled command.

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>

namespace documents {

// Runs a command on one kind of mouse event of the left button on a widget.
class Mausbefehl : public QObject {
public:
    Mausbefehl(QWidget* ziel, std::function<void()> befehl, QEvent::Type art)
        : QObject(ziel), m_befehl(std::move(befehl)), m_art(art) {
        ziel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == m_art && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_befehl();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_befehl;
    QEvent::Type m_art;
};

class Klick : public Mausbefehl {
public:
    Klick(QWidget* ziel, std::function<void()> befehl)
        : Mausbefehl(ziel, std::move(befehl), QEvent::MouseButtonRelease) {
        ziel->setCursor(Qt::PointingHandCursor);
    }
};

// A double click on a label runs its command.
class Doppelklick : public Mausbefehl {
public:
    Doppelklick(QWidget* ziel, std::function<void()> befehl)
        : Mausbefehl(ziel, std::move(befehl), QEvent::MouseButtonDblClick) {}
};

}  // namespace documents
