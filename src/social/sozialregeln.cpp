#include "social/sozialregeln.h"

#include <array>
#include <vector>

#include "session/session.h"
#include "social/abrechnungsdaten.h"
#include "social/beitragssaetze.h"

namespace social {

namespace {

using core::Decimal;

QString erstesZeichen(const std::optional<QString>& spalte) {
    return spalte && !spalte->isEmpty() ? spalte->left(1) : QString();
}

bool istNull(const std::optional<QString>& spalte) { return erstesZeichen(spalte) == QLatin1String("0"); }

constexpr std::array<const char*, 20> kKonfessionen = {"--", "ev", "rk", "ib", "fb", "iw", "ak", "is", "fs", "is",
                                                        "jd", "fg", "fm", "lt", "rf", "fr", "fa", "il", "jh", "ih"};

}  // namespace

QString BeitragsgruppenSetzen(const std::optional<QString>& BGKV, const std::optional<QString>& BGRV,
                              const std::optional<QString>& BGAV, const std::optional<QString>& BGPV) {
    return erstesZeichen(BGKV) + erstesZeichen(BGRV) + erstesZeichen(BGAV) + erstesZeichen(BGPV);
}

QString GruppenschluesselOderNull(const QString& schluessel) {
    return schluessel.size() < 4 ? QStringLiteral("0000") : schluessel;
}

bool KeineBeitragsgruppe(const std::optional<QString>& SV_Gruppe, const std::optional<QString>& BGKV,
                         const std::optional<QString>& BGRV, const std::optional<QString>& BGAV,
                         const std::optional<QString>& BGPV) {
    const QString gruppe = SV_Gruppe.value_or(QString());
    if (gruppe == QLatin1String("000") || gruppe == QLatin1String("0000")) return true;
    return istNull(BGKV) && istNull(BGRV) && istNull(BGAV) && istNull(BGPV);
}

bool KeinZidoImFehlmonat(std::span<const int> lohnartNummern, bool GanzerMonatOhneSVTage) {
    if (!GanzerMonatOhneSVTage) return true;
    for (const int n : lohnartNummern)
        if ((n >= 10000 && n <= 17899) || (n >= 20000 && n <= 29999)) return false;
    return true;
}

Ergebnis<bool> KeinZidoImFehlmonat(const session::Session& session, qint64 abrechnungsNr,
                                   bool GanzerMonatOhneSVTage) {
    if (!GanzerMonatOhneSVTage) return Ergebnis<bool>::wert(true);
    const auto positionen = LadeLohnartBetraege(session, abrechnungsNr);
    if (!positionen) return positionen.weiter<bool>();
    std::vector<int> nummern;
    nummern.reserve(positionen->size());
    for (const auto& p : *positionen) nummern.push_back(p.Lohnart_Nr);
    return Ergebnis<bool>::wert(KeinZidoImFehlmonat(nummern, true));
}

QString KeinZidoImFehlmonatText() {
    return QStringLiteral(
        "Es ist ein Zido vergeben, aber der gesamte Monat hat Fehltage. Das kann nicht sein. Bitte den Zido oder die "
        "Fehltage ändern. Die Berechnung wird hier gestoppt.");
}

Ergebnis<WBUSaetzeWerte> WBUSaetze(const db::row::mandant_datum* mandant, const db::row::datei_rechen* rechen,
                                   Monat monat) {
    using E = Ergebnis<WBUSaetzeWerte>;
    auto satz = [&](const std::optional<Decimal>& eigen, const std::optional<Decimal>& rechenwert,
                    const char* was) -> Ergebnis<Decimal> {
        if (eigen && eigen->signum() > 0) return Ergebnis<Decimal>::wert(*eigen);
        if (rechenwert && rechenwert->signum() > 0) return Ergebnis<Decimal>::wert(*rechenwert);
        return Ergebnis<Decimal>::fehler(FehlenderBeitragssatzText(monat, QString::fromUtf8(was)));
    };
    const auto an = satz(mandant ? mandant->WBU_AN : std::nullopt, rechen ? rechen->WB_anAnteil : std::nullopt,
                         "der Winterbeschäftigungs-Umlage für den Arbeitnehmer");
    if (!an) return an.weiter<WBUSaetzeWerte>();
    const auto ag = satz(mandant ? mandant->WBU_AG : std::nullopt, rechen ? rechen->WB_agAnteil : std::nullopt,
                         "der Winterbeschäftigungs-Umlage für den Arbeitgeber");
    if (!ag) return ag.weiter<WBUSaetzeWerte>();
    return E::wert({*an, *ag});
}

Ergebnis<WBUSaetzeWerte> WBUSaetze(const session::Session& session, Monat monat) {
    return WBUSaetze(session.mandant() ? &*session.mandant() : nullptr, session.rechen() ? &*session.rechen() : nullptr,
                     monat);
}

QString KonfessionZuKuerzel(int index) {
    if (index < 0 || index >= static_cast<int>(kKonfessionen.size())) return {};
    return QString::fromLatin1(kKonfessionen[static_cast<std::size_t>(index)]);
}

int KuerzelZuKonfession(const QString& kuerzel) {
    // The last index of a code wins, so "is" is 9.
    int gefunden = 0;
    for (std::size_t i = 1; i < kKonfessionen.size(); ++i)
        if (kuerzel == QLatin1String(kKonfessionen[i])) gefunden = static_cast<int>(i);
    return gefunden;
}

}  // namespace social
