// A change list of the tax office reaches the payroll: the ELStAM module
// fetches it from the simulation's mailbox, enters the new validity into
// datei_elstam, and the next payroll takes its tax class, factor and child
// allowances and computes the wage tax with them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "abrechnungstest.h"
#include "db/rowvalue.h"
#include "elstam/dokumente.h"
#include "elstam/modul.h"
#include "payroll/berechnung.h"
#include "payroll/neueabrechnung.h"
#include "platform/elstersimulation.h"

namespace {

using core::Decimal;

class ElstamInDerAbrechnung : public payrolltest::AbrechnungTest {
protected:
    void SetUp() override {
        AbrechnungTest::SetUp();
        // Company tax number 2181/508/00015 in ELSTER form: 2181 0 508 0001 5.
        stammdaten({}, {{QStringLiteral("Finanzamtsnummer"), QStringLiteral("2181")},
                        {QStringLiteral("Bezirksnummer"), QStringLiteral("508")},
                        {QStringLiteral("Unterscheidungsnummer"), QStringLiteral("0001")},
                        {QStringLiteral("Pruefziffer"), QStringLiteral("5")}});
        exec(QStringLiteral("UPDATE datei_personal SET IdNr = '12 345 678 901'"));
        lohnart(10000, QStringLiteral("Gehalt"), "1", "3200.00");

        const QDir ordner(installation.programFolder());
        ASSERT_TRUE(ordner.mkpath(QStringLiteral("sim/postfach")));
        QFile zert(ordner.filePath(QStringLiteral("cert.pfx")));
        ASSERT_TRUE(zert.open(QIODevice::WriteOnly));
        zert.write("Zertifikat");
        zert.close();
        sim = std::make_unique<platform::ElsterSimulation>(ordner.filePath(QStringLiteral("sim")),
                                                           platform::ElsterVerfahrensnamen{});
        ASSERT_TRUE(sim->EricInitialisiere("plugins2", installation.programFolder().toUtf8()).ok());
        QString fehler;
        ASSERT_TRUE(elstam::SchreibeVorlagen(installation.programFolder(),
                                             {QStringLiteral("74931"), {}, QStringLiteral("41.3")}, false, false,
                                             &fehler))
            << fehler.toStdString();
    }

    // One mailbox object of the simulation.
    void postfach(const char* id, const QByteArray& inhalt) {
        QFile f(QDir(installation.programFolder()).filePath(QStringLiteral("sim/postfach/%1.xml").arg(QLatin1String(id))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }

    elstam::AbrufErgebnis abrufen() {
        elstam::ModulEinstellungen e;
        e.arbeitsOrdner = installation.programFolder();
        e.herstellerId = QStringLiteral("74931");
        e.felder.methode = 1;
        e.felder.pfad = QDir(installation.programFolder()).filePath(QStringLiteral("cert.pfx"));
        elstam::ElstamModul modul(*s, *sim, e, [](const QString&) { return std::optional<QString>(QStringLiteral("1234")); });
        return modul.Abrufen(false);
    }

    qint64 januar() {
        payroll::NeueAbrechnungAuftrag a;
        a.von = QDate(2025, 1, 1);
        a.bis = QDate(2025, 1, 31);
        auto r = payroll::NeueAbrechnung(*s, a);
        EXPECT_TRUE(r.ok()) << r.fehler().toStdString();
        return r.ok() ? *r : 0;
    }

    QString betrag(qint64 nr, int lohnart) {
        const QVariant v = wert(QStringLiteral("SELECT BetragEUR FROM datei_position WHERE Abrechnungs_Nr = ? AND "
                                               "Lohnart_Nr = ?"),
                                {nr, lohnart});
        return QString::fromStdString(db::row::readDecimal(v, 2).value_or(Decimal(-1)).toString());
    }

    std::unique_ptr<platform::ElsterSimulation> sim;
};

TEST_F(ElstamInDerAbrechnung, AbgerufeneGueltigkeitGiltInDerNaechstenAbrechnung) {
    // The tax office's change list: class 4 with factor 0.912 and one child
    // allowance from 01.01.2025, replacing the class 1 of the master.
    postfach("obj-jan", R"(<?xml version="1.0" encoding="UTF-8"?>
<ael:Datenpaket xmlns:ael="http://www.elster.de/elo2/aenderungsliste">
 <ael:Aenderungsliste art="MONATSLISTE" transferTicket="tt-1" stnrDUe="2181050800015">
  <ael:Arbeitgeber stnrAG="2181050800015">
   <ael:Arbeitnehmer idnr="12345678901">
    <ael:ELStAM gueltigAb="20250101">
     <ael:Steuerklasse nummer="4"/><ael:Kinderfreibetrag anzahl="1.0"/><ael:Faktor wert="0912"/>
    </ael:ELStAM>
   </ael:Arbeitnehmer>
  </ael:Arbeitgeber>
 </ael:Aenderungsliste>
</ael:Datenpaket>
)");
    const elstam::AbrufErgebnis e = abrufen();
    ASSERT_TRUE(e.ok) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(e.abgeholt, 1);
    EXPECT_EQ(wert(QStringLiteral("SELECT count(*) FROM datei_elstam")).toInt(), 2);
    // The block has no tax-free amounts: the new row holds 0, not nothing.
    EXPECT_EQ(wert(QStringLiteral("SELECT Steuerklasse || '|' || Kinderfreibetrag || '|' || Faktor || '|' || "
                                  "Steuerfreibetrag_Monat || '|' || Hinzubetrag_Monat FROM datei_elstam "
                                  "WHERE gueltig_ab = '2025-01-01'"))
                  .toString(),
              QStringLiteral("4|1,0|0.912|0|0"));

    const qint64 nr = januar();
    ASSERT_NE(nr, 0);
    EXPECT_EQ(wert(QStringLiteral("SELECT Lohnsteuerklasse || '|' || Kinderfreibetrag FROM datei_abrechnung "
                                  "WHERE Abrechnungs_Nr = ?"),
                   {nr})
                  .toString(),
              QStringLiteral("4|1,0"));
    auto st = payroll::BerechneAbrechnung(*s, nr);
    ASSERT_TRUE(st.ok()) << st.fehler().toStdString();
    // 3,200 euros in January 2025: class 4 with factor 0.912 gives 320.58 euros
    // of wage tax (the hand-worked case of the payroll tests; class 1 gives
    // 351.58), the child allowance changes no wage tax, only the surcharges' base.
    EXPECT_EQ(betrag(nr, 90100), QStringLiteral("320.58"));
}

}  // namespace
