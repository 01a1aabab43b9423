#include "tools/qendra/import.h"

#include <QSet>
#include <QSqlQuery>

#include "db/rowvalue.h"
#include "db/sqlstep.h"
#include "tools/common/vollstaendig.h"

namespace tools::qendra {

namespace {

QVariant datum(const std::optional<QDate>& d) { return db::row::toVariant(d); }
// A text the file leaves empty is stored as an empty text, not NULL.
QVariant text(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }
QVariant satz(const std::optional<core::Decimal>& d) { return db::row::toVariant(d); }

QString platzhalter(int n) {
    QStringList p;
    for (int i = 0; i < n; ++i) p << QStringLiteral("?");
    return p.join(QLatin1Char(','));
}

}  // namespace

social::Ergebnis<ImportZahlen> ZaehleBestand(QSqlDatabase db) {
    using R = social::Ergebnis<ImportZahlen>;
    ImportZahlen z;
    const std::pair<const char*, int*> tabellen[] = {
        {"krankenkassen", &z.kassen}, {"umlagesatz", &z.umlagen}, {"zusatzbeitrag", &z.zusatzbeitraege}};
    for (const auto& [tabelle, zahl] : tabellen) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(tabelle)) || !q.next())
            return R::fehler(QStringLiteral("Die Tabelle %1 konnte nicht gelesen werden.").arg(QLatin1String(tabelle)));
        *zahl = q.value(0).toInt();
    }
    return R::wert(z);
}

QString PruefeVollstaendigkeit(const Beitragssatzdatei& datei, const ImportZahlen& bisher) {
    struct Abschnitt {
        const char* name;
        const char* tabelle;
        qint64 neu, alt;
    };
    const Abschnitt abschnitte[] = {
        {"Krankenkassen (ADR)", "krankenkassen", qint64(datei.kassen.size()), bisher.kassen},
        {"Umlagesätze (UME)", "umlagesatz", qint64(datei.umlagen.size()), bisher.umlagen},
        {"Zusatzbeiträge (KIBS)", "zusatzbeitrag", qint64(datei.zusatzbeitraege.size()), bisher.zusatzbeitraege},
    };
    for (const Abschnitt& a : abschnitte)
        if (QString grund = ZuWenigeDatensaetze(QStringLiteral("Die Beitragssatzdatei"), QString::fromUtf8(a.name),
                                                QLatin1String(a.tabelle), a.neu, a.alt);
            !grund.isEmpty())
            return grund;
    return {};
}

social::Ergebnis<EntfallendeKassen> SucheEntfallendeKassen(QSqlDatabase db, const Beitragssatzdatei& datei) {
    using R = social::Ergebnis<EntfallendeKassen>;
    QSet<QString> inDatei;
    for (const Kasseneintrag& k : datei.kassen) inDatei.insert(k.bn.trimmed());
    QSet<QString> inStamm;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT DISTINCT trim(Betriebsnummer) FROM datei_krankenkasse WHERE Betriebsnummer "
                                   "IS NOT NULL")))
            return R::fehler(QStringLiteral("Die Tabelle datei_krankenkasse konnte nicht gelesen werden."));
        while (q.next()) inStamm.insert(q.value(0).toString());
    }
    EntfallendeKassen e;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT trim(Betriebsnummer), trim(Kurzbezeichnung) FROM krankenkassen ORDER BY "
                               "Betriebsnummer")))
        return R::fehler(QStringLiteral("Die Tabelle krankenkassen konnte nicht gelesen werden."));
    while (q.next()) {
        const QString bn = q.value(0).toString();
        if (bn.isEmpty() || inDatei.contains(bn)) continue;
        const QString eintrag = (bn + QLatin1Char(' ') + q.value(1).toString()).trimmed();
        e.alle << eintrag;
        if (inStamm.contains(bn)) e.verwendet << eintrag;
    }
    return R::wert(e);
}

QString EntfallendeKassenFrage(const EntfallendeKassen& kassen) {
    return QStringLiteral("Die Beitragssatzdatei enthält %1 Krankenkassen nicht mehr. Davon werden im Kassenstamm "
                          "verwendet:\n%2\n\nSollen diese Krankenkassen trotzdem aus den Tabellen krankenkassen, "
                          "betriebsnummer, umlagesatz und zusatzbeitrag entfernt werden? Bei Nein bleibt alles "
                          "unverändert.")
        .arg(kassen.alle.size())
        .arg(kassen.verwendet.join(QLatin1Char('\n')));
}

