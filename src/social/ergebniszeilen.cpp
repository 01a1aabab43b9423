#include "social/ergebniszeilen.h"

#include <sqlite3.h>

#include <QSqlError>
#include <QSqlRecord>

#include "db/abfragenativ.h"
#include "db/anweisungen.h"
#include "db/queryfile.h"
#include "db/rowvalue.h"
#include "db/sqlstep.h"
#include "session/session.h"
#include "social/abrechnungsdaten.h"

namespace social {

namespace {

using core::Decimal;
using core::RoundingMode;

QVariant wert(const Decimal& d) { return db::row::toVariant(std::optional<Decimal>(d)); }

}  // namespace

Decimal Lohnsteuerfreibetrag(const db::row::datei_abrechnung& abr) {
    if (abr.Lohnzahlungszeitraum.value_or(QString()) == QLatin1String("Jahr")) {
        const Decimal jahr = oderNull(abr.Freibetrag_JahrEur);
        return jahr.signum() > 0 ? jahr : Decimal(0);
    }
    const Decimal monat = oderNull(abr.Freibetrag_MonatEur);
    if (monat.signum() <= 0) return Decimal(0);
    const Decimal tage = oderNull(abr.LSt_Tage);
    if (tage > Decimal(29)) return monat;
    return monat.multiply(tage).divide(Decimal(30), 10, RoundingMode::HalfEven);
}

Decimal UVEntgeltVon(const Abrechnungssummen& s) {
    for (const Decimal* basis : {&s.RVBrutto, &s.AVBrutto, &s.KVBrutto, &s.PVBrutto})
        if (!basis->isZero()) return *basis + s.SvLstFreiZuschlaege;
    return s.Gesamtbrutto - s.SvLstFreiUV;
}

Ergebnis<std::vector<Positionszeile>> Ergebniszeilen(Abrechnungssummen& s, const Ergebniszeilenmerkmale& m) {
    using E = Ergebnis<std::vector<Positionszeile>>;
    std::vector<Positionszeile> z;
    z.reserve(16);  // mostly enough: one block instead of growing five times
    auto zeile = [&z](int nr, const char* text, const Decimal& betrag) {
        z.push_back({nr, QString::fromUtf8(text), betrag});
    };
    auto wennNicht0 = [&](int nr, const char* text, const Decimal& betrag) {
        if (!betrag.isZero()) zeile(nr, text, betrag);
    };

    zeile(90000, "Gesamtbrutto", s.Gesamtbrutto);
    if (m.freibetrag.signum() > 0) {
        zeile(90001, "Lohnsteuerfreibetrag", m.freibetrag);
        s.Steuerbrutto -= m.freibetrag;
    }
    if (!s.Steuerbrutto.isZero() && (!m.job620 || m.miniLSTKarte)) zeile(90002, "Steuerbrutto", s.Steuerbrutto);
    if (!(s.RVBrutto + s.RVBrutto39902).isZero())
        zeile(90004, "RV Brutto", s.RVBrutto + s.RVBrutto39902 + s.RVBruttoAG);
    s.UVEntgelt = UVEntgeltVon(s);
    wennNicht0(90012, "UV-Entgelt", s.UVEntgelt);
    if (!s.AKBrutto.isZero()) zeile(90014, "AK Brutto", s.AKBrutto + s.RVBruttoAG);
    if (!s.AVBrutto.isZero() && !m.job620) zeile(90006, "AV Brutto", s.AVBrutto + s.AVBruttoAG);
    if (!s.KVBrutto.isZero()) zeile(90008, "KV Brutto", s.KVBrutto + s.KVBrutto39902 + s.KVBruttoAG);
    if (!s.PVBrutto.isZero() && !m.job620) zeile(90010, "PV Brutto", s.PVBrutto + s.PVBrutto39902 + s.PVBruttoAG);
    if (!s.Umlagebrutto.isZero()) {
        if (m.winterumlage) {
            if (!m.wbu) return E::fehler(m.wbu.fehler());
            const Decimal w = s.Umlagebrutto + s.WinterZusatzbrutto;
            const Decimal an = w.multiply(m.wbu->AN).setScale(2, RoundingMode::HalfUp);
            const Decimal ag = w.multiply(m.wbu->AG).setScale(2, RoundingMode::HalfUp);
            zeile(90018, "Winterbeschäftigungsbrutto", w);
            zeile(92400, "Winterbeschäftigungs-Umlage AN", an);
            zeile(92402, "Winterbeschäftigungs-Umlage AG", ag);
            zeile(92404, "Winterbeschäftigungs-Umlage AG Ges.", ag);
        }
        zeile(90029, "Umlagen Brutto", s.Umlagebrutto + s.RVBrutto39902);
    }
    wennNicht0(90027, "Insgeld-Umlage Brutto", s.InsgeldBrutto);
    wennNicht0(90020, "Sachbezüge", s.Sachbezuege);
    wennNicht0(90022, "Einmalzahlungen Summe", s.Einmalzahlungen);
    wennNicht0(90023, "Arbeitslohn für mehrere Kalenderjahre", s.MehrjahresArbeitslohn);
    wennNicht0(90025, "Entschädigung Parag.24 1", s.Entschaedigung);
    wennNicht0(90024, "Einmalzahlung nur SV pflichtig", s.EinmalzahlungNurSV);
    wennNicht0(90031, "Pauschbrutto AG 2 %", s.PauschbruttoAG2);
    wennNicht0(90030, "Pauschbrutto AG 5 %", s.PauschbruttoAG5);
    wennNicht0(90032, "Pauschbrutto AG 15 %", s.PauschbruttoAG15);
    wennNicht0(90034, "Pauschbrutto AG 20 %", s.PauschbruttoAG20);
    wennNicht0(90036, "Pauschbrutto AG 25 %", s.PauschbruttoAG25);
    wennNicht0(90037, "Pauschbrutto AG 30 %", s.PauschbruttoAG30);
    wennNicht0(90038, "Pauschbrutto AN 2 %", s.PauschbruttoAN2);
    wennNicht0(90040, "Pauschbrutto AN 5 %", s.PauschbruttoAN5);
    wennNicht0(90042, "Pauschbrutto AN 15 %", s.PauschbruttoAN15);
    wennNicht0(90044, "Pauschbrutto AN 20 %", s.PauschbruttoAN20);
    wennNicht0(90046, "Pauschbrutto AN 25 %", s.PauschbruttoAN25);
    return E::wert(std::move(z));
}

QString ErgebnisNichtGeschriebenText() {
    return QStringLiteral("Ergebnis konnte nicht in die Datenbank geschrieben werden");
}

namespace {

// The writes of SchreibeAbrechnungssummen inside one savepoint; a failure
// carries the database's reason.
Status schreibeErgebnis(session::Session& session, db::row::datei_abrechnung& abrechnung,
                        const db::row::datei_personal_datum& pers, const Abrechnungssummen& neu,
                        const std::vector<Positionszeile>& zeilen, const Decimal& resturlaub) {
    const qint64 nr = abrechnung.Abrechnungs_Nr.value_or(0);
    db::Savepoint sicherung(session.lohn(), QStringLiteral("abrechnungssummen"));
    if (!sicherung.ok()) return Status::fehler(sicherung.error());

    const Spaltenwerte spalten{{"Urlaub_AbMonat", wert(neu.UrlaubTage)},
                               {"Krank_AbMonat", wert(neu.KrankTage)},
                               {"Unentschuldigt_AbMonat", wert(neu.UnentschuldigtTage)},
                               {"Mutterschaft_AbMonat", wert(neu.MutterschaftTage)},
                               {"Kurzarbeit_AbMonat", wert(neu.KurzarbeitTage)},
                               {"UnbezahlterUrlaub_AbMonat", wert(neu.UnbezahlterUrlaubTage)}};
    // The days as stored go into the caller's row once all is written.
    db::row::datei_abrechnung gespeichert = abrechnung;
    if (const Status s = SchreibeAbrechnungsspalten(session, gespeichert, spalten); !s) return s;

    // The row the navigation loaded: the first of the employee with this key.
    // Its leave is written only when it changes (most months it does not): the
    // comparison takes the column's affinity, as the write would, so an equal
    // value is one the row holds already. The wide row's rewrite is saved.
    const QVariant rest = wert(resturlaub);
    const QString nichtGefunden = QStringLiteral("Der Personalstamm wurde nicht gefunden.");
    QString fehler;
    qint64 zeile = 0;
    bool gleich = false;
    {
        db::Anweisung a = session.anweisungen().hole(
            QStringLiteral("SELECT rowid, Resturlaub IS ? FROM datei_personal_datum WHERE Mandanten_Nr = ? AND "
                           "Personal_Nr = ? AND AbrechnungsKey = ? ORDER BY rowid LIMIT 1"),
            &fehler);
        if (!a) return Status::fehler(fehler);
        a.binde(0, rest);
        a.binde(1, pers.Mandanten_Nr.value_or(0));
        a.binde(2, pers.Personal_Nr.value_or(0));
        a.binde(3, QVariant(pers.AbrechnungsKey.value_or(QString())));
        if (!a.naechste()) {
            if (!a.fehler().isEmpty()) return Status::fehler(a.fehler());
            return Status::fehler(nichtGefunden);
        }
        zeile = sqlite3_column_int64(a.stmt(), 0);
        gleich = sqlite3_column_int(a.stmt(), 1) != 0;
    }
    if (!gleich) {
        const auto geaendert =
            db::FuehreAus(session.anweisungen(), QStringLiteral("UPDATE datei_personal_datum SET Resturlaub = ? WHERE rowid = ?"),
                          {rest, zeile}, &fehler);
        if (!geaendert) return Status::fehler(fehler);
        if (*geaendert != 1) return Status::fehler(nichtGefunden);
    }

    std::vector<Ergebnisposten> positionen;
    positionen.reserve(zeilen.size());
    for (const Positionszeile& z : zeilen) positionen.push_back({z.lohnartNr, z.text, Decimal(1), z.betrag});
    if (const Status s = FuegeErgebnispositionenEin(session, nr, positionen); !s) return s;
    if (!sicherung.release(&fehler)) return Status::fehler(fehler);
    abrechnung = std::move(gespeichert);
    return erledigt();
}

}  // namespace

Status SchreibeAbrechnungssummen(session::Session& session, db::row::datei_abrechnung& abrechnung,
                                 Abrechnungssummen& Summen) {
    const auto personal = PersonalInKraft(session, abrechnung.Abrechnungs_Zeitraum_Von.value_or(QDate()));
    if (!personal) {
        session.dialogs().information(personal.fehler());
        return personal.weiter<std::monostate>();
    }
    const db::row::datei_personal_datum& pers = **personal;
    const Monat monat{static_cast<int>(abrechnung.Abrechnungs_Jahr.value_or(0)),
                      static_cast<int>(abrechnung.Abrechnungs_Monat.value_or(0))};

    // The lines on a copy, so that a refusal leaves the record as it was.
    Abrechnungssummen neu = Summen;
    Ergebniszeilenmerkmale merkmale;
    merkmale.freibetrag = Lohnsteuerfreibetrag(abrechnung);
    merkmale.job620 = pers.job620.value_or(false);
    merkmale.miniLSTKarte = pers.MiniLSTKarte.value_or(false);
    merkmale.winterumlage = pers.Winterumlage.value_or(false);
    merkmale.wbu = WBUSaetze(session, monat);
    const auto zeilen = Ergebniszeilen(neu, merkmale);
    if (!zeilen) {
        session.dialogs().information(zeilen.fehler());
        return zeilen.weiter<std::monostate>();
    }

    const Decimal resturlaub = oderNull(pers.Resturlaub) + oderNull(abrechnung.Urlaub_AbMonat) - neu.UrlaubTage;
    const Status status = schreibeErgebnis(session, abrechnung, pers, neu, *zeilen, resturlaub);
    if (!status) {
        session.log().add(ErgebnisNichtGeschriebenText() + QStringLiteral(": ") + status.fehler());
        session.dialogs().information(ErgebnisNichtGeschriebenText());
        return Status::fehler(ErgebnisNichtGeschriebenText());
    }

    db::row::datei_personal_datum geaendert = pers;
    geaendert.Resturlaub = resturlaub;
    session.ersetzePersonal(std::move(geaendert));
    Summen = neu;
    return erledigt();
}

qint64 HoleAbrechnungsNr(QSqlQuery& query) {
    if (!query.isValid() && !query.next()) return 0;
    const int spalte = query.record().indexOf(QStringLiteral("Abrechnungs_Nr"));
    if (spalte < 0) return 0;
    return query.value(spalte).toLongLong();
}

Ergebnis<qint64> HoleAbrechnungsNrVorjahr(const session::Session& session, qint64 mandantenNr, qint64 personalNr,
                                          int jahr) {
    db::AbfrageFehler fehler;
    const auto nr = db::ErsterWert(session.abfragen(), QStringLiteral("SQL_Datei_AbrechnungsNummerVorjahr.TXT"),
                                   {{QStringLiteral("ParameterMandantenNummer"), mandantenNr},
                                    {QStringLiteral("ParameterPersonalNummer"), personalNr},
                                    {QStringLiteral("ParameterJahr"), jahr}},
                                   QStringLiteral("Abrechnungs_Nr"), &fehler);
    if (!nr) return Ergebnis<qint64>::fehler(fehler.text());
    return Ergebnis<qint64>::wert(nr->toLongLong());
}

}  // namespace social
