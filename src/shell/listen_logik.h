#pragma once
// The lists of the main window as plain tables: each refresher runs its query
// file with the current company and employee of the Session and keeps the rows;
// the choosers move the Session to the company or employee picked. The forms
// only show these tables and pass the clicks on.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "session/session.h"

struct sqlite3_stmt;

namespace shell {

// The rows of one query with its column names and a current row (-1: none).
struct Tabelle {
    QStringList spalten;
    std::vector<QVariantList> zeilen;
    int aktuell = -1;

    bool leer() const { return zeilen.empty(); }
    int spalte(const QString& name) const;  // case-insensitive, -1 when missing
    QVariant wert(int zeile, const QString& spalte) const;
    QVariant aktuellerWert(const QString& spalte) const { return wert(aktuell, spalte); }
};

// The name of result column `spalte` as QSqlRecord::fieldName gives it.
QString Spaltenname(sqlite3_stmt* stmt, int spalte);

// The first row whose field shows exactly `text`; -1 when none (the table stays).
int SucheZeile(const Tabelle& tabelle, const QString& feld, const QString& text);

// The display of the employee chooser and its query file.
enum class AbcAnzeige { ABC, ABC_AUS, Personalnummer, PN_ALLE, PN_AUS };
QString AbcDatei(AbcAnzeige anzeige);

// AustrittArbeitnehmerLevel and the company chooser's filter.
enum class Anzeigestufe { NichtUnterdrueckt = 1, Alle = 2, NurUnterdrueckt = 3 };

class Hauptlisten {
public:
    explicit Hauptlisten(session::Session& session) : m_session(session) {}

    // Refreshers: close, load, bind, open. True when the query ran; a failure
    // shows its box (texts as the user knows them) and leaves the old rows.
    bool P_Akt();
    bool P_Aktuallisieren();
    bool A_Akt();  // current row: the last payroll; the Session's payroll follows it
    bool E_Akt();
    bool Personal_Lohnarten_Akt();
    bool Kinder_Akt();
    bool Anlagen_Akt();
    bool Anlagen_Mandant_Akt();
    bool Protokoll_Akt();
    bool M_Akt();
    bool M_Aktuallisieren();
    bool KListeAktualisieren();

    // The company chooser (TableMandantOhneDatum) with its filter.
    bool LadeFirmen();
    // QueryABC for a company in one of its displays; "<folder>/<file> fehlerhaft" on failure.
    bool LadeABC(AbcAnzeige anzeige, qint64 mandant);

    // DBGrid17CellClick: nothing on an empty chooser; else the company of that
    // row becomes current, its lists are reloaded and the employee step runs.
    void FirmaGewaehlt(int zeile);
    // The same at start, with the employee chooser in `stufe`, the stored level
    // the window shows it in: its list is read at once and the one of the
    // company step only as far as the employee it makes current.
    void StarteMitFirma(int zeile, Anzeigestufe stufe);
    // The stored level when the window is shown: nothing to read when the
    // start already shows it; else as ZeigePersonal.
    void ZeigeGespeicherteStufe(Anzeigestufe stufe);
    // DBGrid18CellClick: the employee of that chooser row, then the employee step.
    void PersonalGewaehlt(int zeile);
    // The employee step: without employees only P_Akt; otherwise the employee
    // of QueryABC's current row becomes current and all the employee's lists reload.
    void PersonalSchritt();

    // The display buttons of the left panel.
    void ZeigeAllePersonal();           // SpeedButton292Click
    void ZeigeNichtUnterdruecktABC();   // SpeedButton67Click
    void ZeigeUnterdruecktABC();        // SpeedButton108Click
    void ZeigeNichtUnterdrucktPN();     // SpeedButton109Click
    void ZeigeUnterdruecktPN();         // SpeedButton182Click
    void ZeigeAlleFirmen();             // BitBtn3Click
    // The menu's employee filter ("Personal anzeigen", SpeedButton27Click): the
    // chooser with the employees of `stufe`, alphabetical when it was, else by number.
    void ZeigePersonal(Anzeigestufe stufe);
    // The company list's filters: not suppressed by number (SpeedButton145Click,
    // the number order again), suppressed only in the order shown
    // (SpeedButton146Click), not suppressed by name (SpeedButton249Click).
    void ZeigeNichtUnterdrueckteFirmen();
    void ZeigeUnterdrueckteFirmen();
    void ZeigeFirmenABC();

    // Employee search (SpeedButton194): with "Geburtsdatum" the text must be a
    // date (else false, nothing happens); otherwise the surname, exact and
    // case-sensitive. The first such employee of the company becomes current,
    // then P_Aktuallisieren; without a match the employee stays.
    bool SuchePersonal(const QString& auswahl, const QString& text);

