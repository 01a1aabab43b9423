// How the employee list draws its rows and its ELStAM column.
#include <gtest/gtest.h>

#include "masterdata/personalliste.h"

using namespace masterdata;

namespace {

TEST(ElstamStatus, FarbenDerZelle) {
    struct Fall {
        const char* status;
        QColor hintergrund, schrift;
    };
    const Fall faelle[] = {
        {"Abgemeldet", QColor(Qt::red), QColor()},
        {"Angemeldet", QColor(Qt::green), QColor(Qt::white)},
        // Anything else keeps the list's own colours.
        {"", QColor(), QColor()},
        {"angemeldet", QColor(), QColor()},
        {"Angemeldet ", QColor(), QColor()},
        {"Fehler", QColor(), QColor()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.status);
        const Zellfarben z = ElstamStatusFarben(QString::fromUtf8(f.status));
        EXPECT_EQ(z.hintergrund, f.hintergrund);
        EXPECT_EQ(z.schrift, f.schrift);
    }
    const Zellfarben null = ElstamStatusFarben(QVariant());
    EXPECT_FALSE(null.hintergrund.isValid());
    EXPECT_FALSE(null.schrift.isValid());
}

TEST(ElstamStatus, UnterdrueckteZeileRot) {
    for (const QVariant& ja : {QVariant(1), QVariant(QStringLiteral("true")), QVariant(QStringLiteral("True"))})
        EXPECT_TRUE(ZeileRot(ja)) << ja.toString().toStdString();
    for (const QVariant& nein : {QVariant(), QVariant(0), QVariant(QStringLiteral("false"))})
        EXPECT_FALSE(ZeileRot(nein)) << nein.toString().toStdString();
}

}  // namespace
