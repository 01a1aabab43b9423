#pragma once
// What the shell tests share: an opener that only records, driving modal
// windows, PDF output for printing tests.

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/urlopener.h"
#include "shelltest.h"  // PrintTo for QString


struct StartAufruf {
    QString programm;
    QStringList argumente;
};

class AufzeichnenderOpener : public platform::UrlOpener {
public:
    bool openUrl(const QUrl& url) override {
        geoeffnet.push_back(url);
        return oeffnenGelingt;
    }
    bool startDetached(const QString& program, const QStringList& arguments) override {
        gestartet.push_back({program, arguments});
        return true;
    }
    std::vector<QUrl> geoeffnet;
    std::vector<StartAufruf> gestartet;
    bool oeffnenGelingt = true;
};

// Shows the page that holds `w` in every tab widget above it.
inline void zeigeSeiteVon(QWidget* w) {
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
        QWidget* stapel = p->parentWidget();
        auto* reiter = stapel ? qobject_cast<QTabWidget*>(stapel->parentWidget()) : nullptr;
        if (reiter && reiter->indexOf(p) >= 0) reiter->setCurrentWidget(p);
    }
}

// Runs handle on the next modal window, once it is there; where events are
// processed before the dialog opens (the start), a single zero timer may fire
// too early, so this one waits for it.
inline void beimModalenFenster(std::function<void(QWidget*)> handle) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, handle] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        timer->stop();
        timer->deleteLater();
        handle(modal);
    });
    timer->start();
}

// Runs handle on the modal window that the next call opens, once it shows.
inline void beimNaechstenModalenFenster(std::function<void(QWidget*)> handle) {
    QTimer::singleShot(0, [handle] { handle(QApplication::activeModalWidget()); });
}

// A printer that writes a PDF file.
inline std::unique_ptr<QPrinter> pdfDrucker(const QString& datei) {
    auto drucker = std::make_unique<QPrinter>(QPrinter::HighResolution);
    drucker->setOutputFormat(QPrinter::PdfFormat);
    drucker->setOutputFileName(datei);
    return drucker;
}

inline int pdfSeiten(const QString& datei) {
    QFile file(datei);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression seite(QStringLiteral("/Type\\s*/Page(?!s)"));
    const QString inhalt = QString::fromLatin1(file.readAll());
    int anzahl = 0;
    for (auto it = seite.globalMatch(inhalt); it.hasNext(); it.next()) ++anzahl;
    return anzahl;
}
