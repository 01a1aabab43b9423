#include "payroll/rechner/kuglohnarten.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include "db/rowvalue.h"
#include "masterdata/lohnartzeile.h"

namespace payroll::rechner {

using core::Decimal;

const std::vector<int>& KugAlteLohnarten() {
    static const std::vector<int> nummern = {20000, 10004, 9500, 9501, 9100, 9101, 9102, 9104, 9105,
                                             9106,  9108,  9110, 10000, 39902, 9112, 95030, 24910, 25013};
    return nummern;
}

std::vector<KugZeile> KugLohnartZeilen(const KugExperteFelder& f, const QString& dauerText) {
    using W = KugZeile::Wann;
    const QString eins = QStringLiteral("1"), null = QStringLiteral("0"), hundert = QStringLiteral("100");
    return {
        {9500, f.Personalveraenderung + QLatin1Char(' ') + f.Datum, eins, hundert, null, W::NeuNurWennText},
        {9100, QStringLiteral("Sollentgelt"), eins, hundert, f.Sollentgelt},
        {9101, QStringLiteral("Kug Ausfallstunden"), f.Ausfallstunden, null, std::nullopt},
        {9102, QStringLiteral("Istentgelt"), eins, hundert, f.Istentgelt},
        {9104, QStringLiteral("Leistungssatz %1").arg(f.leistungssatzIndex + 1), null, hundert, null},
        {9105, dauerText, null, hundert, null},
        {9107, QStringLiteral("Bezugsmonate ") + f.Bezugsmonate, null, hundert, null},
        {9106, QStringLiteral("Rechn.Leistungssatz Sollent."), eins, hundert, f.RechnerischerLeistungssatzSollentgelt},
        {9108, QStringLiteral("Rechn.Leistungssatz Istent."), eins, hundert, f.RechnerischerLeistungssatzIstentgelt},
        {9110, QStringLiteral("Kug"), eins, hundert, f.Kug},
        {10000, QStringLiteral("Istentgelt"), eins, hundert, f.Istentgelt},
        {15000, QStringLiteral("Anzahl der gearbeiteten Stunden"), null, hundert, null},
        {10004, QStringLiteral("Freiwilliger AG Zuschuss zum KUG"), eins, hundert, f.SteuerpflichtigUndSV, W::NurWennBetrag},
        {20000, QStringLiteral("Freiwill. AG Zuschuss <=80% SV frei"), eins, hundert, f.Steuerpflichtig, W::NurWennBetrag},
        {24910, QStringLiteral("Feiertagslohn während Kug"), eins, hundert, f.Feiertagslohn, W::NurWennBetrag},
        {39902, QStringLiteral("fiktive Entgelt Kurzarbeit"), eins, QStringLiteral("80"), f.Ausfallentgelt},
        {9112, QStringLiteral("fikt.Istentg. Feiertagslohn"), eins, hundert, f.FiktivesIstentgeltFeiertagslohn,
         W::NeuNurWennBetrag},
        {95030, QStringLiteral("Kug"), eins, hundert, f.Kug},
    };
}

social::Status SchreibeKugLohnarten(QSqlDatabase db, const masterdata::LohnartBesitzer& b, const KugExperteFelder& f,
                                    const QString& dauerText, bool loeschen, core::Dialogs& dialogs) {
    using W = KugZeile::Wann;
    using masterdata::LeseAssistentBetrag;
    struct Fertig {
        const KugZeile* z;
        Decimal menge, faktor;
        std::optional<Decimal> betrag;
    };
    // Every amount is read before anything is changed: an amount that does not
    // convert must not leave an old value standing on an updated row.
    std::vector<Fertig> fertig;
    const auto zeilen = KugLohnartZeilen(f, dauerText);
    if (!f.Loeschen) {
        for (const KugZeile& z : zeilen) {
            Fertig r{&z, Decimal(0), Decimal(0), std::nullopt};
            for (auto [text, ziel] : {std::pair{&z.menge, &r.menge}, std::pair{&z.faktor, &r.faktor}}) {
                const auto d = LeseAssistentBetrag(*text);
                if (!d) return social::Status::fehler(masterdata::KeinBetragText(*text));
                *ziel = *d;
            }
            if (z.betrag) {
                r.betrag = LeseAssistentBetrag(*z.betrag);
                if (!r.betrag) return social::Status::fehler(masterdata::KeinBetragText(*z.betrag));
            }
            fertig.push_back(r);
        }
    }

    auto fehler = [&](const QSqlQuery& q) {
        db.rollback();
        return social::Status::fehler(QStringLiteral("Fehler : ") + q.lastError().text());
    };
    if (!db.transaction()) return social::Status::fehler(QStringLiteral("Fehler : ") + db.lastError().text());
    QSqlQuery q(db);
    if (loeschen) {
        for (int nr : KugAlteLohnarten()) {
            q.prepare(QStringLiteral(
                "DELETE FROM Datei_Personal_Lohnart WHERE Mandanten_Nr = :m AND Personal_Nr = :p AND Lohnart_Nr = :nr"));
            q.bindValue(QStringLiteral(":m"), b.mandantenNr);
            q.bindValue(QStringLiteral(":p"), b.personalNr);
            q.bindValue(QStringLiteral(":nr"), nr);
            if (!q.exec()) return fehler(q);
        }
    }
    QStringList meldungen;
    const QString stempel = masterdata::LohnartZeitstempel(QTime::currentTime().msecsSinceStartOfDay(), 0);
    for (const Fertig& r : fertig) {
        const KugZeile& z = *r.z;
        q.prepare(QStringLiteral("SELECT rowid FROM Datei_Personal_Lohnart WHERE Mandanten_Nr = ? AND Personal_Nr = ? "
                                 "AND Lohnart_Nr = ? ORDER BY rowid LIMIT 1"));
        q.addBindValue(b.mandantenNr);
        q.addBindValue(b.personalNr);
        q.addBindValue(z.nr);
        if (!q.exec()) return fehler(q);
        const std::optional<qint64> rowid = q.next() ? std::optional<qint64>(q.value(0).toLongLong()) : std::nullopt;
        const bool hatBetrag = r.betrag && r.betrag->signum() > 0;
        if (z.wann == W::NurWennBetrag && !hatBetrag) continue;
        if (!rowid && z.wann == W::NeuNurWennBetrag && !hatBetrag) continue;
        if (!rowid && z.wann == W::NeuNurWennText && f.Personalveraenderung.trimmed().isEmpty()) continue;
        const Decimal& menge = r.menge;
        if (rowid) {
            q.prepare(QStringLiteral("UPDATE Datei_Personal_Lohnart SET Lohnart_Bezeichnung = ?, Stunden_Tage_Stueck = ?, "
                                     "Faktor = ?%1 WHERE rowid = ?")
                          .arg(r.betrag ? QStringLiteral(", LohnsatzEur = ?") : QString()));
            q.addBindValue(z.bezeichnung);
            q.addBindValue(db::row::toVariant(std::optional<Decimal>(menge)));
            q.addBindValue(db::row::toVariant(std::optional<Decimal>(r.faktor)));
            if (r.betrag) q.addBindValue(db::row::toVariant(r.betrag));
            q.addBindValue(*rowid);
        } else {
            q.prepare(QStringLiteral("INSERT INTO Datei_Personal_Lohnart (Mandanten_Nr, Personal_Nr, Lohnart_Nr, "
                                     "Lohnart_Bezeichnung, Stunden_Tage_Stueck, Faktor, LohnsatzEur, Zeit) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
            q.addBindValue(b.mandantenNr);
            q.addBindValue(b.personalNr);
            q.addBindValue(masterdata::MinijobLohnartNr(b.pgnr, z.nr, &meldungen));
            q.addBindValue(z.bezeichnung);
            q.addBindValue(db::row::toVariant(std::optional<Decimal>(menge)));
            q.addBindValue(db::row::toVariant(std::optional<Decimal>(r.faktor)));
            q.addBindValue(db::row::toVariant(r.betrag));
            q.addBindValue(stempel);
        }
        if (!q.exec()) return fehler(q);
    }
    if (!db.commit()) {
        db.rollback();
        return social::Status::fehler(QStringLiteral("Fehler : ") + db.lastError().text());
    }
    for (const QString& m : meldungen) dialogs.information(m);
    return social::erledigt();
}

}  // namespace payroll::rechner
