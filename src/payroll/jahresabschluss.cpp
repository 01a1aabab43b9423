#include "payroll/jahresabschluss.h"

#include <QDir>
#include <QStandardPaths>

#include "session/session.h"

namespace payroll {

namespace {

// The print preview stays off for the run and comes back afterwards.
class OhneVorschau {
public:
    explicit OhneVorschau(session::Session& s) : m_s(s), m_vorher(s.laufzeit.Vorschau) { s.laufzeit.Vorschau = false; }
    ~OhneVorschau() { m_s.laufzeit.Vorschau = m_vorher; }
    OhneVorschau(const OhneVorschau&) = delete;
    OhneVorschau& operator=(const OhneVorschau&) = delete;

private:
    session::Session& m_s;
    bool m_vorher;
};

// The year-end run's questions stay unasked for a step; the flag comes back.
class OhneFragen {
public:
    explicit OhneFragen(session::Session& s) : m_s(s), m_vorher(s.laufzeit.OhneRueckfragen) {
        s.laufzeit.OhneRueckfragen = true;
    }
    ~OhneFragen() { m_s.laufzeit.OhneRueckfragen = m_vorher; }
    OhneFragen(const OhneFragen&) = delete;
    OhneFragen& operator=(const OhneFragen&) = delete;

private:
    session::Session& m_s;
    bool m_vorher;
};

QString monatJahr(const QDate& d) { return d.toString(QStringLiteral("MM/yyyy")); }

}  // namespace

void Jahresabschluss(session::Session& s, const Jahresabschlussauswahl& a, const JahresabschlussDienste& d) {
    // Each step gets the run's choice, also after the payroll accounts asked their own.
    const bool pdf = a.PDF;
    if (a.SVMeldung50 && d.svMeldungen) d.svMeldungen(pdf);
    if (a.Lohnkonto && d.lohnkonten) d.lohnkonten(pdf, QString());
    if (a.FiBu && d.fibu) d.fibu(pdf);
    if (a.UVJahresmeldung && d.uvListe) d.uvListe(pdf);
    if (a.Lohnsteuerbescheinigung && d.lohnsteuerbescheinigungen) d.lohnsteuerbescheinigungen(pdf);
    {
        OhneVorschau vorschau(s);
        OhneFragen ohneFragen(s);
        if (a.Lohnjournal && d.lohnjournal) d.lohnjournal(pdf, QString());
    }
    if (pdf && d.zeigeOrdner) d.zeigeOrdner(QDir(s.programmOrdner()).filePath(QStringLiteral("pdf")));
}

QString ExportZeitraumText(const QDate& von, const QDate& bis) {
    return QStringLiteral("von ") + monatJahr(von) + QStringLiteral(" bis ") + monatJahr(bis);
}

QString ExportZeitraumWarnung(const QDate& von, const QDate& bis) {
    return von.year() != bis.year() ? QStringLiteral("der Zeitraum muss im selben Jahr liegen") : QString();
}

QString ExportVorgabeordner(int jahr) {
    const QString dokumente = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(dokumente.isEmpty() ? QDir::homePath() : dokumente)
        .filePath(QStringLiteral("zido/PDF Export %1").arg(jahr));
}

social::Status Periodenexport(session::Session& s, const PeriodenexportAuftrag& a, const JahresabschlussDienste& d,
                              const Stapelsteuerung& st) {
    if (!a.von.isValid() || !a.bis.isValid() || a.von.year() != a.bis.year() || a.von > a.bis) {
        const QString t = QStringLiteral("Der Zeitraum muss im selben Jahr liegen und darf nicht rückwärts laufen. "
                                         "Bitte den Zeitraum neu setzen.");
        s.dialogs().information(t);
        return social::Status::fehler(t);
    }
    const QString ordner = a.Ordner.trimmed();
    if (ordner.isEmpty() || !QDir().mkpath(ordner)) {
        const QString t = QStringLiteral("Es konnte der Ordner ") + a.Ordner +
                          QStringLiteral(" nicht angelegt werden. Bitte manuel erzeugen, erst dann kann eine "
                                         "Datensicherung erfolgen.");
        s.dialogs().information(t);
        return social::Status::fehler(t);
    }
    s.DBImage2Exit();
    const QString jahr = QString::number(a.von.year());
    if (d.alleMitarbeiter) d.alleMitarbeiter();
    if (d.lohnkonten) d.lohnkonten(a.PDF, ordner);
    DrucklaufAuftrag lauf;
    lauf.art = Drucklauf::Zeitraum;
    lauf.jahr = a.von.year();
    lauf.vonMonat = a.von.month();
    lauf.bisMonat = a.bis.month();
    lauf.PdfZielordner = ordner;
    lauf.Filter = a.Filter;
    lauf.dienste = d.lohnzettel;
    (void)DruckeAbrechnungen(s, lauf, st);
    {
        OhneVorschau vorschau(s);
        OhneFragen ohneFragen(s);
        if (d.lohnjournal) d.lohnjournal(true, ordner);
    }
    if (d.eubp) d.eubp(ordner, jahr);
    return social::erledigt();
}

}  // namespace payroll