social::Ergebnis<ImportZahlen> ImportiereBeitragssatzdatei(QSqlDatabase db, const Beitragssatzdatei& datei,
                                                           const Fortschritt& fortschritt) {
    using R = social::Ergebnis<ImportZahlen>;
    QString fehler;
    db::Transaction t(db);
    if (!t.beginImmediate(&fehler))
        return R::fehler(QStringLiteral("Die Datenbank kann nicht beschrieben werden: ") + fehler +
                         QStringLiteral(" Falls Zido im Hintergrund geöffnet ist, das schließen und dann hier "
                                        "nochmals versuchen."));
    auto scheitert = [&](const char* tabelle) {
        return R::fehler(QStringLiteral("Fehler beim Einlesen in die Tabelle ") + QLatin1String(tabelle) +
                         QStringLiteral(": ") + fehler);
    };
    // Counted inside the write transaction: what the file replaces.
    const auto bisher = ZaehleBestand(db);
    if (!bisher) return R::fehler(bisher.fehler());
    if (const QString grund = PruefeVollstaendigkeit(datei, *bisher); !grund.isEmpty()) return R::fehler(grund);
    for (const char* tabelle : {"krankenkassen", "betriebsnummer", "umlagesatz", "zusatzbeitrag"})
        if (!db::execBound(db, QStringLiteral("DELETE FROM ") + QLatin1String(tabelle), {}, &fehler))
            return scheitert(tabelle);
    const int schritte = 3;
    if (fortschritt) fortschritt(0, schritte);

    QSqlQuery kasse(db), nummer(db);
    kasse.prepare(QStringLiteral("INSERT INTO krankenkassen (Betriebsnummer, Kurzbezeichnung, FA_Name_1, FA_Name_2, "
                                 "FA_Name_3, Adr_Ans, Adr_PLZ, Adr_Ort, IBAN, BIC) VALUES (") + platzhalter(10) +
                  QStringLiteral(")"));
    nummer.prepare(QStringLiteral("INSERT INTO betriebsnummer (Betriebsnummer, FA_Name_1, FA_Name_2, FA_Name_3, "
                                  "Adr_Ans, Adr_PLZ, Adr_Ort) VALUES (") + platzhalter(7) + QStringLiteral(")"));
    for (const Kasseneintrag& k : datei.kassen) {
        if (!db::execBound(kasse, kasse.lastQuery(),
                           {text(k.bn), text(k.Kurzbezeichnung), text(k.Name1), text(k.Name2), text(k.Name3), text(k.Strasse),
                            text(k.PLZ), text(k.Ort), text(k.IBAN), text(k.BIC)},
                           &fehler))
            return scheitert("krankenkassen");
        if (!db::execBound(nummer, nummer.lastQuery(), {text(k.bn), text(k.Name1), text(k.Name2), text(k.Name3), text(k.Strasse), text(k.PLZ),
                            text(k.Ort)},
                           &fehler))
            return scheitert("betriebsnummer");
    }
    if (fortschritt) fortschritt(1, schritte);

    QStringList spalten{QStringLiteral("Betriebsnummer"), QStringLiteral("US_Gueltig_Ab")};
    for (const char* id : kUmlageIds) {
        const QString u = QLatin1String(id).left(2), k = QLatin1String(id).mid(3);
        spalten << u + QStringLiteral("_Erstattungssatz_") + k << u + QStringLiteral("_Umlagesatz_") + k;
    }
    QSqlQuery umlage(db);
    umlage.prepare(QStringLiteral("INSERT INTO umlagesatz (") + spalten.join(QLatin1Char(',')) +
                   QStringLiteral(") VALUES (") + platzhalter(int(spalten.size())) + QStringLiteral(")"));
    for (const Umlagezeile& u : datei.umlagen) {
        QVariantList werte{u.bn, datum(u.gueltigAb.isValid() ? std::optional<QDate>(u.gueltigAb) : std::nullopt)};
        for (int i = 0; i < 9; ++i) werte << satz(u.Erstattungssatz[i]) << satz(u.Beitragssatz[i]);
        if (!db::execBound(umlage, umlage.lastQuery(), werte, &fehler)) return scheitert("umlagesatz");
    }
    if (fortschritt) fortschritt(2, schritte);

    QSqlQuery zusatz(db);
    zusatz.prepare(QStringLiteral("INSERT INTO zusatzbeitrag (Betriebsnummer, AG_gueltig_ab, ZS_gueltig_ab, "
                                  "letzte_aenderung, Beitragssatz) VALUES (?,?,?,?,?)"));
    for (const Zusatzbeitragszeile& z : datei.zusatzbeitraege)
        if (!db::execBound(zusatz, zusatz.lastQuery(),
                           {z.bn, datum(z.AG_gueltig_ab), datum(z.ZS_gueltig_ab), datum(z.letzte_aenderung),
                            satz(z.Beitragssatz)},
                           &fehler))
            return scheitert("zusatzbeitrag");
    if (!t.commit(&fehler)) return scheitert("zusatzbeitrag");
    if (fortschritt) fortschritt(3, schritte);
    return R::wert({int(datei.kassen.size()), int(datei.umlagen.size()), int(datei.zusatzbeitraege.size())});
}

bool SchreibeVersion(core::ZidoIni& ini, const Beitragssatzdatei& datei) {
    if (!datei.version || datei.version->isEmpty()) return false;
    return ini.setText(core::zidoini::zido::ZusatzBeitragDatum, *datei.version);
}

}  // namespace tools::qendra
