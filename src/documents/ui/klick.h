#pragma once
// A click on a label runs the command of the button beside it, as the
// program's pages have it for every labelled command.

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>

namespace documents {

class Klick : public QObject {
public:
    Klick(QWidget* ziel, std::function<void()> befehl) : QObject(ziel), m_befehl(std::move(befehl)) {
        ziel->installEventFilter(this);
        ziel->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_befehl();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_befehl;
};

// A double click on a label runs its command.
class Doppelklick : public QObject {
public:
    Doppelklick(QWidget* ziel, std::function<void()> befehl) : QObject(ziel), m_befehl(std::move(befehl)) {
        ziel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_befehl();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_befehl;
};

}  // namespace documents
