#include "elster/bescheinigungsdruck.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>
#include <QSqlQuery>

#include "core/dialogs.h"
#include "core/settings.h"
#include "core/text.h"
#include "elster/anmeldungsdokument.h"
#include "elster/anmeldungslauf.h"
#include "elster/bescheinigungsdokument.h"
#include "platform/report/report.h"
#include "session/session.h"

namespace elster {

namespace {

QString dateinamensteil(const QString& text) {
    QString r = core::UmlauteErsetzenDateiname(text.trimmed());
    for (QChar& c : r)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|.").contains(c)) c = QLatin1Char('_');
    return r;
}

QList<db::row::datei_elstam> elstamZeilen(const session::Session& s) {
    QList<db::row::datei_elstam> zeilen;
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("SELECT * FROM datei_elstam WHERE Mandanten_Nr = ? AND Personal_Nr = ? ORDER BY gueltig_ab"));
    q.addBindValue(s.mandantenNr());
    q.addBindValue(s.personalNr());
    if (q.exec())
        while (q.next()) zeilen << db::row::datei_elstam::fromRecord(q.record());
    return zeilen;
}

QString idnr(const session::Session& s) {
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("SELECT IdNr FROM datei_personal WHERE Mandanten_Nr = ? AND Personal_Nr = ?"));
    q.addBindValue(s.mandantenNr());
    q.addBindValue(s.personalNr());
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

}  // namespace

QString BescheinigungsDateiname(qint64 mandant, const QString& nachname, qint64 personal, const QDate& von,
                                const QDate& bis, int jahr, const QString& suffix, bool testfall) {
    return QStringLiteral("XML/") + (testfall ? QStringLiteral("Test_") : QString()) + QString::number(mandant) +
           QLatin1Char('_') + dateinamensteil(nachname) + QLatin1Char('_') + QString::number(personal) + QLatin1Char('_') +
           von.toString(QStringLiteral("ddMM")) + QLatin1Char('_') + bis.toString(QStringLiteral("ddMM")) + QLatin1Char('_') +
           QString::number(jahr) + suffix + QStringLiteral(".xml");
}

std::optional<Bescheinigungsausdruck> ErstelleBescheinigungsausdruck(session::Session& s, core::ZidoIni& ini,
                                                                     const QDate& von, const QDate& bis, bool testfall) {
    auto rahmen = ErstelleBescheinigungsrahmen(s, von, bis);
    if (!rahmen) return std::nullopt;
    auto weg = WaehleBescheinigungsweg(s, *rahmen);
    if (!weg) return std::nullopt;
    if (weg->minijobDruck) {
        s.dialogs().information(QStringLiteral(
            "Der Ausdruck der Lohnsteuerbescheinigung für geringfügig Beschäftigte ohne eigene Lohnsteuerkarte ist noch "
            "nicht verfügbar."));
        return std::nullopt;
    }
    // No certificate without payroll figures for the year.
    if (!weg->hatDaten) return std::nullopt;

    BescheinigungsDokumentDaten d;
    d.rahmen = *rahmen;
    d.buchstaben = weg->buchstaben;
    d.mandant = *s.mandant();
    d.personal = *s.personal();
    d.idnr = idnr(s);
    d.lieferant = LeseDatenlieferant(s);
    d.elstam = elstamZeilen(s);
    d.herstellerId = ini.text(anmeldungini::HerstellerID);
    d.verfahren = ini.text(platform::elsterini::VerfahrenLStB);
    d.datenArt = ini.text(platform::elsterini::DatenArtLStB);
    d.datenArtProtokoll = ini.text(DatenArtLStBProtokoll);
    d.programmVersion = ini.text(core::zidoini::zido::lohnversion);
    d.testfall = testfall;
    d.nurDrucken = true;
    d.jetzt = QDateTime::currentDateTime();
    d.kennungsSuffix = d.jetzt.toString(QStringLiteral("hhmmsszzz"));
    const auto dok = ErstelleBescheinigungsdokumente(d, s.dialogs(), s.log());
    if (!dok) return std::nullopt;

    const QString ordner = s.programmOrdner();
    const QString datei = BescheinigungsDateiname(d.mandant.Mandanten_Nr.value_or(0), d.personal.Nachname.value_or(QString()),
                                                  d.personal.Personal_Nr.value_or(0), rahmen->von, rahmen->bis,
                                                  rahmen->jahr, d.kennungsSuffix, testfall);
    const QString seite = QDir(ordner).filePath(datei + QStringLiteral(".send.html"));
    QDir().mkpath(QFileInfo(seite).absolutePath());
    const QByteArray inhalt = QByteArray("\xEF\xBB\xBF") +
                              BescheinigungsAusdruck(d, *dok, ordner).join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    if (const auto r = platform::report::writeFileAtomically(seite, inhalt); !r.ok()) {
        s.dialogs().information(r.error);
        return std::nullopt;
    }
    return Bescheinigungsausdruck{seite, d.personal.Nachname.value_or(QString()) + QStringLiteral(", ") +
                                             d.personal.Vorname.value_or(QString())};
}

}  // namespace elster
