#include "reporting/meldesummen.h"

#include <QSqlError>
#include <QSqlQuery>
#include <map>

#include "db/rowvalue.h"
#include "reporting/nachweis.h"
#include "session/session.h"

namespace reporting {

using core::Decimal;
using core::RoundingMode;
using social::Ergebnis;

namespace {

constexpr int kRVBrutto = 90004;

Ergebnis<std::map<int, Decimal>> summen(session::Session& s, const QString& datei, const QDate& von, const QDate& bis) {
    return SummenJeLohnart(s, datei, von.year(), von.month(), bis.month(), von);
}

Decimal summe(const std::map<int, Decimal>& s, std::initializer_list<int> lohnarten) {
    Decimal r;
    for (int l : lohnarten)
        if (const auto i = s.find(l); i != s.end()) r = r + i->second;
    return r;
}

}  // namespace

Ergebnis<std::map<int, Decimal>> SummenJeLohnart(session::Session& s, const QString& datei, int jahr, int vonMonat,
                                                 int bisMonat, const QDate& vonDatum) {
    using E = Ergebnis<std::map<int, Decimal>>;
    const QDate von = vonDatum;
    const QDateTime stand(vonDatum, QTime(0, 0));
    if (!s.mandant() || !s.mandant()->Mandanten_Nr) return E::fehler(session::KeinStandText(session::Bestand::Firma, von));
    if (!s.personal() || !s.personal()->Personal_Nr)
        return E::fehler(session::KeinStandText(session::Bestand::Personal, von));
    db::AbfrageFehler fehler;
    auto q = s.abfragen().fuehreAus(datei,
                                          {{QStringLiteral("ParameterMandantenNummer"), *s.mandant()->Mandanten_Nr},
                                           {QStringLiteral("ParameterPersonalNummer"), *s.personal()->Personal_Nr},
                                           {QStringLiteral("ParameterAbrechnungsJahr"), jahr},
                                           {QStringLiteral("ParameterVonMonat"), vonMonat},
                                           {QStringLiteral("ParameterBisMonat"), bisMonat},
                                           {QStringLiteral("ParameterVonDatum"), stand}},
                                          &fehler);
    if (!q) return E::fehler(QStringLiteral("Abfrage ") + fehler.text());
    const QString lesefehler = QStringLiteral("Konnte die Lohnarten aus ") + datei + QStringLiteral(" nicht lesen.");
    QSqlQuery z = std::move(*q);
    std::map<int, Decimal> s_;
    while (z.next()) {
        bool ok = false;
        const int lohnart = z.value(QStringLiteral("Lohnart_Nr")).toInt(&ok);
        const QVariant v = z.value(QStringLiteral("SummeBetragEur"));
        if (!ok) return E::fehler(lesefehler);
        if (v.isNull()) continue;
        const auto betrag = db::row::readDecimal(v, 2);
        if (!betrag) return E::fehler(lesefehler);
        s_[lohnart] = s_[lohnart] + *betrag;
    }
    if (z.lastError().isValid()) return E::fehler(lesefehler);
    return E::wert(std::move(s_));
}

Decimal MeldeBetrag(const RVSeiten& seiten, bool NurArbeitnehmer) {
    const Decimal an = !NurArbeitnehmer && seiten.AN <= seiten.AG ? seiten.AG : seiten.AN;
    return an.setScale(0, RoundingMode::HalfEven);
}

Ergebnis<RVSeiten> SummeRVSeiten(session::Session& session, const QDate& von, const QDate& bis, bool maerzklausel) {
    const auto s = summen(session, QLatin1String(maerzklausel ? kAbfrageSVNachweisMaerzklausel : kAbfrageSVNachweis), von, bis);
    if (!s) return s.weiter<RVSeiten>();
    return Ergebnis<RVSeiten>::wert(maerzklausel ? RVSeiten{summe(*s, {92112}), summe(*s, {92114})}
                                                 : RVSeiten{summe(*s, {91012, 99940}), summe(*s, {91014, 99942})});
}

Ergebnis<QString> SummeRVBrutto(session::Session& session, const QDate& von, const QDate& bis) {
    const auto s = summen(session, QLatin1String(kAbfrageSVNachweis), von, bis);
    if (!s) return s.weiter<QString>();
    return Ergebnis<QString>::wert(Zahl(summe(*s, {kRVBrutto})));
}

Ergebnis<QString> SummeRVBeitragspflichtig(session::Session& session, const QDate& von, const QDate& bis,
                                           bool NurArbeitnehmer) {
    const auto s = SummeRVSeiten(session, von, bis, false);
    if (!s) return s.weiter<QString>();
    return Ergebnis<QString>::wert(Zahl(MeldeBetrag(*s, NurArbeitnehmer)));
}

Ergebnis<QString> SummeRVBeitragspflichtigMaerzklausel(session::Session& session, const QDate& von, const QDate& bis,
                                                       bool NurArbeitnehmer) {
    const auto s = SummeRVSeiten(session, von, bis, true);
    if (!s) return s.weiter<QString>();
    return Ergebnis<QString>::wert(Zahl(MeldeBetrag(*s, NurArbeitnehmer)));
}

}  // namespace reporting
