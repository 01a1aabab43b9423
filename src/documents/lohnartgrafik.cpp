#include "documents/lohnartgrafik.h"

#include <QFileInfo>

#include "documents/berichtsrahmen.h"
#include "platform/report/values.h"
#include "session/session.h"

namespace documents {
namespace {

std::optional<int> ganzeZahl(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

}  // namespace

QString LohnartenVorgabe(const QString& vorgabe) {
    if (vorgabe == QLatin1String("Gesamtbrutto")) return QStringLiteral("90000");
    if (vorgabe == QLatin1String("Gesamt AG Aufwendungen")) return QStringLiteral("90000,92500,90500");
    if (vorgabe == QLatin1String("Umlagen")) return QStringLiteral("92020-92024");
    if (vorgabe == QLatin1String("Gesamt AG SV Aufwendungen")) return QStringLiteral("92500");
    return {};
}

Lohnartauswahl LeseLohnarten(const QString& eintrag) {
    Lohnartauswahl a;
    if (eintrag.trimmed().isEmpty()) return a;
    a.art = Lohnartauswahl::Art::Unbrauchbar;
    if (const qsizetype strich = eintrag.indexOf(QLatin1Char('-')); strich >= 0) {
        const auto von = ganzeZahl(eintrag.left(strich)), bis = ganzeZahl(eintrag.mid(strich + 1));
        if (!von || !bis) return a;
        a.art = Lohnartauswahl::Art::Bereich;
        a.von = *von;
        a.bis = *bis;
        return a;
    }
    for (const QString& teil : eintrag.split(QLatin1Char(','))) {
        const auto n = ganzeZahl(teil);
        if (!n) return {Lohnartauswahl::Art::Unbrauchbar};
        a.liste << *n;
    }
    a.art = Lohnartauswahl::Art::Liste;
    return a;
}

QString GrafikZeitraum(int vonJahr, int bisJahr) { return QStringLiteral("%1 - %2").arg(vonJahr).arg(bisJahr); }

std::optional<std::vector<Jahressumme>> LohnartGrafikDaten(const session::Session& s, const QString& eintrag,
                                                           int vonJahr, int bisJahr) {
    const QString datei = QStringLiteral("lohnjournal_graf.sql");
    const QString fehlerText = QStringLiteral("Keine Auswertung mit dieser Lohnartkombination möglich :") + eintrag;
    if (!QFileInfo::exists(s.abfragen().pfad(datei)))
        s.dialogs().warning(s.abfragen().pfad(datei) + QStringLiteral(" nicht gefunden !"));
    const Lohnartauswahl auswahl = LeseLohnarten(eintrag);
    if (auswahl.art == Lohnartauswahl::Art::Leer) return std::nullopt;
    Berichtsabfrage abfrage{datei,
                            {},
                            {{QStringLiteral("ParameterMandantenNummer"),
                              s.mandant() ? s.mandant()->Mandanten_Nr.value_or(0) : s.mandantenNr()},
                             {QStringLiteral("ParameterJahr1"), vonJahr},
                             {QStringLiteral("ParameterJahr2"), bisJahr}}};
    if (auswahl.art == Lohnartauswahl::Art::Bereich) {
        abfrage.zusaetze << QStringLiteral(
            " AND (datei_position.Lohnart_Nr BETWEEN :ParameterLohnartVon AND :ParameterLohnartBis)");
        abfrage.parameter.push_back({QStringLiteral("ParameterLohnartVon"), auswahl.von});
        abfrage.parameter.push_back({QStringLiteral("ParameterLohnartBis"), auswahl.bis});
    } else if (auswahl.art == Lohnartauswahl::Art::Liste) {
        QStringList namen;
        for (int i = 0; i < auswahl.liste.size(); ++i) {
            const QString name = QStringLiteral("ParameterLohnart%1").arg(i + 1);
            namen << QLatin1Char(':') + name;
            abfrage.parameter.push_back({name, auswahl.liste[i]});
        }
        abfrage.zusaetze << QStringLiteral(" AND (datei_position.Lohnart_Nr IN (") + namen.join(QStringLiteral(", ")) +
                                QStringLiteral("))");
    }
    std::optional<QSqlQuery> q;
    if (auswahl.art != Lohnartauswahl::Art::Unbrauchbar) {
        abfrage.zusaetze << QStringLiteral(" group by datei_abrechnung.abrechnungs_jahr")
                         << QStringLiteral(" order by datei_abrechnung.abrechnungs_jahr");
        q = OeffneBerichtsabfrage(s, abfrage, nullptr);
    }
    if (!q) {
        s.dialogs().warning(fehlerText);
        return std::nullopt;
    }
    std::vector<Jahressumme> out;
    while (q->next()) {
        bool ok = false;
        const auto summe = platform::report::toDecimal(q->value(1), &ok);
        if (!ok) {
            s.dialogs().warning(fehlerText);
            return std::nullopt;
        }
        out.push_back({q->value(0).toInt(), summe.value_or(core::Decimal())});
    }
    return out;
}

}  // namespace documents
