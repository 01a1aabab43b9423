#include "payroll/stundenzettel.h"

#include <QDateTime>
#include <algorithm>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>

#include "core/holidays.h"
#include "db/rowvalue.h"
#include "db/sqlstep.h"
#include "session/session.h"
#include "social/abrechnungsdaten.h"

namespace payroll {

namespace {

using S = QString;
using core::Button;
using core::Decimal;
using core::MessageKind;

constexpr const char* kSchluessel[] = {"Nachtarbeit1", "Nachtarbeit2", "Samstag", "Sonntag", "Feiertag"};
constexpr const char* kVorgabe[][2] = {
    {"20:00", "6:00"}, {"0:00", "4:00"}, {"12:00", "24:00"}, {"00:00", "24:00"}, {"00:00", "24:00"}};

QString datumText(const QDate& d) { return d.toString(S("dd.MM.yyyy")); }

// The overlap of two sets of clock stretches.
std::vector<std::pair<int, int>> schnitt(const std::vector<std::pair<int, int>>& a,
                                         const std::vector<std::pair<int, int>>& b) {
    std::vector<std::pair<int, int>> r;
    for (const auto& [a1, a2] : a)
        for (const auto& [b1, b2] : b)
            if (std::min(a2, b2) > std::max(a1, b1)) r.emplace_back(std::max(a1, b1), std::min(a2, b2));
    return r;
}

Zeitpaare paareAus(const QSqlQuery& q) {
    Zeitpaare p;
    for (int i = 0; i < 4; ++i) {
        p.von[i] = q.value(S("von%1").arg(i + 1)).toString();
        p.bis[i] = q.value(S("bis%1").arg(i + 1)).toString();
    }
    return p;
}

QVariant minutenOderLeer(int minuten) { return minuten == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(minuten); }

QString zahlText(const QVariant& v) {
    if (v.isNull() || v.toString().isEmpty()) return {};
    const auto d = db::row::readDecimal(v, 4);
    return d ? QString::fromStdString(d->stripTrailingZeros().toString(',')) : v.toString();
}

}  // namespace

QString ZuschlagsSchluessel(Zuschlagsart art) { return QString::fromLatin1(kSchluessel[static_cast<int>(art)]); }

std::optional<Zuschlagszeiten> HoleZuschlagZeiten(QSqlDatabase db, const QString& was) {
    std::optional<Zuschlagszeiten> z;
    QSqlQuery q(db);
    q.prepare(S("SELECT von, bis, faktor FROM Datei_Zuschlaege WHERE was = ? ORDER BY rowid"));
    q.addBindValue(was);
    if (q.exec())
        while (q.next()) z = Zuschlagszeiten{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return z;
}

social::Ergebnis<Zuschlagsfenster> LadeZuschlagsfenster(QSqlDatabase db) {
    using E = social::Ergebnis<Zuschlagsfenster>;
    Zuschlagsfenster f;
    for (Zuschlagsart art : kZuschlagsarten) {
        const int i = static_cast<int>(art);
        QString von = QString::fromLatin1(kVorgabe[i][0]), bis = QString::fromLatin1(kVorgabe[i][1]);
        if (const auto z = HoleZuschlagZeiten(db, ZuschlagsSchluessel(art))) {
            von = z->von;
            bis = z->bis;
        }
        const auto teile = Fensterabschnitte(von, bis);
        if (!teile)
            return E::fehler(S("Der Zuschlag %1 hat keine gültige Uhrzeit von/bis: '%2' bis '%3'.")
                                 .arg(ZuschlagsSchluessel(art), von, bis));
        f.fenster[i] = *teile;
    }
    // What the 0–4 window counts, the 20–6 window does not count again.
    const auto doppelt = schnitt(f.fenster[0], f.fenster[1]);
    if (!doppelt.empty()) {
        std::vector<std::pair<int, int>> rest;
        for (const auto& [a, b] : f.fenster[0]) {
            int anfang = a;
            for (const auto& [d1, d2] : doppelt) {
                if (d2 <= anfang || d1 >= b) continue;
                if (d1 > anfang) rest.emplace_back(anfang, d1);
                anfang = std::max(anfang, d2);
            }
            if (anfang < b) rest.emplace_back(anfang, b);
        }
        f.fenster[0] = rest;
    }
    return E::wert(f);
}

Tageswerte BerechneTag(const Zeitpaare& paare, const QDate& datum, const Zuschlagsfenster& fenster,
                       const Feiertagsfrage& feiertag) {
    Tageswerte w;
    w.summe = Tagesminuten(paare);
    const QString heute = feiertag ? feiertag(datum) : QString();
    const QString morgen = feiertag ? feiertag(datum.addDays(1)) : QString();
    w.feiertag = heute;
    for (int i = 0; i < 4; ++i) {
        for (const Tagesabschnitt& t : Abschnitte(paare.von[i], paare.bis[i])) {
            const QDate tag = datum.addDays(t.tagVersatz);
            auto zaehle = [&](Zuschlagsart art) {
                w.minuten[static_cast<int>(art)] += MinutenImFenster(fenster.von(art), t.anfang, t.ende);
            };
            zaehle(Zuschlagsart::Nachtarbeit1);
            zaehle(Zuschlagsart::Nachtarbeit2);
            if (tag.dayOfWeek() == Qt::Saturday) zaehle(Zuschlagsart::Samstag);
            if (tag.dayOfWeek() == Qt::Sunday) zaehle(Zuschlagsart::Sonntag);
            if (!(t.tagVersatz == 0 ? heute : morgen).isEmpty()) zaehle(Zuschlagsart::Feiertag);
        }
    }
    return w;
}

QString BundeslandDerFirma(const session::Session& session) {
    return session.mandant() ? session.mandant()->Bundesland.value_or(QString()) : QString();
}

Feiertagsfrage FeiertageDerFirma(const session::Session& session) {
    const int land = core::BundeslandNummer(BundeslandDerFirma(session));
    return [land](const QDate& d) { return core::FeiertagsKalender(land, d); };
}

bool IstFehlzeitEintrag(const QString& bezeichnung) {
    return bezeichnung == QLatin1String("Urlaub") || bezeichnung == QLatin1String("Krank");
}

social::Status BerechneStundenzettel(session::Session& s, qint64 nr) {
    if (s.laufzeit.NurLesezugriff) return social::erledigt();
    const auto fenster = LadeZuschlagsfenster(s.lohn());
    if (!fenster) return fenster.weiter<std::monostate>();
    const Feiertagsfrage feiertag = FeiertageDerFirma(s);
    struct Neu {
        qint64 rowid;
        Tageswerte w;
        QString tag, bezeichnung;
    };
    std::vector<Neu> neu;
    QStringList falsch;
    {
        QSqlQuery q(s.lohn());
        q.prepare(S("SELECT rowid, * FROM datei_arbeitszeit_position WHERE abrechnungs_nr = ? ORDER BY datum, rowid"));
        q.addBindValue(nr);
        if (!q.exec()) return social::Status::fehler(q.lastError().text());
        while (q.next()) {
            const QDate datum = db::row::readDate(q.value(S("datum"))).value_or(QDate());
            const Zeitpaare paare = paareAus(q);
            if (const QStringList f = UnlesbareZeiten(paare); !f.isEmpty()) {
                falsch << datumText(datum) + S(": ") + f.join(S(", "));
                continue;
            }
            Neu n{q.value(0).toLongLong(), BerechneTag(paare, datum, *fenster, feiertag), WochentagKurz(datum),
                  q.value(S("Bezeichnung")).toString()};
            // A break or an absence entry keeps its text, so that the transfer still knows it.
            if (!n.w.feiertag.isEmpty() && n.bezeichnung != kPause && !IstFehlzeitEintrag(n.bezeichnung))
                n.bezeichnung = n.w.feiertag;
            neu.push_back(n);
        }
    }
    if (!falsch.isEmpty())
        return social::Status::fehler(S("Diese Arbeitszeiten haben keine gültige Uhrzeit (hh:mm):\n") +
                                      falsch.join(QLatin1Char('\n')));
    db::Transaction tx(s.lohn());
    QString fehler;
    if (!tx.begin(&fehler)) return social::Status::fehler(fehler);
    QSqlQuery u(s.lohn());
    u.prepare(S("UPDATE datei_arbeitszeit_position SET tag = ?, summetagnr = ?, nachtarbeit1 = ?, nachtarbeit2 = ?, "
                "samstag = ?, sonntag = ?, feiertag1 = ?, feiertag2 = 0, Bezeichnung = ? WHERE rowid = ?"));
    for (const Neu& n : neu) {
        for (const QVariant& v : QVariantList{n.tag, n.w.summe, minutenOderLeer(n.w.von(Zuschlagsart::Nachtarbeit1)),
                                              minutenOderLeer(n.w.von(Zuschlagsart::Nachtarbeit2)),
                                              minutenOderLeer(n.w.von(Zuschlagsart::Samstag)),
                                              minutenOderLeer(n.w.von(Zuschlagsart::Sonntag)),
                                              n.w.von(Zuschlagsart::Feiertag), n.bezeichnung, n.rowid})
            u.addBindValue(v);
        if (!u.exec()) return social::Status::fehler(u.lastError().text());
    }
    if (!tx.commit(&fehler)) return social::Status::fehler(fehler);
    return social::erledigt();
}

social::Ergebnis<qint64> SpeichereZettelzeile(session::Session& s, qint64 nr, Zettelzeile z) {
    using E = social::Ergebnis<qint64>;
    if (s.laufzeit.NurLesezugriff) return E::fehler(S("Nur Lesezugriff."));
    if (!z.art) z.art = 100;
    std::optional<Decimal> summeTage;
    bool summeTageSetzen = false;
    if (*z.art > 200 && *z.art < 215 && z.datum && z.BisDatum) {
        summeTage = Decimal(z.datum->daysTo(*z.BisDatum) + 1);
        summeTageSetzen = true;
    }
    const int summe = z.summetagnr.value_or(Tagesminuten(z.paare));
    QVariantList werte{nr, db::row::toVariant(z.datum), *z.art};
    for (int i = 0; i < 4; ++i) werte << z.paare.von[i] << z.paare.bis[i];
    werte << summe << db::row::toVariant(z.BisDatum) << z.Bezeichnung << z.typ
          << (z.datum ? WochentagKurz(*z.datum) : QString());
    QSqlQuery q(s.lohn());
    if (z.rowid == 0) {
        q.prepare(S("INSERT INTO datei_arbeitszeit_position (abrechnungs_nr, datum, art, von1, bis1, von2, bis2, von3, "
                    "bis3, von4, bis4, summetagnr, BisDatum, Bezeichnung, typ, tag, SummeTage) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        werte << db::row::toVariant(summeTage);
    } else {
        q.prepare(S("UPDATE datei_arbeitszeit_position SET abrechnungs_nr = ?, datum = ?, art = ?, von1 = ?, bis1 = ?, "
                    "von2 = ?, bis2 = ?, von3 = ?, bis3 = ?, von4 = ?, bis4 = ?, summetagnr = ?, BisDatum = ?, "
                    "Bezeichnung = ?, typ = ?, tag = ?, SummeTage = CASE WHEN ? THEN ? ELSE SummeTage END "
                    "WHERE rowid = ?"));
        werte << summeTageSetzen << db::row::toVariant(summeTage) << z.rowid;
    }
    for (const QVariant& v : werte) q.addBindValue(v);
    if (!q.exec()) return E::fehler(q.lastError().text());
    return E::wert(z.rowid == 0 ? q.lastInsertId().toLongLong() : z.rowid);
}

std::vector<Zettelanzeige> LadeStundenzettel(QSqlDatabase db, qint64 nr) {
    std::vector<Zettelanzeige> zeilen;
    QSqlQuery q(db);
    q.prepare(S("SELECT rowid, * FROM datei_arbeitszeit_position WHERE abrechnungs_nr = ? ORDER BY datum, rowid"));
    q.addBindValue(nr);
    if (!q.exec()) return zeilen;
    while (q.next()) {
        Zettelanzeige z;
        z.rowid = q.value(0).toLongLong();
        z.datum = db::row::readDate(q.value(S("datum"))).value_or(QDate());
        z.tag = q.value(S("tag")).toString();
        z.art = q.value(S("art")).toLongLong();
        z.paare = paareAus(q);
        z.summe = zahlText(q.value(S("summetagnr")));
        z.nacht1 = zahlText(q.value(S("nachtarbeit1")));
        z.nacht2 = zahlText(q.value(S("nachtarbeit2")));
        z.samstag = zahlText(q.value(S("samstag")));
        z.sonntag = zahlText(q.value(S("sonntag")));
        z.feiertag = zahlText(q.value(S("feiertag1")));
        z.Bezeichnung = q.value(S("Bezeichnung")).toString();
        z.typ = q.value(S("typ")).toString();
        zeilen.push_back(z);
    }
    return zeilen;
}

bool LoescheStundenzettel(session::Session& s, qint64 nr) {
    if (s.laufzeit.NurLesezugriff) return false;
    if (s.dialogs().ask(MessageKind::Confirmation,
                        S("Sollen alle Zeiten (auch die Fehlzeiten) für diesen Monat wirklich gelöscht werden ?"),
                        {Button::Yes, Button::No}, Button::Yes) == Button::No)
        return false;
    if (!s.abfragen().fuehreAus(S("deletezeiten.sql"), {{{}, nr}})) {
        s.dialogs().information(S("deletezeiten.sql fehlerhaft"));
        return false;
    }
    return true;
}

bool LoescheZettelzeile(session::Session& s, qint64 nr, qint64 rowid) {
    if (s.laufzeit.NurLesezugriff) return false;
    QSqlQuery q(s.lohn());
    q.prepare(S("SELECT datum FROM datei_arbeitszeit_position WHERE rowid = ? AND abrechnungs_nr = ?"));
    q.addBindValue(rowid);
    q.addBindValue(nr);
    if (!q.exec() || !q.next()) return false;
    const QDate datum = db::row::readDate(q.value(0)).value_or(QDate());
    if (s.dialogs().ask(MessageKind::Warning,
                        S("Soll die Position mit dem Datum ") + datumText(datum) + S(" wirklich gelöscht werden ?"),
                        {Button::Yes, Button::No}, Button::No) != Button::Yes)
        return false;
    QSqlQuery d(s.lohn());
    d.prepare(S("DELETE FROM datei_arbeitszeit_position WHERE rowid = ? AND abrechnungs_nr = ?"));
    d.addBindValue(rowid);
    d.addBindValue(nr);
    return d.exec();
}

int LoescheFeiertage(session::Session& s, qint64 nr) {
    if (s.laufzeit.NurLesezugriff) return 0;
    const Feiertagsfrage feiertag = FeiertageDerFirma(s);
    const QString land = core::BundeslandName(core::BundeslandNummer(BundeslandDerFirma(s)));
    int geloescht = 0;
    for (const Zettelanzeige& z : LadeStundenzettel(s.lohn(), nr)) {
        const QString name = feiertag(z.datum);
        if (name.isEmpty()) continue;
        s.log().add(datumText(z.datum) + S(" ist Feiertag im Bundesland ") + land + S(":") + name);
        QSqlQuery d(s.lohn());
        d.prepare(S("DELETE FROM datei_arbeitszeit_position WHERE rowid = ?"));
        d.addBindValue(z.rowid);
        if (d.exec())
            ++geloescht;
        else
            s.dialogs().information(S("Löschen fehlerhaft"));
    }
    return geloescht;
}

namespace {

struct NeueZeile {
    QDate datum;
    Zeitpaare paare;
    QString Bezeichnung;
};

// The schedule's rows for the period's days; rejected rows by their number.
std::vector<NeueZeile> ausPersonalstamm(session::Session& s, const QDate& von, const QDate& bis, QStringList& abgelehnt) {
    struct Plan {
        QString tag;
        Zeitpaare paare;
    };
    std::vector<Plan> plan;
    QSqlQuery q(s.lohn());
    q.prepare(S("SELECT * FROM datei_arbeitszeit WHERE mandanten_nr = ? AND personal_nr = ? ORDER BY rowid"));
    q.addBindValue(s.mandantenNr());
    q.addBindValue(s.personalNr());
    int nummer = 0;
    if (q.exec())
        while (q.next()) {
            ++nummer;
            Plan p{q.value(S("tag_Nr")).toString().trimmed(), paareAus(q)};
            bool bekannt = false;
            for (int t = 1; t <= 7; ++t) bekannt |= WochentagText(QDate(2024, 1, t)) == p.tag;  // 1.1.2024 is a Monday
            if (!bekannt) {
                abgelehnt << S("Wochenarbeitszeit Zeile %1: unbekannter Wochentag '%2'").arg(nummer).arg(p.tag);
                continue;
            }
            if (const QStringList f = UnlesbareZeiten(p.paare); !f.isEmpty()) {
                abgelehnt << S("Wochenarbeitszeit Zeile %1 (%2): keine gültige Uhrzeit %3")
                                 .arg(nummer)
                                 .arg(p.tag, f.join(S(", ")));
                continue;
            }
            plan.push_back(p);
        }
    std::vector<NeueZeile> zeilen;
    for (QDate d = von; d.isValid() && d <= bis; d = d.addDays(1))
        for (const Plan& p : plan)
            if (p.tag == WochentagText(d)) zeilen.push_back({d, p.paare, {}});
    return zeilen;
}

// The employee's online entries that start in the period, as one row each.
std::vector<NeueZeile> ausZeiterfassung(session::Session& s, const QDate& von, const QDate& bis,
                                        QStringList& abgelehnt) {
    std::vector<NeueZeile> zeilen;
    QSqlQuery q(s.lohn());
    q.prepare(S("SELECT UnixAnfangZeit, UnixEndeZeit, Fehlzeittyp FROM zeiten WHERE Personal_Nr = ? AND "
                "Mandanten_Nr = ? ORDER BY UnixAnfangZeit, AnfangZeit, rowid"));
    q.addBindValue(s.personalNr());
    q.addBindValue(s.mandantenNr());
    if (!q.exec()) return zeilen;
    int nummer = 0;
    while (q.next()) {
        ++nummer;
        // The service's seconds are read as they come, without a time-zone shift.
        const QDateTime anfang = QDateTime::fromSecsSinceEpoch(q.value(0).toLongLong(), QTimeZone::utc());
        if (anfang.date() < von || anfang.date() > bis) continue;
        const QString ende = q.value(1).toString().trimmed();
        const QString wann = S("Zeiterfassung Eintrag %1 (%2 %3)")
                                 .arg(nummer)
                                 .arg(datumText(anfang.date()), anfang.time().toString(S("hh:mm")));
        if (ende.isEmpty() || ende == QLatin1String("0")) {
            abgelehnt << wann + S(": ohne Ende");
            continue;
        }
        const QDateTime schluss = QDateTime::fromSecsSinceEpoch(ende.toLongLong(), QTimeZone::utc());
        const qint64 dauer = anfang.secsTo(schluss);
        if (dauer < 0) {
            abgelehnt << wann + S(": Ende vor dem Anfang");
            continue;
        }
        if (dauer >= 86400) {
            abgelehnt << wann + S(": länger als 24 Stunden");
            continue;
        }
        NeueZeile z{anfang.date(), {}, q.value(2).toString()};
        z.paare.von[0] = anfang.time().toString(S("hh:mm"));
        z.paare.bis[0] = schluss.time().toString(S("hh:mm"));
        zeilen.push_back(z);
    }
    return zeilen;
}

}  // namespace

social::Ergebnis<Einlesebericht> ArbeitszeitenEinlesen(session::Session& s, qint64 nr, Zeitquelle quelle) {
    using E = social::Ergebnis<Einlesebericht>;
    if (s.laufzeit.NurLesezugriff) return E::fehler(S("Nur Lesezugriff."));
    const auto a = social::LadeAbrechnung(s, nr);
    if (!a) return a.weiter<Einlesebericht>();
    const bool stamm = quelle == Zeitquelle::Personalstamm;
    if (!LadeStundenzettel(s.lohn(), nr).empty()) {
        const QString frage =
            S("Bei dieser Abrechnung wurden schon Arbeitszeiten hinterlegt.\n\n") +
            (stamm ? S("Sollen diese, \nvor dem erneuten Einlesen aus dem Personalstamm,\ngelöscht werden ?")
                   : S("Sollen diese jetzt, \nvor dem erneuten Einlesen aus der Online-Zeiterfassung,\ngelöscht werden ?"));
        const Button b = s.dialogs().askWithCaptions(MessageKind::Confirmation, frage,
                                                     {Button::Yes, Button::No, Button::Cancel},
                                                     {S("Ja, löschen"), S("Nein, zufügen"), S("Abbrechen")},
                                                     Button::Yes);
        if (b == Button::Cancel) return E::fehler({});
        if (b == Button::Yes) (void)LoescheStundenzettel(s, nr);
    }
    const QDate von = a->Abrechnungs_Zeitraum_Von.value_or(QDate()), bis = a->Abrechnungs_Zeitraum_Bis.value_or(QDate());
    Einlesebericht bericht;
    const auto neu = stamm ? ausPersonalstamm(s, von, bis, bericht.abgelehnt)
                           : ausZeiterfassung(s, von, bis, bericht.abgelehnt);
    {
        db::Transaction tx(s.lohn());
        QString fehler;
        if (!tx.begin(&fehler)) return E::fehler(fehler);
        for (const NeueZeile& n : neu) {
            Zettelzeile z;
            z.datum = n.datum;
            z.art = 100;
            z.paare = n.paare;
            z.Bezeichnung = n.Bezeichnung;
            if (auto r = SpeichereZettelzeile(s, nr, z); !r) return r.weiter<Einlesebericht>();
            ++bericht.zeilen;
        }
        if (!tx.commit(&fehler)) return E::fehler(fehler);
    }
    for (const QString& zeile : bericht.abgelehnt) s.log().add(S("Nicht übernommen: ") + zeile);
    if (!bericht.abgelehnt.isEmpty())
        s.dialogs().information(S("Diese Zeilen wurden nicht übernommen:\n") + bericht.abgelehnt.join(QLatin1Char('\n')));
    if (auto st = BerechneStundenzettel(s, nr); !st) return st.weiter<Einlesebericht>();
    return E::wert(bericht);
}

}  // namespace payroll