    qint64 sessionMandant() const { return m_session.mandantenNr(); }

    // Called after any list changed (the forms redraw).
    std::function<void()> geaendert;

    // The reloads made while one lives count as one change: `geaendert` runs
    // once, when the last one ends (choosing a company reloads eight lists, and
    // each redraw refits every grid, the employee chooser's too). A message of
    // the lists shown meanwhile redraws first.
    class Buendel {
    public:
        explicit Buendel(Hauptlisten& listen) : m_listen(listen) { ++m_listen.m_buendel; }
        ~Buendel();
        Buendel(const Buendel&) = delete;
        Buendel& operator=(const Buendel&) = delete;

    private:
        Hauptlisten& m_listen;
    };

    Tabelle firmen;          // TableMandantOhneDatum
    // QueryABC. The start reads its first row only, all the employee step
    // needs while the chooser is hidden; the rest comes at the first call of
    // abc(), when the chooser is shown, or from the event loop (LadeABCNach()).
    Tabelle& abc() {
        LadeABCNach();
        return m_abc;
    }
    // The rows read so far, for the chooser's model; reads nothing.
    const Tabelle& abcGelesen() const { return m_abc; }
    // Reads the rows the start left of QueryABC; then abcNachgeladen runs.
    void LadeABCNach();
    std::function<void()> abcNachgeladen;
    Tabelle pliste;          // QueryPListe
    Tabelle abrechnungen;    // QuerySQLAbrechnung
    Tabelle ereignisse;      // LiteQueryEreigniss
    Tabelle lohnarten;       // LiteQueryPersonalLohnarten
    Tabelle kinder;          // LiteQueryKinder
    Tabelle anlagen;         // LiteQueryAnlagen
    Tabelle anlagenMandant;  // LiteQueryAnlagenMandant
    Tabelle protokoll;       // LiteQueryProtokoll
    Tabelle mliste;          // QueryMListe
    Tabelle kliste;          // QueryKListe

    Anzeigestufe firmenStufe = Anzeigestufe::NichtUnterdrueckt;
    bool firmenNachName = false;  // the company list ordered by Firmen_Name1
    Anzeigestufe personalStufe = Anzeigestufe::NichtUnterdrueckt;  // AustrittArbeitnehmerLevel
    AbcAnzeige abcAnzeige = AbcAnzeige::Personalnummer;
    bool lohnartenGesperrt = false;  // the wage-type list's controls during its reload

private:
    // Runs the file; true and the rows in `ziel` on success, else `fehler` filled.
    // `hoechstens` > 0 reads no more rows than that.
    bool lade(Tabelle& ziel, const QString& datei, const db::AbfrageParameterListe& parameter,
              db::AbfrageFehler& fehler, bool ersteZeile, int hoechstens = 0);
    // QueryABC's first row from `datei`, the rest left for LadeABCNach().
    bool ladeABCAnfang(const QString& datei, qint64 mandant, db::AbfrageFehler& fehler);
    // lade() without telling the listeners.
    bool lies(Tabelle& ziel, const QString& datei, const db::AbfrageParameterListe& parameter,
              db::AbfrageFehler& fehler, bool ersteZeile, int hoechstens = 0);
    bool ladeOderMelde(Tabelle& ziel, const QString& datei, const db::AbfrageParameterListe& parameter,
                       const QString& text, bool ersteZeile, int hoechstens = 0);
    void waehleFirma(int zeile, std::optional<Anzeigestufe> stufe);
    // The employee step for employee `personal`; none: the company has none listed.
    void personalSchritt(std::optional<qint64> personal);
    static QString fehlerText(const db::AbfrageFehler& fehler, const QString& tag);
    void melde(const QString& text);
    void meldeGeaendert();
    void meldeAufgeschobenes();

    session::Session& m_session;
    Tabelle m_abc;
    // The file and company of QueryABC while only its first row is read.
    std::optional<std::pair<QString, qint64>> m_abcOffen;
    int m_buendel = 0;          // live Buendel
    bool m_aufgeschoben = false;  // a change waits for the last Buendel
    std::optional<Anzeigestufe> m_startStufe;  // the level QueryABC holds since the start
};

}  // namespace shell

namespace shell {

// Makes company `mandant` and its employee `personal` current, as clicks in
// the two choosers do. A company or employee the choosers' filter hides is
// found after the filter is switched to "alle". False when either is not
// there at all.
bool WaehleArbeitnehmer(Hauptlisten& listen, qint64 mandant, qint64 personal);

}  // namespace shell
