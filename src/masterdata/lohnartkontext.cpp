#include "masterdata/lohnartkontext.h"

#include <QRandomGenerator>

#include "core/text.h"
#include "db/queryfile.h"
#include "social/zeitraeume.h"

namespace masterdata {

using core::Decimal;

social::Ergebnis<LohnartBesitzer> AktuellerBesitzer(const session::Session& s) {
    if (s.personalNr() == 0 || s.mandantenNr() == 0)
        return social::Ergebnis<LohnartBesitzer>::fehler(QStringLiteral("Bitte wählen Sie zuerst einen Arbeitnehmer aus."));
    LohnartBesitzer b{s.mandantenNr(), s.personalNr(), {}};
    if (s.personal() && s.personal()->PGNr) b.pgnr = QString::number(*s.personal()->PGNr);
    return social::Ergebnis<LohnartBesitzer>::wert(b);
}

social::Ergebnis<LohnartWerte> WerteAmArbeitsdatum(const session::Session& s) {
    return LohnartWerteAm(s.arbeitsdatum().date());
}

social::Ergebnis<Decimal> MonatsBBGRV(const session::Session& s) {
    using R = social::Ergebnis<Decimal>;
    const auto rechen = s.SucheRechen(s.arbeitsdatum());
    if (!rechen) return R::fehler(QStringLiteral("Für das Arbeitsdatum sind keine Rechengrößen hinterlegt."));
    const QString ostWest = s.mandant() ? s.mandant()->OstWest.value_or(QString()) : QString();
    const bool ost = core::FeldnameOst(ostWest, QStringLiteral("X")) != QLatin1String("X");
    const auto jahr = ost ? rechen->RV_Jahres_BBGEur_Ost : rechen->RV_Jahres_BBGEur;
    if (!jahr || jahr->signum() <= 0)
        return R::fehler(QStringLiteral("Für das Arbeitsdatum ist keine Beitragsbemessungsgrenze der Rentenversicherung hinterlegt."));
    return R::wert(jahr->divide(Decimal(12), 10, core::RoundingMode::HalfEven).stripTrailingZeros());
}

int AktuelleEntfernung(const session::Session& s) {
    if (!s.personal()) return 0;
    return EntfernungskilometerGanz(s.personal()->entfernungskilometer.value_or(QString()));
}

social::Ergebnis<ZuschussEingabe> ZuschussAusSession(const session::Session& s, bool krankengeld) {
    using R = social::Ergebnis<ZuschussEingabe>;
    const auto rechen = s.SucheRechen(s.arbeitsdatum());
    if (!rechen) return R::fehler(QStringLiteral("Für das Arbeitsdatum sind keine Rechengrößen hinterlegt."));
    ZuschussEingabe e;
    e.arbeitsdatum = s.arbeitsdatum().date();
    e.krankengeld = krankengeld;
    e.kvJahresBBG = rechen->KV_Jahres_BBGEur.value_or(Decimal(0));
    e.rechenGueltigAb = rechen->Gueltig_Ab ? rechen->Gueltig_Ab->toString(QStringLiteral("dd.MM.yyyy")) : QString();
    e.durchZusatzbeitrag = rechen->Durch_Zusatzbeitrag.value_or(Decimal(0));
    e.pvBeitrag = rechen->PV_Beitrag.value_or(Decimal(0));
    e.pvZusatzBeitrag = rechen->PV_Zusatz_Beitrag.value_or(Decimal(0));
    if (const auto& kasse = s.kasse(session::KassenRolle::KV)) {
        e.kassenZusatzbeitrag = kasse->Zusatzbeitrag.value_or(Decimal(0));
        e.kassenDatum = kasse->DATUM ? kasse->DATUM->toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    e.sachsen = s.mandant() && s.mandant()->PV_voll_vom_Arbeitnehmer.value_or(false);
    e.ohneKinder = s.personal() && s.personal()->ohneKinder.value_or(false);
    const social::Monat monat = social::Monat::von(e.arbeitsdatum);
    if (!e.ohneKinder && social::IstAbJuli2023(monat.jahr, monat.monat)) {
        // The children recorded for the employee decide the reductions.
        db::AbfrageFehler fehler;
        auto q = s.abfragen().fuehreAus(QStringLiteral("SQL_Lite_Kinder.txt"),
                                        {{QStringLiteral("pMandant"), QString::number(s.mandantenNr())},
                                         {QStringLiteral("pPersonal"), QString::number(s.personalNr())}},
                                        &fehler);
        if (!q) return R::fehler(fehler.text());
        std::vector<QDate> geburten;
        while (q->next())
            geburten.push_back(QDate::fromString(q->value(QStringLiteral("Datum")).toString().trimmed(),
                                                 QStringLiteral("dd.MM.yyyy")));
        const auto satz = PVSatzMitKindern(geburten, e.arbeitsdatum, e.sachsen);
        if (!satz) return satz.weiter<ZuschussEingabe>();
        e.pvSatzArbeitnehmer = *satz;
    }
    return R::wert(e);
}

social::Status SchreibeFuerAktuellen(session::Session& s, const AssistentErgebnis& e, int breite) {
    if (s.laufzeit.NurLesezugriff) return social::erledigt();
    const auto besitzer = AktuellerBesitzer(s);
    if (!besitzer) return besitzer.weiter<std::monostate>();
    for (const QString& h : e.hinweise) s.dialogs().message(core::MessageKind::Warning, h);
    const int grenze = std::max(1, breite - 10);
    const auto r = SchreibeStehendeLohnarten(s.lohn(), *besitzer, e, s.dialogs(),
                                             [grenze] { return static_cast<int>(QRandomGenerator::global()->bounded(grenze)); });
    if (!r) return r;
    if (!e.meldung.isEmpty()) s.dialogs().message(core::MessageKind::Information, e.meldung);
    return r;
}

}  // namespace masterdata
