#include "social/svtage.h"

#include "core/dates.h"
#include "db/rowvalue.h"
#include "db/sqlstep.h"
#include "session/session.h"
#include "session/stammpuffer.h"
#include "social/abrechnungsdaten.h"
#include "social/sozialregeln.h"

namespace social {

namespace {

using core::Decimal;

bool versichert(const QString& gruppe, int i) { return i < gruppe.size() && gruppe.at(i) != u'0'; }

QVariant zahl(int wert) { return db::row::toVariant(std::optional<Decimal>(Decimal(wert))); }

}  // namespace

bool BerechneSVTage(int Art, const QString& Gruppe, bool MitFwRV, const QDate& Von, const QDate& Bis,
                    SVTageWerte& w) {
    w.Tage = 0;
    w.Fehltage = 0;
    if (!Von.isValid() || !Bis.isValid()) return false;
    w.Jahr = Von.year();
    w.Monat = Von.month();
    w.Tag = Von.day();
    if (Von.year() != Bis.year()) return false;
    const int spanne = Bis.day() - Von.day() + 1;
    switch (Art) {
        case kArtMonat: {
            if (Von.month() != Bis.month()) return false;
            const int laenge = core::TageImMonat(Von.month(), Von.year());
            w.Fehltage = laenge - spanne;
            w.Tage = spanne == laenge ? 30 : spanne;
            break;
        }
        case kArtTag:
            if (Von.month() != Bis.month()) return false;
            w.Tage = spanne;
            break;
        case kArtWoche:
            if (Von.daysTo(Bis) + 1 != 7) return false;
            w.Tage = 7;
            break;
        case kArtJahr:
            if (Von.month() == 1 && Von.day() == 1 && Bis.month() == 12 && Bis.day() == 31) {
                w.Tage = 360;
            } else {
                w.Tage = (Bis.month() - Von.month()) * 30 + Bis.day() - Von.day() + 1;
                w.Fehltage = 364 - w.Tage;
            }
            break;
        default: return false;
    }
    w.TageKV = versichert(Gruppe, 0) ? w.Tage : 0;
    w.TageRV = versichert(Gruppe, 1) ? w.Tage : 0;
    w.TageAV = versichert(Gruppe, 2) ? w.Tage : 0;
    w.TagePV = versichert(Gruppe, 3) ? w.Tage : 0;
    w.TageFwRV = MitFwRV ? w.Tage : 0;
    if (w.Fehltage < 0) w.Fehltage = 0;
    return true;
}

int LStTageDesZeitraums(const QDate& Von, const QDate& Bis) {
    if (!Von.isValid() || !Bis.isValid() || Von > Bis || Von.year() != Bis.year() || Von.month() != Bis.month())
        return 0;
    return IstTeilmonat(Von, Bis) ? Bis.day() - Von.day() + 1 : 30;
}

bool IstTeilmonat(const QDate& Von, const QDate& Bis) {
    return Von.isValid() && Bis.isValid() && (Von.day() != 1 || Bis.day() != Bis.daysInMonth());
}

QString SVTageFehlerText() { return QStringLiteral("Kann die SV- und LSt-Tage nicht eingetragen"); }

namespace {

// The work of SchreibeSVTage; a failure carries the database's reason.
Status schreibeSVTage(session::Session& session, db::row::datei_abrechnung& abrechnung, int SVTage,
                      bool& GanzerMonatOhneSVTage, const Spaltenwerte& zuerst = {}) {
    auto scheitern = [](const QString& grund) { return Status::fehler(grund); };
    const auto personal = PersonalInKraft(session, abrechnung.Abrechnungs_Zeitraum_Von.value_or(QDate()));
    if (!personal) return scheitern(personal.fehler());
    const bool apotheker = (*personal)->RV_Apotheker.value_or(false);
    const bool miniLSt = (*personal)->job620.value_or(false) && (*personal)->MiniLSTKarte.value_or(false);

    const int d = SVTage;
    // The absences reduce the social-insurance days only; the wage tax keeps
    // the calendar days of employment in the period.
    const int lstTage = LStTageDesZeitraums(abrechnung.Abrechnungs_Zeitraum_Von.value_or(QDate()),
                                            abrechnung.Abrechnungs_Zeitraum_Bis.value_or(QDate()));
    const int lst = lstTage > 0 ? lstTage : d;
    const QString gruppe = GruppenschluesselOderNull(abrechnung.SV_Gruppe.value_or(QString()));
    const int kv = versichert(gruppe, 0) ? d : 0;
    const int rv = versichert(gruppe, 1) ? d : 0;
    const int rvbv = (!versichert(gruppe, 1) && !apotheker) ? 0 : d;
    const int av = versichert(gruppe, 2) ? d : 0;
    const int pv = versichert(gruppe, 3) ? d : 0;
    const qint64 nr = abrechnung.Abrechnungs_Nr.value_or(0);

    db::Savepoint sicherung(session.lohn(), QStringLiteral("svtage"));
    if (!sicherung.ok()) return scheitern(sicherung.error());

    Spaltenwerte spalten;
    spalten.reserve(zuerst.size() + 7);  // one block: the caller's columns and the days
    spalten.insert(spalten.end(), zuerst.begin(), zuerst.end());
    spalten.insert(spalten.end(), {{"SVTage_KV", zahl(kv)}, {"SVTage_PV", zahl(pv)}, {"SVTage_AV", zahl(av)},
                                   {"SVTage_RV", zahl(rv)}, {"SV_Tage", zahl(rv)}});
    if (apotheker) spalten.push_back({"SVTage_fwRV", zahl(rvbv)});
    if (!miniLSt) spalten.push_back({"LSt_Tage", zahl(lst)});
    // The days as stored go into the caller's row once all is written.
    db::row::datei_abrechnung gespeichert = abrechnung;
    if (const Status s = SchreibeAbrechnungsspalten(session, gespeichert, spalten); !s) return scheitern(s.fehler());

    struct Zeile {
        int lohnart;
        const char* text;
        int tage;
    };
    std::vector<Zeile> zeilen{{89010, "SV Tage KV", kv}, {89011, "SV Tage PV", pv}, {89012, "SV Tage AV", av},
                              {89013, "SV Tage RV", rv}};
    if (apotheker) zeilen.push_back({89014, "SV Tage RV BV", rvbv});
    zeilen.push_back({89002, "LSt Tage", miniLSt ? 0 : lst});
    std::vector<Ergebnisposten> positionen;
    positionen.reserve(zeilen.size());
    for (const Zeile& z : zeilen)
        positionen.push_back({z.lohnart, QString::fromUtf8(z.text), Decimal(z.tage), Decimal(0)});
    if (const Status s = FuegeErgebnispositionenEin(session, nr, positionen); !s) return scheitern(s.fehler());
    QString fehler;
    if (!sicherung.release(&fehler)) return scheitern(fehler);
    abrechnung = std::move(gespeichert);
    GanzerMonatOhneSVTage = kv == 0 && pv == 0 && av == 0 && rv == 0 && gruppe != QLatin1String("0000");
    return erledigt();
}

}  // namespace

Status SchreibeSVTage(session::Session& session, db::row::datei_abrechnung& abrechnung, int SVTage,
                      bool& GanzerMonatOhneSVTage) {
    const Status status = schreibeSVTage(session, abrechnung, SVTage, GanzerMonatOhneSVTage);
    if (status) return status;
    session.log().add(SVTageFehlerText() + QStringLiteral(": ") + status.fehler());
    session.dialogs().information(SVTageFehlerText());
    return Status::fehler(SVTageFehlerText());
}

Status SchreibeSVTageMit(session::Session& session, db::row::datei_abrechnung& abrechnung, int SVTage,
                         bool& GanzerMonatOhneSVTage, const Spaltenwerte& zuerst) {
    const Status status = schreibeSVTage(session, abrechnung, SVTage, GanzerMonatOhneSVTage, zuerst);
    // The kept row may hold the columns of the UPDATE the savepoint undid.
    if (!status)
        if (session::Stammpuffer* p = session.stammpuffer(); p && p->dient())
            p->nimm(session::Stammtabelle::Abrechnung,
                    session::StammschluesselAus(abrechnung.Abrechnungs_Nr.value_or(0), 0, {}));
    return status;
}

}  // namespace social
