#pragma once
// Small pieces the forms of the online time recording share.

#include <QPushButton>
#include <QString>

namespace onlinezeit::ui {

inline QString S(const char* t) { return QString::fromUtf8(t); }

template <typename W>
W* benannt(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

inline QPushButton* knopf(QWidget* eltern, const char* name, const QString& text, const QString& hinweis = {}) {
    auto* b = benannt(new QPushButton(text, eltern), name);
    if (!hinweis.isEmpty()) b->setToolTip(hinweis);
    return b;
}

}  // namespace onlinezeit::ui
