#include "masterdata/datenlieferant.h"

#include <QSqlRecord>

#include "db/upgrades.h"
#include "masterdata/zeilen.h"

namespace masterdata {

Datenlieferant LeseDatenlieferant(session::Session& session) {
    Datenlieferant d;
    const auto r = LeseZeile(session.lohn(),
                             QStringLiteral("SELECT DL_Name, DL_Strasse, DL_PLZ, DL_Ort, DL_Telefon, DL_Email "
                                            "FROM Datei_QZ_Zund ORDER BY rowid LIMIT 1"),
                             {});
    if (!r) return d;
    d.DL_Name = r->value(0).toString();
    d.DL_Strasse = r->value(1).toString();
    d.DL_PLZ = r->value(2).toString();
    d.DL_Ort = r->value(3).toString();
    d.DL_Telefon = r->value(4).toString();
    d.DL_Email = r->value(5).toString();
    return d;
}

Datenlieferant DatenlieferantAusFirma(const db::row::mandant_datum& f) {
    return {f.Firmen_Name1.value_or(QString()),
            f.Firmen_Str.value_or(QString()) + QLatin1Char(' ') + f.strnummer.value_or(QString()),
            f.Firmen_PLZ.value_or(QString()),
            f.Firmen_Ort.value_or(QString()),
            f.Firmen_Telefon.value_or(QString()),
            f.eMail.value_or(QString())};
}

social::Status SpeichereDatenlieferant(session::Session& session, core::IniFile& ini, Datenlieferant d) {
    d.DL_Name = d.DL_Name.trimmed();
    QSqlDatabase db = session.lohn();
    const QVariantList werte{d.DL_Name, d.DL_Strasse, d.DL_PLZ, d.DL_Ort, d.DL_Telefon, d.DL_Email};
    QString fehler;
    Transaktion t(db);
    const QVariant zeilen = LeseWert(db, QStringLiteral("SELECT count(*) FROM Datei_QZ_Zund"), {}, &fehler);
    const bool ok =
        t.ok() && zeilen.isValid() &&
        (zeilen.toInt() > 0
             ? FuehreAus(db,
                         QStringLiteral("UPDATE Datei_QZ_Zund SET DL_Name = ?, DL_Strasse = ?, DL_PLZ = ?, DL_Ort = ?, "
                                        "DL_Telefon = ?, DL_Email = ?"),
                         werte, &fehler)
             : FuehreAus(db,
                         QStringLiteral("INSERT INTO Datei_QZ_Zund (DL_Name, DL_Strasse, DL_PLZ, DL_Ort, DL_Telefon, "
                                        "DL_Email, DatenbankVersion) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         werte + QVariantList{db::AktuelleDatenbankVersion}, &fehler)) &&
        t.commit(&fehler);
    if (!ok) return social::Status::fehler(QStringLiteral("Der Datenlieferant konnte nicht gespeichert werden: ") + fehler);
    const QList<core::IniEntry> eintraege =
        platform::DatenlieferantSchluessel(d.DL_Name, d.DL_Email, d.DL_Ort, d.DL_Strasse, d.DL_PLZ);
    if (!ini.write(eintraege)) return social::Status::fehler(QStringLiteral("zido.ini konnte nicht geschrieben werden."));
    return social::erledigt();
}

}  // namespace masterdata
