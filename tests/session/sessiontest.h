#pragma once
// Fixture of the session tests: a program folder in a temporary directory with
// the query files of the installation, the database start on it and a Session
// owning both connections; today is 14.03.2025.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "hilfedialoge.h"
#include "core/paths.h"
#include "db/startup.h"
#include "session/session.h"

namespace sessiontest {

QDateTime am(int jahr, int monat, int tag, int stunde = 0, int minute = 0);

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement with positional values, failing the test on an error.
    void exec(const QString& sql, const QVariantList& werte = {});
    // The first column of the first row; invalid when there is none.
    QVariant wert(const QString& sql, const QVariantList& werte = {});
    // Replaces a query file of the installation.
    void schreibeAbfrage(const QString& name, const QByteArray& inhalt);
    void loescheAbfrage(const QString& name);

    // Dated rows: one version of a company, employee, fund … valid from `ab`,
    // named by `name` (company name, surname, fund name, tax class, …).
    void firma(qint64 mandant, const QDate& ab, const QString& name, const QString& datumZeit);
    void personal(qint64 mandant, qint64 personal, const QDate& ab, const QString& name, const QString& datumZeit,
                  qint64 kasseKV = 0, qint64 kasseRV = 0);
    void elstam(qint64 mandant, qint64 personal, const QDate& ab, const QString& steuerklasse);
    void rechen(const QDate& ab, const QString& rvBeitrag);
    void kasse(qint64 nr, const QDate& ab, const QString& name, const QString& datumZeit);
    void mandantKasse(qint64 mandant, qint64 kasse, const QDate& ab, const QString& umlagesatz);

    // The context of the fixture's start on the database folder `ordner`.
    db::StartContext startKontext(const QString& ordner, core::ActionLog& startLog, core::Dialogs& startDialoge);

    QTemporaryDir dir;
    core::Installation installation{dir.path()};
    core::MemoryActionLog log;
    testhilfe::HilfeDialoge dialogs;  // also notes the help context of each question
    std::unique_ptr<session::Session> s;
};

}  // namespace sessiontest
