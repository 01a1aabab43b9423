#include "payments/fibuexport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include "core/dates.h"
#include "db/rowvalue.h"
#include "payments/sepa.h"
#include "session/session.h"

namespace payments {
namespace {

using BuchungenErgebnis = social::Ergebnis<QList<Buchung>>;

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

QString umsatzText(const core::Decimal& d) { return QString::fromStdString(d.setScale(2, core::RoundingMode::HalfUp).toString(',')); }

}  // namespace

QStringList FibuZeilen(const QList<Buchung>& buchungen, const FibuOptionen& o, const QString& firma) {
    QStringList z;
    if (o.firmenanschrift) z << CsvFeld(firma + QStringLiteral(" - Buchungssätze Zido")) << QString();
    z << (o.sollHabenGetrennt ? QStringLiteral("Umsatz;Soll/Haben;Gegenkonto;Belegfeld1;Datum;Konto;KOST1;Text")
                              : QStringLiteral("Umsatz;Gegenkonto;Belegfeld 1;Datum;Konto;KOST 1;Text"));
    for (const Buchung& b : buchungen) {
        const QString umsatz = umsatzText(b.umsatz);
        const QString beleg = QString::number(b.jahr) + QStringLiteral("%1").arg(b.monat, 2, 10, QLatin1Char('0'));
        const QString datum = QString::number(core::TageImMonat(b.monat, b.jahr)) + QLatin1Char('.') +
                              QString::number(b.monat) + QLatin1Char('.') + QString::number(b.jahr);
        QStringList f;
        if (o.sollHabenGetrennt)
            f << umsatz << QString(b.seite);
        else
            f << umsatz + b.seite;
        f << b.gegenkonto << beleg << datum << b.konto << b.kostenstelle << b.text;
        for (QString& feld : f) feld = CsvFeld(feld);
        z << f.join(QLatin1Char(';'));
    }
    return z;
}

FibuSalden SummiereBuchungen(const QList<Buchung>& buchungen) {
    FibuSalden s;
    for (const Buchung& b : buchungen) {
        const qint64 cent = BetragInCent(b.umsatz).value_or(0);
        // The account on its side, the counter account on the other.
        (b.seite == QLatin1Char('S') ? s.soll : s.haben) += cent;
        if (!b.gegenkonto.isEmpty()) (b.seite == QLatin1Char('S') ? s.haben : s.soll) += cent;
    }
    return s;
}

BuchungenErgebnis LeseBuchungen(session::Session& s, const FibuOptionen& o) {
    const QString monatText = QString::number(o.monat) + QLatin1Char('.') + QString::number(o.jahr);
    {
        QSqlQuery q(s.lohn());
        q.prepare(QStringLiteral("SELECT Personal_Nr FROM datei_abrechnung WHERE Mandanten_Nr = ? AND Abrechnungs_Jahr = ? "
                                 "AND Abrechnungs_Monat = ? AND COALESCE(AbTyp, '') NOT IN ('Storno', 'alt') "
                                 "AND COALESCE(MyTag, '') <> 'berechnet' ORDER BY Personal_Nr"));
        q.addBindValue(s.mandantenNr());
        q.addBindValue(o.jahr);
        q.addBindValue(o.monat);
        if (!q.exec()) return BuchungenErgebnis::fehler(QStringLiteral("SQL_fibu_Excel.SQL Fehler"));
        QStringList offen;
        while (q.next()) offen << q.value(0).toString();
        if (!offen.isEmpty())
            return BuchungenErgebnis::fehler(
                QStringLiteral("Die FiBu Daten für ") + monatText +
                QStringLiteral(" werden nicht exportiert: nicht alle Abrechnungen des Monats sind berechnet "
                               "(Personalnummer ") + offen.join(QStringLiteral(", ")) + QStringLiteral(")."));
    }
    const bool eineStelle = !o.kostenstelle.isEmpty() && o.kostenstelle != QLatin1String("Alle Kostenstellen");
    db::AbfrageParameterListe p{{QStringLiteral("ParameterMandantenNummer"), s.mandantenNr()},
                                {QStringLiteral("ParameterAbrechnungsJahr"), o.jahr},
                                {QStringLiteral("ParameterAbrechnungsMonat"), o.monat}};
    if (eineStelle) p.push_back({QStringLiteral("ParameterKostenstellen"), o.kostenstelle});
    auto q = s.abfragen().fuehreAus(eineStelle ? QStringLiteral("SQL_fibu_Excel_Kostenstellen.SQL")
                                               : QStringLiteral("SQL_fibu_Excel.SQL"),
                                    p);
    if (!q) return BuchungenErgebnis::fehler(QStringLiteral("SQL_fibu_Excel.SQL Fehler"));
    QList<Buchung> r;
    QStringList ohneGegenkonto;
    while (q->next()) {
        Buchung b;
        b.umsatz = db::row::readDecimal(q->value(QStringLiteral("Umsatz")), 2).value_or(core::Decimal(0));
        const QString seite = text(q->value(QStringLiteral("FiBu_Soll_Haben")));
        b.seite = seite.isEmpty() ? QLatin1Char('H') : seite.at(0);
        if (b.umsatz.signum() < 0) {
            // A negative amount is the opposite booking.
            b.umsatz = -b.umsatz;
            if (b.seite == QLatin1Char('S'))
                b.seite = QLatin1Char('H');
            else if (b.seite == QLatin1Char('H'))
                b.seite = QLatin1Char('S');
        }
        b.gegenkonto = text(q->value(QStringLiteral("FiBu_Gegenkonto")));
        b.konto = text(q->value(QStringLiteral("FiBu_Konto")));
        b.kostenstelle = text(q->value(QStringLiteral("kstelle")));
        b.text = text(q->value(QStringLiteral("Lohnart_Bezeichnung")));
        b.monat = q->value(QStringLiteral("Abrechnungs_Monat")).toInt();
        b.jahr = q->value(QStringLiteral("Abrechnungs_Jahr")).toInt();
        if (b.gegenkonto.isEmpty())
            ohneGegenkonto << q->value(QStringLiteral("Lohnart_Nr")).toString() + QLatin1Char(' ') + b.text;
        if (b.seite != QLatin1Char('S') && b.seite != QLatin1Char('H'))
            return BuchungenErgebnis::fehler(QStringLiteral("Die Lohnart ") + q->value(QStringLiteral("Lohnart_Nr")).toString() +
                                             QStringLiteral(" hat kein gültiges Soll/Haben Kennzeichen: ") + seite);
        r << b;
    }
    ohneGegenkonto.removeDuplicates();
    if (!ohneGegenkonto.isEmpty())
        return BuchungenErgebnis::fehler(QStringLiteral("Die FiBu Daten werden nicht exportiert. Diese Lohnarten haben "
                                                        "ein FiBu Konto, aber kein Gegenkonto:\n") +
                                         ohneGegenkonto.join(QLatin1Char('\n')));
    return BuchungenErgebnis::wert(r);
}

social::Ergebnis<QString> FibuExport(session::Session& s, const FibuOptionen& o) {
    using R = social::Ergebnis<QString>;
    const auto buchungen = LeseBuchungen(s, o);
    if (!buchungen) {
        s.dialogs().warning(buchungen.fehler());
        return buchungen.weiter<QString>();
    }
    if (buchungen->isEmpty()) return R::wert(QString());
    QString firma;
    if (s.mandant())
        firma = s.mandant()->Firmen_Name1.value_or(QString()) + QLatin1Char(' ') + s.mandant()->Firmen_Name2.value_or(QString());
    const QStringList zeilen = FibuZeilen(*buchungen, o, firma);
    const QString pfad = s.programmOrdner() + QStringLiteral("/fibu_export.csv");
    if (QFileInfo::exists(pfad) && !s.dialogs().confirm(QStringLiteral("Die Datei ") + QDir::toNativeSeparators(pfad) +
                                                        QStringLiteral(" gibt es schon. Soll sie ersetzt werden?")))
        return R::wert(QString());
    QSaveFile datei(pfad);
    const QByteArray inhalt = Windows1252(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (!datei.open(QIODevice::WriteOnly) || datei.write(inhalt) != inhalt.size() || !datei.commit()) {
        const QString t = QStringLiteral("Konnte die Excel Datei: ") + QDir::toNativeSeparators(pfad) +
                          QStringLiteral(" nicht öffnen.");
        s.dialogs().warning(t);
        return R::fehler(t);
    }
    return R::wert(pfad);
}

}  // namespace payments
