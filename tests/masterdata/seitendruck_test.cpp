// Printing the employee pages as screen images.
#include <gtest/gtest.h>


#include "masterdata/ui/personalseiten.h"
#include "masterdata/ui/seitendruck.h"
#include "druckblaetter.h"
#include "personaltest.h"

using namespace masterdata;

namespace {

TEST(Seitendruck, Massstab) {
    EXPECT_DOUBLE_EQ(Druckmassstab(600, 96), 6.25);
    EXPECT_DOUBLE_EQ(960 * Druckmassstab(600, 96), 6000.0);  // ten inches
    EXPECT_DOUBLE_EQ(Druckmassstab(300, 0), 1.0);
}

using Druck = personaltest::PersonalTest;

TEST_F(Druck, AchtSeitenEinBlattJe) {
    neuerArbeitnehmer(3);
    s->setzePersonal(3);
    PersonalSeiten seiten(*s);
    seiten.resize(1366, 768);
    const QList<QWidget*> liste = PersonalDruckseiten(&seiten);
    ASSERT_EQ(liste.size(), 8);
    EXPECT_EQ(druckblaetter::Blaetter(liste), 8);
}

}  // namespace
