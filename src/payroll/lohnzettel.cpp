#include "payroll/lohnzettel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include "db/anweisungen.h"
#include "db/sqlstep.h"
#include "db/generated/rows.h"
#include "db/queryfile.h"
#include "db/rowvalue.h"
#include "payroll/berechnung.h"
#include "payroll/berechnungsstand.h"
#include "platform/dateikopie.h"
#include "platform/pdfexport.h"
#include "platform/report/datasource.h"
#include "platform/smtp.h"
#include "session/session.h"
#include "social/abrechnungsdaten.h"

namespace payroll {

namespace {

const QString kKeineAbrechnung = QStringLiteral("Keine Abrechnungen zum Drucken gefunden");
const QString kJahressummen = QStringLiteral("SQL_Datei_JS.txt");
const QString kJahressummenGleit = QStringLiteral("SQL_Datei_JS_Gleit.txt");
const platform::Result kKeinDrucker = platform::Result::failure(QStringLiteral("Kein Drucker eingerichtet"));

// The row of a one-row settings table, none when there is none; read through the
// kept statement, as a print run reads it for every payslip.
template <class Zeile>
std::optional<Zeile> ersteZeile(const session::Session& s) {
    std::optional<Zeile> zeile;
    db::LiesZeilen<Zeile>(s.anweisungen(), s.lohn(), QStringLiteral("ORDER BY rowid LIMIT 1"), {}, [&](Zeile&& z) {
        zeile = std::move(z);
        return false;
    });
    return zeile;
}

// The payslip query with the exclusion lines and the order clause, every
// parameter bound by name. The file's own text must end in its WHERE clause.
// The executed query, in `vorbereitet` (the statements a run keeps, by their
// text) or else in `eigene`; null on failure.
QSqlQuery* fuehreLohnzettelAbfrageAus(const session::Session& s, const QString& datei, const QStringList& zusatz,
                                      const db::AbfrageParameterListe& werte, QString* fehler,
                                      std::map<QString, QSqlQuery>* vorbereitet, std::optional<QSqlQuery>& eigene) {
    db::AbfrageFehler f;
    auto text = s.abfragen().ladeText(datei, &f);
    if (!text) {
        *fehler = f.text();
        return nullptr;
    }
    QString sql = text->trimmed();
    while (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
    for (const QString& z : zusatz) sql += QLatin1Char('\n') + z;
    sql += QStringLiteral("\n Order by datei_position.lohnart_nr");
    QSqlQuery* gemerkt = nullptr;
    if (vorbereitet)
        if (const auto it = vorbereitet->find(sql); it != vorbereitet->end()) gemerkt = &it->second;
    QSqlQuery& q = gemerkt ? *gemerkt
                   : vorbereitet ? vorbereitet->emplace(sql, QSqlQuery(s.lohn())).first->second
                                 : eigene.emplace(s.lohn());
    // The file and the engine's cause in German.
    auto scheitert = [&] {
        *fehler = s.abfragen().pfad(datei) + QStringLiteral(" fehlerhaft: ") + db::Datenbankfehler(q.lastError());
        // A statement that failed is not kept.
        if (vorbereitet) vorbereitet->erase(sql);
        return nullptr;
    };
    if (!gemerkt) {
        q.setForwardOnly(true);
        if (!q.prepare(sql)) return scheitert();
    }
    for (const auto& w : werte)
        if (sql.contains(QLatin1Char(':') + w.name)) q.bindValue(QLatin1Char(':') + w.name, w.wert);
    if (!q.exec()) return scheitert();
    return &q;
}

QString ordnerOderNeu(const QString& ordner) {
    QDir().mkpath(ordner);
    return ordner;
}

}  // namespace

Lohnzettelschalter LeseLohnzettelschalter(const session::Session& session) {
    Lohnzettelschalter z;
    z.ZuschlagAnzeigen = session.laufzeit.Optionen.ZuschlagAnzeigen;
    z.SVTageDrucken = session.laufzeit.Optionen.SVTageDrucken;
    if (const auto zeile = ersteZeile<db::row::Datei_Ini>(session)) {
        const auto& ini = *zeile;
        z.AbrechnungMitSVBrutto = ini.AbrechnungMitSVBrutto.value_or(false);
        z.AbrechnungMitKVRVAV = ini.AbrechnungMitKVRVAV.value_or(false);
        z.AbrechnungFormular = ini.AbrechnungFormular.value_or(false);
        z.AbrechnungHS2Endlos = ini.AbrechnungHS2Endlos.value_or(false);
        z.AbrechnungNeutral = ini.AbrechnungNeutral.value_or(false);
        z.AbrechnungOhneLAN = ini.AbrechnungOhneLAN.value_or(false);
        z.AnzahlKopien = std::max<qint64>(1, ini.AnzahlKopien.value_or(1));
    }
    if (const auto zeile = ersteZeile<db::row::Datei_Margin>(session)) {
        const auto& m = *zeile;
        z.pdfabrechnungenbackuppfad = m.pdfabrechnungenbackuppfad.value_or(QString()).trimmed();
        z.cloudOrdner = m.cloudOrdner.value_or(QString()).trimmed();
        z.emaildirekt = m.emaildirekt.value_or(true);
        z.emailindirekt = m.emailindirekt.value_or(false);
        z.emailprogramm = m.emailprogramm.value_or(QString()).trimmed();
    }
    return z;
}

bool MailZugangHinterlegt(const session::Session& session) {
    const auto zeile = ersteZeile<db::row::Datei_Margin>(session);
    if (!zeile) return false;
    const auto& m = *zeile;
    return !m.emailhost.value_or(QString()).trimmed().isEmpty() || !m.emailprogramm.value_or(QString()).trimmed().isEmpty();
}

QStringList Ausschlusszeilen(const Lohnzettelschalter& s) {
    QStringList z;
    if (!s.AbrechnungMitSVBrutto)
        z << QStringLiteral("AND NOT (datei_position.Lohnart_Nr in (92404, 91016, 91000, 91002, 91004,91006,91008,91010,"
                            "91012,91014,91020))");
    if (!s.AbrechnungMitKVRVAV)
        z << QStringLiteral("AND NOT (datei_position.Lohnart_Nr in (92404, 90004, 90006, 90008, 90010, 90012))");
    if (!s.ZuschlagAnzeigen)
        z << QStringLiteral("AND NOT (datei_position.Lohnart_Nr in (92404, 92051, 92052, 92055))");
    if (!s.SVTageDrucken)
        z << QStringLiteral("AND NOT (datei_position.Lohnart_Nr in (92404, 89010,89011,89012,89013,89014,89002))");
    return z;
}

QString LohnzettelVorlage(const Lohnzettelschalter& s) {
    if (s.AbrechnungFormular) return QStringLiteral("verdienstabrechnung_ibm");
    if (s.AbrechnungHS2Endlos) return QStringLiteral("verdienstabrechnung_ibm_lt");
    if (s.AbrechnungNeutral) return QStringLiteral("verdienstabrechnung_neutrale_lt");
    if (s.AbrechnungOhneLAN) return QStringLiteral("verdienstabrechnung_leeresblatt_ola");
    return QStringLiteral("verdienstabrechnung_leeresblatt");
}

QString LohnzettelAbfrage(int filter) {
    switch (filter) {
    case 0: return QStringLiteral("abrechnung_Teil4_neu.sql");
    case 1: return QStringLiteral("abrechnung1_Teil4_neu.sql");
    default: return QStringLiteral("abrechnung2_Teil4_neu.sql");
    }
}

QString Dateinamensteil(const QString& text) {
    static const QRegularExpression verboten(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f\\x7f]"));
    QString t = text.trimmed();
    t.replace(verboten, QStringLiteral("_"));
    // ".." and a leading dot would name the folder above or a hidden file.
    for (qsizetype i = 0; i < t.size() && t[i] == QLatin1Char('.'); ++i) t[i] = QLatin1Char('_');
    t.replace(QStringLiteral(".."), QStringLiteral("__"));
    return t;
}

QString LohnzettelDateiname(int monat, int jahr, const QString& nachname, qint64 personalNr, qint64 mandantenNr) {
    return QStringLiteral("Lohnabrechnung_%1_%2_%3_%4_%5.pdf")
        .arg(monat)
        .arg(jahr)
        .arg(Dateinamensteil(nachname))
        .arg(personalNr)
        .arg(mandantenNr);
}

QString LohnzettelCloudDateiname(int monat, int jahr, const QString& nachname) {
    return QStringLiteral("Lohnabrechnung_%1_%2_%3.pdf").arg(monat).arg(jahr).arg(Dateinamensteil(nachname));
}

std::vector<Mailprogrammaufruf> Mailprogrammaufrufe(const Lohnzettelschalter& s, const QString& email,
                                                    const QString& pdf) {
    std::vector<Mailprogrammaufruf> aufrufe;
    // An address with a comma or quote could add recipients or attachments.
    if (!platform::isMailAddress(email)) return aufrufe;
    const QString url = QUrl::fromLocalFile(pdf).toString(QUrl::FullyEncoded);
    if (s.emailindirekt) {
        if (s.emailprogramm.contains(QLatin1String("bird")))
            aufrufe.push_back({QStringLiteral("thunderbird"),
                               {QStringLiteral("-compose"),
                                QStringLiteral("to=") + email + QStringLiteral(",attachment='") + url + QLatin1Char('\'')}});
        if (s.emailprogramm.contains(QLatin1String("thebat")))
            aufrufe.push_back({QStringLiteral("thebat64"),
                               {QStringLiteral("/MAILTO=") + email + QStringLiteral(";SUBJECT=Lohnabrechnung;FILE='") + url +
                                QLatin1Char('\'')}});
        if (s.emailprogramm.contains(QLatin1String("outlook"), Qt::CaseInsensitive))
            aufrufe.push_back({QStringLiteral("outlook"),
                               {QStringLiteral("/a"), pdf, QStringLiteral("/m"),
                                email + QStringLiteral("?subject=Lohnabrechnung&body=Im%20Anhang%20finden%20Sie%20Ihre%20"
                                                       "Lohnabrechnung.")}});
    }
    if (aufrufe.empty())
        aufrufe.push_back({s.emailprogramm, {QStringLiteral("/m"), email, QStringLiteral("/a"), url}});
    return aufrufe;
}

QString Lohnzettelvorlauf::pdf() const { return QDir(ordner).filePath(datei); }

std::optional<Lohnzettelvorlauf> BereiteLohnzettelVor(session::Session& s, qint64 abrechnungsNr,
                                                      const LohnzettelAuftrag& auftrag, Lohnzettellauf* lauf) {
    auto geladen = abrechnungsNr != 0 ? social::LadeAbrechnung(s, abrechnungsNr)
                                      : social::Ergebnis<db::row::datei_abrechnung>::fehler({});
    if (!geladen) {
        s.dialogs().warning(kKeineAbrechnung);
        return std::nullopt;
    }
    Lohnzettelvorlauf v;
    v.schalter = lauf ? lauf->schalter : LeseLohnzettelschalter(s);
    const Lohnzettelschalter& schalter = v.schalter;
    if (s.laufzeit.Optionen.DruckenBerechnen) {
        Berechnungsoptionen o;
        o.Mindestlohnwarnung = s.laufzeit.Optionen.Mindestlohn;
        (void)BerechneAbrechnung(s, abrechnungsNr, o);
        if (auto neu = social::LadeAbrechnung(s, abrechnungsNr)) geladen = neu;
    } else if (PruefeBerechnungsstand(s, abrechnungsNr) == Berechnungsstand::Veraltet) {
        // Figures that do not match the positions never go out on a payslip.
        if (s.dialogs().ask(core::MessageKind::Warning, VeralteteAbrechnungFrage(abrechnungsNr),
                            {core::Button::Yes, core::Button::No}, core::Button::Yes) != core::Button::Yes) {
            s.log().add(VeralteteAbrechnungNichtGedrucktText(abrechnungsNr));
            return std::nullopt;
        }
        Berechnungsoptionen o;
        o.Mindestlohnwarnung = s.laufzeit.Optionen.Mindestlohn;
        if (!BerechneAbrechnung(s, abrechnungsNr, o)) {
            s.log().add(VeralteteAbrechnungNichtGedrucktText(abrechnungsNr));
            return std::nullopt;
        }
        s.log().add(QStringLiteral("Abrechnung %1 vor dem Druck neu berechnet.").arg(abrechnungsNr));
        if (auto neu = social::LadeAbrechnung(s, abrechnungsNr)) geladen = neu;
    }
    const db::row::datei_abrechnung& a = *geladen;
    const qint64 mandant = a.Mandanten_Nr.value_or(0), personal = a.Personal_Nr.value_or(0);
    const int monat = static_cast<int>(a.Abrechnungs_Monat.value_or(0));
    const int jahr = static_cast<int>(a.Abrechnungs_Jahr.value_or(0));
    const QDateTime bis(a.Abrechnungs_Zeitraum_Bis.value_or(QDate()), QTime(0, 0));
    if (s.mandantenNr() != mandant) s.setzeMandant(mandant);
    if (s.personalNr() != personal) s.setzePersonal(personal);
    s.setzeAbrechnung(abrechnungsNr);
    if (!s.GeheZuMandantPersonal(bis)) {
        s.dialogs().warning(session::KeinStandText(s.mandant() ? session::Bestand::Personal : session::Bestand::Firma,
                                                   bis.date()));
        return std::nullopt;
    }
    const auto& firma = *s.mandant();
    const auto& person = *s.personal();

    // Year-to-date sums; the transition zone has its own.
    const QString jsDatei = person.MiniJobGZ.value_or(false) ? kJahressummenGleit : kJahressummen;
    s.log().add(jsDatei + QStringLiteral(" ausführen"));
    auto jahressummen = s.abfragen().fuehreAus(jsDatei, {{QStringLiteral("ParameterMandantenNummer"), mandant},
                                                         {QStringLiteral("ParameterPersonalNummer"), personal},
                                                         {QStringLiteral("ParameterBis"), bis},
                                                         {QStringLiteral("ParameterAbrechnungsJahr"), jahr}});
    if (!jahressummen) {
        db::MeldeAbfrageFehler(s.dialogs(), s.abfragen().ordner(), jsDatei);
        return std::nullopt;
    }

    const QString vorlage = LohnzettelVorlage(schalter);
    s.log().add(QStringLiteral("Abrechnung drucken"));

    QString fehler;
    std::optional<QSqlQuery> eigeneAbfrage;
    QSqlQuery* lohnzettel = fuehreLohnzettelAbfrageAus(
        s, LohnzettelAbfrage(auftrag.Filter), Ausschlusszeilen(schalter),
        {{QStringLiteral("ParameterAbrechnungsNummer"), abrechnungsNr},
         {QStringLiteral("ParameterJahr"), jahr},
         {QStringLiteral("ParameterMonat"), monat},
         {QStringLiteral("ParameterMandantenNummer"), mandant},
         {QStringLiteral("ParameterPersonalNummer"), personal},
         {QStringLiteral("ParameterMandantenKey"), db::row::toVariant(firma.MandantenKey)},
         {QStringLiteral("ParameterAbrechnungsKey"), db::row::toVariant(a.AbrechnungsKey)}},
        &fehler, lauf ? &lauf->abfragen : nullptr, eigeneAbfrage);
    // A payslip without its lines is not printed: the one message names the
    // file and the cause (an empty one would only add the engine's
    // complaint about the missing columns).
    if (!lohnzettel) {
        s.dialogs().error(QStringLiteral("Fehler: ") + fehler);
        return std::nullopt;
    }
    std::shared_ptr<platform::report::TableData> zeilen = platform::report::tableFromQuery(*lohnzettel);

    const QString vorlagenOrdner = s.installation().templateFolder();
    v.bericht = std::make_shared<platform::report::Report>();
    platform::report::Report& bericht = *v.bericht;
    if (!bericht.loadTemplate(vorlagenOrdner, vorlage).ok()) {
        s.dialogs().warning(platform::report::Report::templateFile(vorlagenOrdner, vorlage) +
                            QStringLiteral(" konnte nicht geladen werden."));
        return std::nullopt;
    }
    bericht.setDataset(QStringLiteral("BDETable1"), zeilen);
    bericht.setDataset(QStringLiteral("frxDBDatasetJahressummenAbrechnung"),
                       platform::report::tableFromQuery(*jahressummen));

    // The PDF folder: the caller's, the settings' backup folder, or "PDF Abrechnungen".
    if (!auftrag.PdfZielordner.isEmpty()) {
        v.ordner = ordnerOderNeu(auftrag.PdfZielordner);
    } else if (!schalter.pdfabrechnungenbackuppfad.isEmpty() &&
               QFileInfo(ordnerOderNeu(schalter.pdfabrechnungenbackuppfad)).isDir()) {
        v.ordner = schalter.pdfabrechnungenbackuppfad;
    } else {
        v.ordner = ordnerOderNeu(QDir(s.programmOrdner()).filePath(QStringLiteral("PDF Abrechnungen")));
    }
    v.mandant = mandant;
    v.personal = personal;
    v.monat = monat;
    v.jahr = jahr;
    v.nachname = person.Nachname.value_or(QString());
    v.datei = LohnzettelDateiname(monat, jahr, v.nachname, personal, mandant);
    v.emailAN = person.email.value_or(QString()).trimmed();
    v.emailFirma = firma.eMail.value_or(QString()).trimmed();
    return v;
}

LohnzettelErgebnis SchliesseLohnzettelPdfAb(session::Session& s, const Lohnzettelvorlauf& v,
                                            const LohnzettelAuftrag& auftrag, const LohnzettelDienste& dienste,
                                            const platform::Result& r) {
    LohnzettelErgebnis ergebnis;
    const Lohnzettelschalter& schalter = v.schalter;
    const qint64 mandant = v.mandant, personal = v.personal;
    const QString& ordner = v.ordner;
    const QString& datei = v.datei;
    const QString& emailAN = v.emailAN;
    const QString& emailFirma = v.emailFirma;
    const QString pdf = v.pdf();
    // A run that handed the report to its export keeps no report here.
    if (v.bericht) platform::DruckDialogeWiederAn(*v.bericht);
    if (!r.ok()) {
        // Nothing is copied or mailed when no file was written.
        s.dialogs().warning(r.error);
        return ergebnis;
    }
    ergebnis.pdf = pdf;
    s.log().add(QStringLiteral("PDF gespeichert:") + datei);
    if (!auftrag.CloudModus)
        s.log().add(QStringLiteral("Abrechnung wurde als PDF Datei exportiert und im Ordner ") + ordner +
                    QStringLiteral(" gespeichert."));
    if (auftrag.CloudModus && auftrag.CheckBoxCloud && !schalter.cloudOrdner.isEmpty()) {
        const QString ziel = QDir(schalter.cloudOrdner)
                                 .filePath(QStringLiteral("Zido/Firma %1/Personalnummer %2").arg(mandant).arg(personal));
        QDir().mkpath(ziel);
        const QString kopie = QDir(ziel).filePath(LohnzettelCloudDateiname(v.monat, v.jahr, v.nachname));
        if (QFileInfo(ziel).isDir()) {
            QFile::remove(kopie);
            // Only a whole copy is announced to the employee.
            if (!platform::KopiereGeprueft(pdf, kopie)) {
                s.dialogs().warning(QStringLiteral("Die Datei ") + QFileInfo(kopie).fileName() +
                                    QStringLiteral(" konnte nicht in die Cloud kopiert werden."));
            } else {
                ergebnis.cloudKopie = kopie;
                s.log().add(QStringLiteral("Abrechnung wurde in der Cloud hinterlegt"));
                QString cloudOrdnerAN;
                QSqlQuery q(s.lohn());
                q.prepare(QStringLiteral("SELECT cloudOrdner FROM datei_personal WHERE Mandanten_Nr = ? AND Personal_Nr = ?"));
                q.addBindValue(mandant);
                q.addBindValue(personal);
                if (q.exec() && q.next()) cloudOrdnerAN = q.value(0).toString();
                if (dienste.sendeInfoMail)
                    (void)dienste.sendeInfoMail(emailFirma, emailAN, cloudOrdnerAN,
                                                QStringLiteral("Neue Dokumente aus der Buchhaltung abrufbar"),
                                                QStringLiteral("Die neue Lohnabrechnung liegt in Ihrem Postfach."));
            }
        } else {
            s.dialogs().warning(QStringLiteral("Der Ordner ") + QDir::toNativeSeparators(ziel) +
                                QStringLiteral(" konnte nicht angelegt werden."));
        }
    }
    ergebnis.mailVersucht = auftrag.EmailModus && schalter.emaildirekt && dienste.sendeMail;
    if (ergebnis.mailVersucht)
        ergebnis.mailGesendet = dienste.sendeMail(emailFirma, emailAN, QStringLiteral("Ihre Lohnabrechnung ist da..."), pdf);

    // The hand-off to the user's mail program.
    if (auftrag.EmailModus) {
        const auto aufrufe = Mailprogrammaufrufe(schalter, emailAN, pdf);
        if (aufrufe.empty())
            s.log().add(QStringLiteral("E-Mail Adresse ungültig: ") + emailAN);
        for (const auto& aufruf : aufrufe) {
            if (aufruf.programm == QLatin1String("outlook"))
                s.log().add(QStringLiteral("outlook.exe ") + aufruf.argumente.join(QLatin1Char(' ')));
            const bool gestartet =
                !aufruf.programm.isEmpty() && dienste.starteProgramm && dienste.starteProgramm(aufruf.programm, aufruf.argumente);
            if (!gestartet)
                s.log().add(QStringLiteral("Fehler : E-Mail Programm konnte nicht geöffnet werden :") + schalter.emailprogramm);
            ergebnis.mailprogrammGestartet = ergebnis.mailprogrammGestartet || gestartet;
        }
    }
    return ergebnis;
}

LohnzettelErgebnis DruckeLohnzettel(session::Session& s, qint64 abrechnungsNr, const LohnzettelAuftrag& auftrag,
                                    const LohnzettelDienste& dienste, Lohnzettellauf* lauf) {
    LohnzettelErgebnis ergebnis;
    const auto v = BereiteLohnzettelVor(s, abrechnungsNr, auftrag, lauf);
    if (!v) return ergebnis;
    platform::report::Report& bericht = *v->bericht;
    if (auftrag.PdfModus) {
        const platform::Result r = dienste.exportierePdf ? dienste.exportierePdf(bericht, v->ordner, v->datei)
                                                         : platform::Result::failure(QStringLiteral("Kein PDF Export"));
        return SchliesseLohnzettelPdfAb(s, *v, auftrag, dienste, r);
    }
    if (auftrag.BerichtDesigner) {
        if (dienste.designer)
            if (const auto r = dienste.designer(bericht); !r.ok()) s.dialogs().warning(r.error);
    } else {
        if (const auto r = bericht.prepare(); !r.ok()) {
            s.dialogs().warning(r.error);
            return ergebnis;
        }
        platform::Result r = kKeinDrucker;
        if (auftrag.Druckvorschau && dienste.vorschau) r = dienste.vorschau(bericht);
        if (!auftrag.Druckvorschau && dienste.drucke) r = dienste.drucke(bericht, v->schalter.AnzahlKopien);
        return SchliesseLohnzettelDruckAb(s, r);
    }
    return ergebnis;
}

std::function<platform::Result()> BereiteLohnzettelDruckVor(session::Session& s, Lohnzettelvorlauf& v,
                                                            const LohnzettelDienste& dienste) {
    if (const auto r = v.bericht->prepare(); !r.ok()) {
        s.dialogs().warning(r.error);
        return {};
    }
    if (dienste.bereiteDruckVor) return dienste.bereiteDruckVor(v.bericht, v.schalter.AnzahlKopien);
    return [] { return kKeinDrucker; };
}

LohnzettelErgebnis SchliesseLohnzettelDruckAb(session::Session& s, const platform::Result& r) {
    LohnzettelErgebnis ergebnis;
    ergebnis.gedruckt = r.ok();
    if (!r.ok()) s.dialogs().warning(r.error);
    return ergebnis;
}

void DruckeJahreslohnzettel(session::Session& s, int jahr, int filter, bool designer, bool sofort,
                            const LohnzettelDienste& dienste) {
    const QString fehler = QStringLiteral("Jahresverdienstabrechnung konnte nicht geladen werden.");
    if (jahr <= 0) jahr = 2025;
    if (!s.GeheZuMandantPersonal(QDateTime(QDate(jahr, 1, 1), QTime(0, 0)))) {
        s.dialogs().warning(fehler);
        return;
    }
    const QString datei = filter == 0   ? QStringLiteral("abrechnungjahr.sql")
                          : filter == 1 ? QStringLiteral("abrechnungjahr1.sql")
                                        : QStringLiteral("abrechnungjahr2.sql");
    auto zeilen = s.abfragen().fuehreAus(
        datei, {{QStringLiteral("ParameterMandantenKey"), db::row::toVariant(s.mandant()->MandantenKey)},
                {QStringLiteral("ParameterMandantenNummer"), s.mandantenNr()},
                {QStringLiteral("ParameterAbrechnungsKey"), db::row::toVariant(s.personal()->AbrechnungsKey)},
                {QStringLiteral("ParameterPersonalNummer"), s.personalNr()},
                {QStringLiteral("ParameterJahr"), jahr}});
    platform::report::Report bericht;
    if (!zeilen ||
        !bericht.loadTemplate(s.installation().templateFolder(), QStringLiteral("verdienstabrechnung_jahr_neutralespapier"))
             .ok()) {
        s.dialogs().warning(fehler);
        return;
    }
    bericht.setDataset(QStringLiteral("BDETable1"), platform::report::tableFromQuery(*zeilen));
    platform::Result r = platform::Result::failure(fehler);
    if (designer) {
        if (dienste.designer) r = dienste.designer(bericht);
    } else if (!bericht.prepare().ok()) {
        r = platform::Result::failure(fehler);
    } else if (sofort) {
        if (dienste.drucke) r = dienste.drucke(bericht, 1);
    } else if (dienste.vorschau) {
        r = dienste.vorschau(bericht);
    }
    if (!r.ok()) s.dialogs().warning(fehler);
}

}  // namespace payroll
