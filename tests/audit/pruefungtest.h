#pragma once
// Fixture of the audit-export tests: the Session of the social tests with a
// small company (1, Bremen, monthly returns, paid on the 15th of the following
// month), two employees (7 and 8) and their payrolls from November 2024 to
// February 2025, the installed index files in the program folder, and helpers
// to read the files written.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>

#include "platform/urlopener.h"
#include "sozialsession.h"

namespace pruefungtest {

// Records what the exports and dialogs hand to the desktop.
class Oeffner : public platform::UrlOpener {
public:
    bool openUrl(const QUrl& url) override {
        urls << url;
        return gelingt;
    }
    bool startDetached(const QString& program, const QStringList&) override {
        programme << program;
        return true;
    }
    QList<QUrl> urls;
    QStringList programme;
    bool gelingt = true;
};

class PruefungTest : public sozialtest::SozialSession {
protected:
    void SetUp() override;

    // A payroll of an employee with positions {Lohnart, Betrag}.
    qint64 lohn(qint64 personal, int jahr, int monat, const std::vector<std::pair<int, const char*>>& positionen,
                const QVariantMap& spalten = {});
    // The lines of a file (Windows-1252, CR LF), without their line ends;
    // fails the test when a line does not end in CR LF.
    QStringList zeilen(const QString& pfad);
    QByteArray inhalt(const QString& pfad);
    // Sum of field nr (1-based) over the lines, with decimal comma.
    static QString summe(const QStringList& zeilen, int nr);
};

}  // namespace pruefungtest
