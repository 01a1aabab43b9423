#include "shell/listen_logik.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <utility>

#include "core/dates.h"
#include "db/anweisungen.h"

namespace shell {

QString Spaltenname(sqlite3_stmt* stmt, int spalte) {
    // Qt's SQLite driver names a field so: the engine's name without quotes.
    return QString::fromUtf8(sqlite3_column_name(stmt, spalte)).remove(QLatin1Char('"'));
}

int Tabelle::spalte(const QString& name) const {
    for (int i = 0; i < spalten.size(); ++i)
        if (spalten[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Tabelle::wert(int zeile, const QString& name) const {
    const int s = spalte(name);
    if (zeile < 0 || zeile >= static_cast<int>(zeilen.size()) || s < 0) return {};
    return zeilen[static_cast<std::size_t>(zeile)].value(s);
}

int SucheZeile(const Tabelle& tabelle, const QString& feld, const QString& text) {
    for (int i = 0; i < static_cast<int>(tabelle.zeilen.size()); ++i)
        if (tabelle.wert(i, feld).toString() == text) return i;
    return -1;
}

QString AbcDatei(AbcAnzeige anzeige) {
    switch (anzeige) {
        case AbcAnzeige::ABC: return QStringLiteral("SQL_ABC.TXT");
        case AbcAnzeige::ABC_AUS: return QStringLiteral("SQL_ABC_AUS.TXT");
        case AbcAnzeige::Personalnummer: return QStringLiteral("SQL_ABC_Personalnummer.TXT");
        case AbcAnzeige::PN_ALLE: return QStringLiteral("SQL_PN_ALLE.TXT");
        case AbcAnzeige::PN_AUS: return QStringLiteral("SQL_PN_AUS.TXT");
    }
    return {};
}

bool Hauptlisten::lade(Tabelle& ziel, const QString& datei, const db::AbfrageParameterListe& parameter,
                       db::AbfrageFehler& fehler, bool ersteZeile, int hoechstens) {
    if (!lies(ziel, datei, parameter, fehler, ersteZeile, hoechstens)) return false;
    meldeGeaendert();
    return true;
}

bool Hauptlisten::lies(Tabelle& ziel, const QString& datei, const db::AbfrageParameterListe& parameter,
                       db::AbfrageFehler& fehler, bool ersteZeile, int hoechstens) {
    Tabelle neu;
    const auto weiter = [&] { return hoechstens <= 0 || static_cast<int>(neu.zeilen.size()) < hoechstens; };
    // A one-statement file through its kept native statement: no QSqlRecord
    // and no value copied through the driver's row cache per cell (the
    // employee chooser holds thousands); names and values as Qt gives them.
    const std::optional<bool> nativ = m_session.abfragen().liesNativ(
        datei, parameter,
        [&](db::Anweisung& a) {
            sqlite3_stmt* stmt = a.stmt();
            const int spalten = sqlite3_column_count(stmt);
            for (int i = 0; i < spalten; ++i) neu.spalten << Spaltenname(stmt, i);
            while (weiter() && a.naechste()) {
                QVariantList zeile;
                zeile.reserve(spalten);
                for (int i = 0; i < spalten; ++i) zeile << db::Spaltenwert(stmt, i);
                neu.zeilen.push_back(std::move(zeile));
            }
        },
        &fehler);
    // Else forward only: the driver keeps no copy of every row beside the table's.
    const bool gelaufen = nativ ? *nativ : m_session.abfragen().liesZeilen(
        datei, parameter,
        [&](QSqlQuery& abfrage) {
            const QSqlRecord satz = abfrage.record();
            const int spalten = satz.count();
            for (int i = 0; i < spalten; ++i) neu.spalten << satz.fieldName(i);
            while (weiter() && abfrage.next()) {
                QVariantList zeile;
                zeile.reserve(spalten);
                for (int i = 0; i < spalten; ++i) zeile << abfrage.value(i);
                neu.zeilen.push_back(std::move(zeile));
            }
        },
        &fehler);
    if (!gelaufen) return false;
    if (!neu.leer()) neu.aktuell = ersteZeile ? 0 : static_cast<int>(neu.zeilen.size()) - 1;
    ziel = std::move(neu);
    return true;
}

bool Hauptlisten::ladeOderMelde(Tabelle& ziel, const QString& datei, const db::AbfrageParameterListe& parameter,
                                const QString& tag, bool ersteZeile, int hoechstens) {
    db::AbfrageFehler fehler;
    if (lade(ziel, datei, parameter, fehler, ersteZeile, hoechstens)) return true;
    melde(fehlerText(fehler, tag));
    return false;
}

// The lists' boxes say "fehlerhaft" also for a missing file.
QString Hauptlisten::fehlerText(const db::AbfrageFehler& fehler, const QString& tag) {
    return tag.isEmpty() ? fehler.pfad + QStringLiteral(" fehlerhaft")
                         : fehler.pfad + QLatin1Char(' ') + tag + QStringLiteral(" fehlerhaft");
}

void Hauptlisten::melde(const QString& text) {
    // The window may paint while the box is open: the lists shown first.
    meldeAufgeschobenes();
    m_session.dialogs().message(core::MessageKind::Information, text);
}

void Hauptlisten::meldeGeaendert() {
    if (m_buendel > 0) {
        m_aufgeschoben = true;
        return;
    }
    if (geaendert) geaendert();
}

void Hauptlisten::meldeAufgeschobenes() {
    if (!m_aufgeschoben) return;
    m_aufgeschoben = false;
    if (geaendert) geaendert();
}

Hauptlisten::Buendel::~Buendel() {
    if (--m_listen.m_buendel == 0) m_listen.meldeAufgeschobenes();
}

namespace {

db::AbfrageParameterListe personalParameter(const session::Session& s) {
    return {{QStringLiteral("ParameterPersonalNummer"), s.personalNr()},
            {QStringLiteral("ParameterMandantenNummer"), s.mandantenNr()}};
}

// The Lite lists take company and employee as text.
db::AbfrageParameterListe liteParameter(const session::Session& s) {
    return {{QStringLiteral("pMandant"), QString::number(s.mandantenNr())},
            {QStringLiteral("pPersonal"), QString::number(s.personalNr())}};
}

db::AbfrageParameterListe mandantParameter(const session::Session& s) {
    return {{QStringLiteral("pMandant"), QString::number(s.mandantenNr())}};
}

}  // namespace

bool Hauptlisten::P_Akt() {
    return ladeOderMelde(pliste, QStringLiteral("SQL_PListe.TXT"), personalParameter(m_session),
                         QStringLiteral("P_Akt"), true);
}

bool Hauptlisten::P_Aktuallisieren() {
    return ladeOderMelde(pliste, QStringLiteral("SQL_PListe.TXT"), personalParameter(m_session),
                         QStringLiteral("P_Aktuallisieren"), true);
}

bool Hauptlisten::A_Akt() {
    int jahr = m_session.monat.ComboBoxJahr1;
    if (jahr <= 0) jahr = m_session.arbeitsdatum().isValid() ? m_session.arbeitsdatum().date().year()
                                                             : m_session.heute().year();
    // By position: company, employee, year, whatever the file names them.
    const db::AbfrageParameterListe parameter{{{}, m_session.mandantenNr()}, {{}, m_session.personalNr()}, {{}, jahr}};
    if (!ladeOderMelde(abrechnungen, QStringLiteral("SQL_Abrechnungen_auflisten.TXT"), parameter, {}, false))
        return false;
    if (!abrechnungen.leer())
        m_session.setzeAbrechnung(abrechnungen.aktuellerWert(QStringLiteral("Abrechnungs_Nr")).toLongLong());
    return true;
}

bool Hauptlisten::E_Akt() {
    return ladeOderMelde(ereignisse, QStringLiteral("SQL_Lite_Ereignisse.txt"), liteParameter(m_session), {}, true);
}

bool Hauptlisten::Personal_Lohnarten_Akt() {
    lohnartenGesperrt = true;
    const bool ok = ladeOderMelde(lohnarten, QStringLiteral("SQL_Lite_Personal_Lohnarten.txt"),
                                  liteParameter(m_session), {}, true);
    lohnartenGesperrt = false;
    meldeGeaendert();
    return ok;
}

bool Hauptlisten::Kinder_Akt() {
    db::AbfrageFehler fehler;
    if (lade(kinder, QStringLiteral("SQL_Lite_Kinder.txt"), liteParameter(m_session), fehler, true)) return true;
    if (fehler.art == db::AbfrageFehlerArt::Fehlerhaft && !fehler.datenbankMeldung.isEmpty())
        melde(QStringLiteral("Fehler bei SQL_Lite_Kinder.txt : ") + fehler.datenbankMeldung);
    else
        melde(fehlerText(fehler, {}));
    return false;
}

bool Hauptlisten::Anlagen_Akt() {
    return ladeOderMelde(anlagen, QStringLiteral("SQL_Lite_Anlagen.txt"), liteParameter(m_session), {}, true);
}

bool Hauptlisten::Anlagen_Mandant_Akt() {
    return ladeOderMelde(anlagenMandant, QStringLiteral("SQL_Lite_Anlagen_Mandant.txt"), mandantParameter(m_session),
                         {}, true);
}

bool Hauptlisten::Protokoll_Akt() {
    return ladeOderMelde(protokoll, QStringLiteral("SQL_Lite_Protokoll.txt"), mandantParameter(m_session), {}, true);
}

bool Hauptlisten::M_Akt() {
    db::AbfrageFehler fehler;
    const db::AbfrageParameterListe parameter{{QStringLiteral("ParameterNummer"), m_session.mandantenNr()}};
    if (lade(mliste, QStringLiteral("SQL_MListe.TXT"), parameter, fehler, true)) return true;
    if (fehler.art == db::AbfrageFehlerArt::Fehlerhaft)
        melde(QStringLiteral("M_Akt : ") + fehler.pfad + QStringLiteral(" M_Akt fehlerhaft ") + fehler.datenbankMeldung);
    else
        melde(fehlerText(fehler, {}));
    return false;
}

bool Hauptlisten::M_Aktuallisieren() {
    db::AbfrageFehler fehler;
    const db::AbfrageParameterListe parameter{{QStringLiteral("ParameterNummer"), m_session.mandantenNr()}};
    if (lade(mliste, QStringLiteral("SQL_MListe.TXT"), parameter, fehler, true)) return true;
    melde(fehler.pfad + QStringLiteral(" fehlerhaft bei M_Aktuallisieren"));
    return false;
}

bool Hauptlisten::KListeAktualisieren() {
    const db::AbfrageParameterListe parameter{{QStringLiteral("ParameterNummer"), m_session.krankenkassenNr()}};
    return ladeOderMelde(kliste, QStringLiteral("SQL_KListe.TXT"), parameter, {}, true);
}

bool Hauptlisten::LadeFirmen() {
    const db::AbfrageParameterListe parameter{{QStringLiteral("pStufe"), static_cast<int>(firmenStufe)},
                                              {QStringLiteral("pABC"), firmenNachName ? 1 : 0}};
    if (!ladeOderMelde(firmen, QStringLiteral("SQL_MandantOhneDatum.TXT"), parameter, {}, true)) return false;
    // The chooser stays on the current company when it is listed.
    for (int i = 0; i < static_cast<int>(firmen.zeilen.size()); ++i)
        if (firmen.wert(i, QStringLiteral("Mandanten_Nr")).toLongLong() == m_session.mandantenNr()) firmen.aktuell = i;
    meldeGeaendert();
    return true;
}

bool Hauptlisten::LadeABC(AbcAnzeige anzeige, qint64 mandant) {
    abcAnzeige = anzeige;
    m_startStufe.reset();
    m_abcOffen.reset();
    // The company is the file's first parameter, whatever its name.
    return ladeOderMelde(m_abc, AbcDatei(anzeige), {{{}, mandant}}, {}, true);
}

bool Hauptlisten::ladeABCAnfang(const QString& datei, qint64 mandant, db::AbfrageFehler& fehler) {
    m_abcOffen.reset();
    if (!lade(m_abc, datei, {{{}, mandant}}, fehler, true, 1)) return false;
    if (!m_abc.leer()) m_abcOffen.emplace(datei, mandant);
    return true;
}

void Hauptlisten::LadeABCNach() {
    if (!m_abcOffen) return;
    const auto [datei, mandant] = *std::exchange(m_abcOffen, std::nullopt);
    db::AbfrageFehler fehler;
    Tabelle alle;
    // Not a change for the lists' listeners: only the chooser shows more rows.
    if (!lies(alle, datei, {{{}, mandant}}, fehler, true)) {
        melde(fehlerText(fehler, {}));
        return;
    }
    // The current employee keeps his row, even where another program has put
    // one before him since the first row was read.
    if (!m_abc.leer())
        if (const int zeile = SucheZeile(alle, QStringLiteral("Personal_Nr"),
                                         m_abc.aktuellerWert(QStringLiteral("Personal_Nr")).toString());
            zeile >= 0)
            alle.aktuell = zeile;
    m_abc = std::move(alle);
    if (abcNachgeladen) abcNachgeladen();
}

void Hauptlisten::FirmaGewaehlt(int zeile) { waehleFirma(zeile, std::nullopt); }

void Hauptlisten::StarteMitFirma(int zeile, Anzeigestufe stufe) { waehleFirma(zeile, stufe); }

void Hauptlisten::waehleFirma(int zeile, std::optional<Anzeigestufe> stufe) {
    if (firmen.leer() || zeile < 0 || zeile >= static_cast<int>(firmen.zeilen.size())) return;
    const Buendel buendel(*this);
    firmen.aktuell = zeile;
    const qint64 mandant = firmen.wert(zeile, QStringLiteral("Mandanten_Nr")).toLongLong();
    m_session.setzeMandant(mandant);
    // The file ZeigePersonal reads for the level after the company step (by number).
    const AbcAnzeige endgueltig = !stufe || *stufe == Anzeigestufe::NichtUnterdrueckt ? AbcAnzeige::Personalnummer
                                  : *stufe == Anzeigestufe::Alle                       ? AbcAnzeige::PN_ALLE
                                                                                       : AbcAnzeige::PN_AUS;
    std::optional<qint64> personal;
    if (endgueltig == AbcAnzeige::Personalnummer && stufe) {
        // At start the chooser is hidden: its first row, the step's employee, and the rest later.
        abcAnzeige = AbcAnzeige::Personalnummer;
        m_startStufe.reset();
        db::AbfrageFehler fehler;
        if (ladeABCAnfang(AbcDatei(AbcAnzeige::Personalnummer), mandant, fehler)) {
            personalStufe = *stufe;
            m_startStufe = stufe;
        } else {
            melde(fehlerText(fehler, {}));
        }
    } else if (endgueltig == AbcAnzeige::Personalnummer) {
        LadeABC(AbcAnzeige::Personalnummer, mandant);
    } else {
        // The step's employee is the first one by number not suppressed; the
        // chooser has the level's list, the one it showed after the step.
        Tabelle erste;
        abcAnzeige = AbcAnzeige::Personalnummer;
        m_startStufe.reset();
        const bool gelesen = ladeOderMelde(erste, AbcDatei(AbcAnzeige::Personalnummer), {{{}, mandant}}, {}, true, 1);
        if (!erste.leer()) personal = erste.wert(0, QStringLiteral("Personal_Nr")).toLongLong();
        db::AbfrageFehler fehler;
        // Its first row too, the rest later.
        if (ladeABCAnfang(AbcDatei(endgueltig), mandant, fehler)) {
            abcAnzeige = endgueltig;
            personalStufe = *stufe;
            m_startStufe = stufe;
        } else if (gelesen) {
            // The level's message comes when the window shows it, as before.
            LadeABC(AbcAnzeige::Personalnummer, mandant);
        }
    }
    M_Akt();
    Anlagen_Mandant_Akt();
    Protokoll_Akt();
    if (m_session.arbeitsdatum().isValid()) m_session.GeheZuMandantPersonal(m_session.arbeitsdatum());
    if (endgueltig == AbcAnzeige::Personalnummer)
        PersonalSchritt();
    else
        personalSchritt(personal);
}

void Hauptlisten::ZeigeGespeicherteStufe(Anzeigestufe stufe) {
    const bool gezeigt = m_startStufe == stufe;
    m_startStufe.reset();
    if (!gezeigt) ZeigePersonal(stufe);
}

void Hauptlisten::PersonalGewaehlt(int zeile) {
    Tabelle& liste = abc();
    if (zeile >= 0 && zeile < static_cast<int>(liste.zeilen.size())) liste.aktuell = zeile;
    PersonalSchritt();
}

void Hauptlisten::PersonalSchritt() {
    // The current row is one of those read: the rest of the list is not needed.
    personalSchritt(m_abc.leer() ? std::nullopt
                                 : std::optional<qint64>(m_abc.aktuellerWert(QStringLiteral("Personal_Nr")).toLongLong()));
}

void Hauptlisten::personalSchritt(std::optional<qint64> personal) {
    const Buendel buendel(*this);
    if (!personal) {
        P_Akt();
        return;
    }
    m_session.setzePersonal(*personal);
    P_Akt();
    if (m_session.arbeitsdatum().isValid()) m_session.GeheZuMandantPersonal(m_session.arbeitsdatum());
    A_Akt();
    E_Akt();
    Anlagen_Akt();
    Kinder_Akt();
    Personal_Lohnarten_Akt();
}

bool Hauptlisten::SuchePersonal(const QString& auswahl, const QString& text) {
    QSqlQuery q(m_session.lohn());
    if (auswahl == QLatin1String("Geburtsdatum")) {
        const auto datum = core::LeseDatumText(text);
        if (!core::IstDatum(text) || !datum) return false;
        q.prepare(QStringLiteral("SELECT Personal_Nr FROM datei_personal WHERE Mandanten_Nr = ? "
                                 "AND date(Geburtsdatum) = ? ORDER BY Personal_Nr LIMIT 1"));
        q.addBindValue(m_session.mandantenNr());
        q.addBindValue(datum->toString(Qt::ISODate));
    } else {
        q.prepare(QStringLiteral("SELECT Personal_Nr FROM datei_personal WHERE Mandanten_Nr = ? "
                                 "AND Nachname = ? ORDER BY Personal_Nr LIMIT 1"));
        q.addBindValue(m_session.mandantenNr());
        q.addBindValue(text);
    }
    if (q.exec() && q.next()) m_session.setzePersonal(q.value(0).toLongLong());
    P_Aktuallisieren();
    return true;
}

void Hauptlisten::ZeigeAllePersonal() {
    personalStufe = Anzeigestufe::Alle;
    LadeABC(AbcAnzeige::PN_ALLE, m_session.mandantenNr());
}

void Hauptlisten::ZeigeNichtUnterdruecktABC() {
    personalStufe = Anzeigestufe::NichtUnterdrueckt;
    LadeABC(AbcAnzeige::ABC, m_session.mandantenNr());
}

void Hauptlisten::ZeigeUnterdruecktABC() {
    personalStufe = Anzeigestufe::NurUnterdrueckt;
    LadeABC(AbcAnzeige::ABC_AUS, m_session.mandantenNr());
}

void Hauptlisten::ZeigeNichtUnterdrucktPN() {
    personalStufe = Anzeigestufe::NichtUnterdrueckt;
    LadeABC(AbcAnzeige::Personalnummer, m_session.mandantenNr());
}

void Hauptlisten::ZeigeUnterdruecktPN() {
    personalStufe = Anzeigestufe::NurUnterdrueckt;
    LadeABC(AbcAnzeige::PN_AUS, m_session.mandantenNr());
}

void Hauptlisten::ZeigePersonal(Anzeigestufe stufe) {
    const bool abc = abcAnzeige == AbcAnzeige::ABC || abcAnzeige == AbcAnzeige::ABC_AUS;
    switch (stufe) {
        case Anzeigestufe::NichtUnterdrueckt: abc ? ZeigeNichtUnterdruecktABC() : ZeigeNichtUnterdrucktPN(); break;
        case Anzeigestufe::Alle: ZeigeAllePersonal(); break;
        case Anzeigestufe::NurUnterdrueckt: abc ? ZeigeUnterdruecktABC() : ZeigeUnterdruecktPN(); break;
    }
}

void Hauptlisten::ZeigeAlleFirmen() {
    firmenStufe = Anzeigestufe::Alle;
    LadeFirmen();
}

void Hauptlisten::ZeigeNichtUnterdrueckteFirmen() {
    firmenStufe = Anzeigestufe::NichtUnterdrueckt;
    firmenNachName = false;
    LadeFirmen();
}

void Hauptlisten::ZeigeUnterdrueckteFirmen() {
    firmenStufe = Anzeigestufe::NurUnterdrueckt;
    LadeFirmen();
}

void Hauptlisten::ZeigeFirmenABC() {
    firmenStufe = Anzeigestufe::NichtUnterdrueckt;
    firmenNachName = true;
    LadeFirmen();
}

}  // namespace shell

namespace shell {

bool WaehleArbeitnehmer(Hauptlisten& l, qint64 mandant, qint64 personal) {
    const QString firma = QString::number(mandant), nummer = QString::number(personal);
    if (l.firmen.leer()) l.LadeFirmen();
    int zeile = SucheZeile(l.firmen, QStringLiteral("Mandanten_Nr"), firma);
    if (zeile < 0) {
        l.ZeigeAlleFirmen();
        zeile = SucheZeile(l.firmen, QStringLiteral("Mandanten_Nr"), firma);
    }
    if (zeile < 0) return false;
    if (l.sessionMandant() != mandant || l.abc().leer()) l.FirmaGewaehlt(zeile);
    int person = SucheZeile(l.abc(), QStringLiteral("Personal_Nr"), nummer);
    if (person < 0) {
        l.ZeigeAllePersonal();
        person = SucheZeile(l.abc(), QStringLiteral("Personal_Nr"), nummer);
    }
    if (person < 0) return false;
    l.PersonalGewaehlt(person);
    return true;
}

}  // namespace shell
