#include "masterdata/personal_loeschen.h"

#include <QSqlQuery>

#include "db/queryfile.h"
#include "db/rowvalue.h"
#include "session/session.h"

namespace masterdata {

namespace {
using S = QString;

struct Schritt {
    const char* zeile;
    const char* datei;
    const char* fehler;
};

constexpr Schritt kSchritte[] = {
    {"Lösche Fehlzeiten...", "SQL_DELETE_Fehlzeiten_Jahr.TXT", "SQL_DELETE_Fehlzeiten_Jahr.TXT fehlerhaft"},
    {"Lösche Abrechnungen...", "SQL_DELETE_Alle_Abrechnungen.TXT", "SQL_DELETE_Alle_Abrechnungen.TXT fehlerhaft"},
    {"Lösche Personallohnarten...", "SQL_DELETE_Personal_Lohnart.TXT", "SQL_DELETE_Personal_Lohnart.TXT fehlerhaft"},
    {"Lösche ELStAm Daten...", "SQL_DELETE_ELStAm.TXT", "SQL_DELETE_ELStAm.TXT fehlerhaft"},
    {"Lösche Personalarbeitszeiten...", "SQL_DELETE_Personal_Zeiten.TXT", "SQL_DELETE_Personal_Zeiten.TXT fehlerhaft"},
    {"Lösche Kinder...", "SQL_DELETE_Personal_Kinder.TXT", "SQL_DELETE_Personal_Kinder.TXT fehlerhaft"},
    {"Lösche Anlagen...", "SQL_DELETE_Personal_Anlagen.TXT", "SQL_DELETE_Personal_Anlagen.TXT fehlerhaft"},
    {"Lösche SV Ereignisse...", "SQL_DASVE.txt", "Ereignisse löschen konnte nicht durchgeführt werden."},
    {"Lösche Personalstamm Gültigkeiten...", "SQL_DELETE_Arbeitnehmer.TXT", "SQL_DELETE_Arbeitnehmer.TXT fehlerhaft"},
    {"Lösche Personalstamm...", "SQL_DELETE_Arbeitnehmer_OhneDatum.TXT",
     "SQL_DELETE_Arbeitnehmer_OhneDatum.TXT fehlerhaft"},
};

}  // namespace

bool LoescheArbeitnehmer(session::Session& session, qint64 mandant, qint64 personal, const LoeschOptionen& o) {
    if (session.laufzeit.NurLesezugriff) return false;
    core::Dialogs& dialogs = session.dialogs();
    if (o.mitRueckfrage) {
        const QString zweiZeilen = S("\n\r\n\r");
        if (dialogs.ask(core::MessageKind::Warning,
                        S("Diese Funktion kann nicht mehr rückgängig gemacht werden ! ") + zweiZeilen +
                            S("Personalstamm von Personalnummer ") + QString::number(personal) +
                            S(" und alle dazugehörigen Abrechnungen löschen ?"),
                        {core::Button::Ok, core::Button::Cancel}, core::Button::Cancel) != core::Button::Ok)
            return false;
        const auto p = LadePersonal(session.lohn(), mandant, personal);
        const QString name = p ? p->text(S("Nachname")) : QString();
        if (dialogs.ask(core::MessageKind::Confirmation,
                        S("Jetzt wirklich ") + name + S(" löschen ?") + zweiZeilen +
                            S("Es gibt keine Möglichkeit das Rückgängig zu machen."),
                        {core::Button::Yes, core::Button::No}, core::Button::No) != core::Button::Yes)
            return false;
    }
    QSqlDatabase db = session.lohn();
    const db::Abfragedateien& abfragen = session.abfragen();
    if (o.eigeneTransaktion && !db.transaction()) {
        dialogs.information(S("SQL_Get_Abrechnungen_Zum_Loeschen Fehler"));
        return false;
    }
    auto scheitere = [&](const char* text, bool information = true) {
        if (o.eigeneTransaktion) db.rollback();
        if (information)
            dialogs.information(QString::fromUtf8(text));
        else
            dialogs.message(core::MessageKind::Information, QString::fromUtf8(text));
        return false;
    };
    session.log().add(S("Suche die zu löschenden Abrechnungen..."));
    QList<qint64> abrechnungen;
    {
        auto q = abfragen.fuehreAus(S("SQL_Get_Abrechnungen_Zum_Loeschen.TXT"),
                                    {{S("ParameterMandant"), mandant}, {S("ParameterPersonal"), personal}});
        if (!q) return scheitere("SQL_Get_Abrechnungen_Zum_Loeschen Fehler", false);
        while (q->next()) abrechnungen << q->value(0).toLongLong();
    }
    for (qint64 nr : abrechnungen) {
        for (const auto& [zeile, datei, fehler] :
             {Schritt{"Lösche Abrechnungspositionen...", "SQL_DAP.TXT", "SQL_DAP.TXT fehlerhaft"},
              Schritt{"Lösche Abrechnungsarbeitszeiten...", "SQL_DAZ.TXT", "SQL_DAZ.TXT fehlerhaft"}}) {
            session.log().add(QString::fromUtf8(zeile));
            if (!abfragen.fuehreAus(QString::fromLatin1(datei), {{QString(), nr}})) return scheitere(fehler);
        }
    }
    for (const Schritt& s : kSchritte) {
        session.log().add(QString::fromUtf8(s.zeile));
        if (!abfragen.fuehreAus(QString::fromLatin1(s.datei),
                                {{S("ParameterMandant"), mandant},
                                 {S("ParameterPersonal"), personal},
                                 {S("ParameterMandantenNummer"), mandant},
                                 {S("ParameterPersonalNummer"), personal}}))
            return scheitere(s.fehler);
    }
    if (o.eigeneTransaktion && !db.commit()) return scheitere("SQL_DELETE_Arbeitnehmer_OhneDatum.TXT fehlerhaft");
    if (session.personalNr() == personal) session.setzePersonal(0);
    return true;
}

bool DarfGueltigkeitLoeschen(session::Session& session, const GueltigkeitsSchluessel& s) {
    core::Dialogs& dialogs = session.dialogs();
    const auto alle = LadeGueltigkeiten(session.lohn(), s.Mandanten_Nr, s.Personal_Nr);
    if (alle.size() <= 1) {
        dialogs.information(S("Es ist nur eine Gültigkeit vorhanden. Diese kann nicht gelöscht werden."));
        return false;
    }
    const auto z = LadeGueltigkeit(session.lohn(), s);
    if (!z) return false;
    const db::Abfragedateien& abfragen = session.abfragen();
    auto pruefe = [&](const QString& datei, const db::AbfrageParameterListe& parameter, const QString& text) {
        db::AbfrageFehler fehler;
        auto q = abfragen.fuehreAus(datei, parameter, &fehler);
        if (!q) dialogs.information(fehler.text());
        if (!q || q->next()) {
            dialogs.information(text);
            return false;
        }
        return true;
    };
    const db::AbfrageParameterListe schluessel = {{S("ParameterMandant"), s.Mandanten_Nr},
                                                  {S("ParameterAbrechnungsKey"), z->text(S("AbrechnungsKey"))}};
    if (!pruefe(S("SQL_Check_AbrechnungenVorhanden.TXT"), schluessel,
                S("Es liegt schon eine Abrechnung mit diesem Gültigkeitszeitraum vor. Somit kann die Gültigkeit "
                  "nicht gelöscht werden.")))
        return false;
    const QString datum = z->datum(S("Datum")).value_or(QDate()).toString(Qt::ISODate);
    const db::AbfrageParameterListe zeitraum = {{S("ParameterMandant"), s.Mandanten_Nr},
                                                {S("ParameterPersonal"), s.Personal_Nr},
                                                {S("ParameterDatum"), datum}};
    return pruefe(S("SQL_Datums_Check_Personal.TXT"), zeitraum,
                  S("Es liegt schon eine Abrechnung mit diesem Gültigkeitszeitraum vor. Somit kann nicht gelöscht "
                    "werden."));
}

bool LoescheGueltigkeit(session::Session& session, const GueltigkeitsSchluessel& s) {
    if (session.laufzeit.NurLesezugriff || !DarfGueltigkeitLoeschen(session, s)) return false;
    QSqlQuery q(session.lohn());
    q.prepare(S("DELETE FROM datei_personal_datum WHERE Mandanten_Nr = ? AND Personal_Nr = ? AND DatumZeit = ?"));
    q.addBindValue(s.Mandanten_Nr);
    q.addBindValue(s.Personal_Nr);
    q.addBindValue(s.DatumZeit);
    return q.exec() && q.numRowsAffected() == 1;
}

}  // namespace masterdata
