#include "masterdata/elstam.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/decimal.h"
#include "db/rowvalue.h"
#include "session/session.h"
#include "social/sozialregeln.h"
#include "social/stammdatenpruefung.h"

namespace masterdata {

namespace {
using S = QString;
using core::Decimal;


}  // namespace

QDate ElstamVorschlag(const QDate& ab) { return std::max(ab, QDate(2013, 1, 1)); }

void BereiteNeueElstamZeile(PersonalZeile& e) {
    if (e.text(S("Kinderfreibetrag")).trimmed().isEmpty()) e.setze(S("Kinderfreibetrag"), S("0"));
    if (e.text(S("Steuerklasse")) != S("4")) e.setze(S("Faktor"), QVariant());
}

QString PruefeElstamWerte(const PersonalZeile& e) {
    const QString klasse = e.text(S("Steuerklasse")).trimmed();
    std::optional<core::Decimal> faktor;
    if (!e.wert(S("Faktor")).isNull()) {
        // A factor that is no number is no factor of class IV either.
        faktor = db::row::readDecimal(e.wert(S("Faktor")), -1);
        if (!faktor) faktor = core::Decimal::parse(e.text(S("Faktor")).trimmed().replace(u',', u'.').toStdString());
        if (!faktor && klasse == S("4"))
            return S("Faktor „%1“: Der Faktor der Steuerklasse 4 liegt über 0 und unter 1 (§ 39f EStG).")
                .arg(e.text(S("Faktor")).trimmed());
    }
    for (const QString& grund :
         {social::PruefeSteuerklasse(klasse), klasse == S("4") ? social::PruefeFaktor(klasse, faktor) : QString(),
          social::PruefeKonfession(e.text(S("konfession")), S("Konfession")),
          social::PruefeKonfession(e.text(S("ehegkonfession")), S("Konfession Ehegatte")),
          social::PruefeSteuerId(e.text(S("SteuerIDNr"))), social::PruefeKinderfreibetrag(e.text(S("Kinderfreibetrag")))})
        if (!grund.isEmpty()) return grund;
    return {};
}

QStringList PruefeElstam(const PersonalZeile& e, bool ohneKinder, bool hatElstam) {
    QStringList l;
    const QString klasse = e.text(S("Steuerklasse")).trimmed();
    if (klasse.isEmpty()) return {S("Es ist keine Steuerklasse angegeben")};
    if (e.text(S("Kinderfreibetrag")).trimmed().isEmpty()) return {S("Es ist kein Kinderfreibetrag angegeben")};
    const Decimal kfb = e.dezimal(S("Kinderfreibetrag"));
    const Decimal faktor = e.dezimal(S("Faktor"));
    const Decimal null;
    if (klasse == S("2") && kfb == null)
        l << S("Es wurde Steuerklasse 2 hinterlegt, aber kein Kinderfreibetrag. Das prüfen.");
    if (klasse == S("5") && kfb > null) l << S("Es wurde Steuerklasse 5 hinterlegt und ein Kinderfreibetrag. Das prüfen.");
    if (klasse == S("6") && kfb > null) l << S("Es wurde Steuerklasse 6 hinterlegt und ein Kinderfreibetrag. Das prüfen.");
    if (ohneKinder && hatElstam) {
        if (klasse == S("2"))
            l << S("Es wurde Steuerklasse 2 hinterlegt, aber unter der Rubrik SV ist Kinderlos markiert. Das prüfen.");
        if (kfb > null)
            l << S("Es wurde unter der Rubrik SV Kinderlos markiert. Aber hier ein Kinderfreibtrag vergeben. Das prüfen.");
    }
    if (hatElstam) {
        if (faktor > null && e.dezimal(S("Steuerfreibetrag_Monat")) > null)
            l << S("Es wurde in ELStAM ein Faktor UND ein Steuerfreibetrag hinterlegt. Das ist nicht möglich ! Bitte "
                   "prüfen.");
        if (klasse != S("4") && faktor > null && faktor < Decimal(1))
            l << S("Es wurde in ELStAM ein Faktor hinterlegt, aber die Steuerklasse ist nicht 4. Ein Faktor kann bei 4 "
                   "vergeben werden.");
    }
    return l;
}

bool AendereRefDatumAG(QSqlDatabase db, qint64 mandant, qint64 personal, const QDate& datum, QString* fehler) {
    QSqlQuery q(db);
    q.prepare(S("UPDATE Datei_Personal SET refDatumAG=:ParameterDatum where (Mandanten_Nr=:ParameterMandant) and "
                "(Personal_Nr=:ParameterPersonal)"));
    q.bindValue(S(":ParameterDatum"), datum.toString(Qt::ISODate));
    q.bindValue(S(":ParameterMandant"), mandant);
    q.bindValue(S(":ParameterPersonal"), personal);
    if (!q.exec() || q.numRowsAffected() != 1) {
        if (fehler) *fehler = q.lastError().text();
        return false;
    }
    return true;
}

QStringList RefDatumAGErklaerung() {
    return {S("Das Referenzdatum ist das Datum, ab dem ELStAM bereitgestellt werden sollen (-gültig ab-) und ist bei neu "
              "eingestellten Arbeitnehmern in der Regel identisch mit dem Datum des Beschäftigungsbeginns. Das "
              "Referenzdatum darf weder in der Zukunft noch vor dem Beschäftigungsbeginn liegen."),
            S("Das Datum wird vom Lohnprogramm automatisch gesetzt und sollte nicht ohne Grund geändert werden !"),
            S("Eine Änderung ist in der Regel nur in folgenden Fällen notwendig :"),
            S("- Bei einem Wiedereintritt, muss das Datum auf das neue Eintrittsdatum geändert werden. Danach kann die"),
            S("ELStAM Anmeldung erstellt werden."),
            S("- Bei einer ELStAM Abmeldung meldet Elster, dass das refDatumAG nicht mit der Anmeldung übereinstimmt. "
              "Dann"),
            S("klicken Sie im ELStAM Modul per Doppelklick auf die Anmeldung und suchen Sie im Text das Feld "
              "refDatumAG."),
            S("Dieses Datum muss dann hier angegeben werden.")};
}

std::vector<PersonalZeile> LadeElstam(QSqlDatabase db, qint64 mandant, qint64 personal) {
    std::vector<PersonalZeile> zeilen;
    QSqlQuery q(db);
    q.prepare(S("SELECT * FROM datei_elstam WHERE Mandanten_Nr = ? AND Personal_Nr = ? ORDER BY date(gueltig_ab) DESC, "
                "Laufende_Nr DESC"));
    q.addBindValue(mandant);
    q.addBindValue(personal);
    if (q.exec())
        while (q.next()) zeilen.push_back(PersonalZeile::aus(q.record()));
    return zeilen;
}

ElstamErgebnis TrageElstamEin(session::Session& session, qint64 mandant, qint64 personal, PersonalZeile e,
                              const QDate& ab, std::optional<qint64> laufendeNr) {
    ElstamErgebnis r;
    // Values the wage tax cannot be calculated with are not stored.
    if (const QString grund = PruefeElstamWerte(e); !grund.isEmpty()) {
        r.fehler = grund + S("\n\rDie ELStAM wurden nicht gespeichert.");
        return r;
    }
    QSqlDatabase db = session.lohn();
    if (!laufendeNr) {
        QSqlQuery q(db);
        q.prepare(S("SELECT 1 FROM datei_elstam WHERE Mandanten_Nr = ? AND Personal_Nr = ? AND date(gueltig_ab) = "
                    "date(?)"));
        q.addBindValue(mandant);
        q.addBindValue(personal);
        q.addBindValue(ab.toString(Qt::ISODate));
        if (!q.exec()) {
            r.fehler = S("SQL Fehler: ") + q.lastError().text();
            return r;
        }
        if (q.next()) {
            r.fehler = S("Fehler: Es wurde eine doppelte Gültigkeit eingetragen. Bitte ändern.");
            return r;
        }
        BereiteNeueElstamZeile(e);
    }
    e.setze(S("gueltig_ab"), ab);
    e.setze(S("Mandanten_Nr"), mandant);
    e.setze(S("Personal_Nr"), personal);
    if (!db.transaction()) {
        r.fehler = S("SQL Fehler: ") + db.lastError().text();
        return r;
    }
    QString fehler;
    bool ok = false;
    if (laufendeNr) {
        // Only the columns entered are written, into exactly this row.
        QStringList zuweisungen;
        const QStringList spalten = e.spalten();
        const QStringList erlaubt = SpaltenVon(db, S("datei_elstam"));
        for (const QString& s : spalten)
            if (erlaubt.contains(s.toLower()) && s.compare(S("Laufende_Nr"), Qt::CaseInsensitive) != 0)
                zuweisungen << s + S(" = ?");
        QSqlQuery u(db);
        u.prepare(S("UPDATE datei_elstam SET %1 WHERE Laufende_Nr = ?").arg(zuweisungen.join(u',')));
        for (const QString& s : spalten)
            if (erlaubt.contains(s.toLower()) && s.compare(S("Laufende_Nr"), Qt::CaseInsensitive) != 0)
                u.addBindValue(e.wert(s));
        u.addBindValue(*laufendeNr);
        ok = u.exec() && u.numRowsAffected() == 1;
        if (!ok) fehler = u.lastError().text();
        r.Laufende_Nr = *laufendeNr;
    } else {
        ok = FuegeEin(db, S("datei_elstam"), e, &fehler);
        QSqlQuery id(db);
        if (ok && id.exec(S("SELECT last_insert_rowid()")) && id.next()) r.Laufende_Nr = id.value(0).toLongLong();
    }
    if (ok) {
        QSqlQuery p(db);
        p.prepare(S("UPDATE datei_personal SET IdNr = ? WHERE Mandanten_Nr = ? AND Personal_Nr = ?"));
        p.addBindValue(e.text(S("SteuerIDNr")));
        p.addBindValue(mandant);
        p.addBindValue(personal);
        ok = p.exec();
        if (!ok) fehler = p.lastError().text();
    }
    if (!ok || !db.commit()) {
        db.rollback();
        r.fehler = S("SQL Fehler: ") + fehler;
        return r;
    }
    r.gespeichert = true;
    return r;
}

bool UebernimmElstamAusStamm(QSqlDatabase db, const PersonalZeile& g, const PersonalZeile& personal) {
    const qint64 mandant = personal.zahl(S("Mandanten_Nr")), nr = personal.zahl(S("Personal_Nr"));
    if (!LadeElstam(db, mandant, nr).empty()) return false;
    if (g.text(S("Lohnsteuerklasse")).trimmed().isEmpty()) return false;
    if ((g.flag(S("job620")) && !g.flag(S("MiniLSTKarte"))) || g.flag(S("MiniJobKurz"))) return false;
    // What the ELStAM dialog refuses is not made from the record either.
    PersonalZeile werte;
    werte.setze(S("SteuerIDNr"), personal.wert(S("IdNr")));
    werte.setze(S("Steuerklasse"), QString::number(g.zahl(S("Lohnsteuerklasse"))));
    werte.setze(S("Kinderfreibetrag"), g.text(S("Kinderfreibetrag")));
    werte.setze(S("Faktor"), g.wert(S("Faktor")));
    if (!PruefeElstamWerte(werte).isEmpty()) return false;
    const QDate ab = ElstamVorschlag(g.datum(S("Eintritt")).value_or(QDate()));
    auto nurPositiv = [&g](const char* spalte) {
        const QVariant v = g.wert(QString::fromLatin1(spalte));
        return g.dezimal(QString::fromLatin1(spalte)) > core::Decimal() ? v : QVariant();
    };
    QSqlQuery q(db);
    q.prepare(S("INSERT INTO datei_elstam (Personal_Nr, Mandanten_Nr, SteuerIDNr, gueltig_ab, Kinderfreibetrag, "
                "Steuerklasse, Faktor, konfession, ehegkonfession, Steuerfreibetrag_Jahr, Steuerfreibetrag_Monat, "
                "Steuerfreibetrag_Woche, Steuerfreibetrag_Tag, Hinzubetrag_Jahr, Hinzubetrag_Monat, "
                "Hinzubetrag_Woche, Hinzubetrag_Tag) VALUES (:Personal_Nr, :Mandanten_Nr, :SteuerIDNr, :gueltig_ab, "
                ":Kinderfreibetrag, :Steuerklasse, :Faktor, :konfession, :ehegkonfession, :fj, :fm, :fw, :ft, :hj, "
                ":hm, :hw, :ht)"));
    q.bindValue(S(":Personal_Nr"), nr);
    q.bindValue(S(":Mandanten_Nr"), mandant);
    q.bindValue(S(":SteuerIDNr"), personal.wert(S("IdNr")));
    q.bindValue(S(":gueltig_ab"), ab.toString(Qt::ISODate));
    q.bindValue(S(":Kinderfreibetrag"), g.text(S("Kinderfreibetrag")));
    q.bindValue(S(":Steuerklasse"), g.zahl(S("Lohnsteuerklasse")));
    q.bindValue(S(":Faktor"), g.wert(S("Faktor")));
    q.bindValue(S(":konfession"), social::KonfessionZuKuerzel(static_cast<int>(g.zahl(S("Kirche_Arbeitnehmer")))));
    q.bindValue(S(":ehegkonfession"), social::KonfessionZuKuerzel(static_cast<int>(g.zahl(S("Kirchen_Ehegatte")))));
    const std::pair<const char*, const char*> betraege[] = {
        {":fj", "LStFreiJahrEur"}, {":fm", "LStFreiMonatEur"}, {":fw", "LStFreiWocheEur"}, {":ft", "LStFreiTagEur"},
        {":hj", "hinzurE_jahr"},   {":hm", "hinzurE"},         {":hw", "hinzurE_woche"},   {":ht", "hinzurE_tag"}};
    for (const auto& [parameter, spalte] : betraege) q.bindValue(QString::fromLatin1(parameter), nurPositiv(spalte));
    return q.exec();
}

bool UebernimmElstamAusStamm(QSqlDatabase db, qint64 mandant, qint64 personal, const QDate& am) {
    const std::optional<PersonalZeile> gueltig = GueltigkeitAm(db, mandant, personal, am);
    const std::optional<PersonalZeile> stamm = LadePersonal(db, mandant, personal);
    return gueltig && stamm && UebernimmElstamAusStamm(db, *gueltig, *stamm);
}

}  // namespace masterdata
