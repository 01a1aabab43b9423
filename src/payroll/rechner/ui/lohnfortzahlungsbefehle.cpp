#include "payroll/rechner/ui/lohnfortzahlungsbefehle.h"

#include <QSqlQuery>

#include "payroll/positionen.h"
#include "payroll/rechner/lohnfortzahlung.h"
#include "payroll/rechner/ui/tformurlaubsentgelt.h"
#include "session/session.h"
#include "social/abrechnungsdaten.h"

namespace payroll::rechner {

namespace {

int lohnartDer(const session::Session& s, qint64 abrechnungsNr, qint64 rowid) {
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("SELECT Lohnart_Nr FROM datei_position WHERE rowid = ? AND Abrechnungs_Nr = ?"));
    q.addBindValue(rowid);
    q.addBindValue(abrechnungsNr);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

bool schreibe(session::Session& s, qint64 nr, qint64 rowid, TFormUrlaubsentgelt& dialog, const ZeigeDialog& zeige,
              const std::optional<QString>& text) {
    dialog.SpeedButton1Click();
    if (zeige(dialog) != QDialog::Accepted || !dialog.ergebnis()) return false;
    const auto r = SchreibeLohnfortzahlung(s, nr, rowid, *dialog.ergebnis(), text);
    if (!r) s.dialogs().error(r.fehler());
    return r.ok();
}

}  // namespace

bool Urlaubsentgeltberechnen1Click(session::Session& s, qint64 nr, qint64 rowid, QWidget* parent, const ZeigeDialog& zeige) {
    if (s.laufzeit.NurLesezugriff || nr == 0) return false;
    if (IstGesperrt(s, nr)) {
        s.log().add(kUrlaubGesperrtText);
        return false;
    }
    const int lohnart = lohnartDer(s, nr, rowid);
    if (lohnart < 10000 || lohnart > 17999) return false;
    const auto a = social::LadeAbrechnung(s, nr);
    if (!a) return false;
    TFormUrlaubsentgelt dialog(s, TFormUrlaubsentgelt::Seite::Urlaub,
                               {a->Mandanten_Nr.value_or(0), a->Personal_Nr.value_or(0), int(a->Abrechnungs_Jahr.value_or(0)),
                                int(a->Abrechnungs_Monat.value_or(0))},
                               parent);
    return schreibe(s, nr, rowid, dialog, zeige, QStringLiteral("Entgeltfortzahlung / Urlaubsentgelt"));
}

bool Mutterschaftsgeldberechnen1Click(session::Session& s, qint64 nr, qint64 rowid, QWidget* parent, const ZeigeDialog& zeige) {
    if (s.laufzeit.NurLesezugriff || nr == 0) return false;
    if (IstGesperrt(s, nr)) {
        s.log().add(kMutterschaftGesperrtText);
        return false;
    }
    const auto a = social::LadeAbrechnung(s, nr);
    if (!a) return false;
    // The employee's row in force in the payroll's period holds the protection date.
    (void)s.GeheZuMandantPersonal(QDateTime(a->Abrechnungs_Zeitraum_Von.value_or(QDate()), QTime(0, 0)));
    const std::optional<QDate> frist = s.personal() ? s.personal()->Mutterschutzfrist : std::nullopt;
    if (const QString w = PruefeMutterschutz(frist, int(a->Abrechnungs_Jahr.value_or(0)), int(a->Abrechnungs_Monat.value_or(0)));
        !w.isEmpty()) {
        s.dialogs().warning(w);
        return false;
    }
    bool geaendert = false;
    if (lohnartDer(s, nr, rowid) != 93000) {
        const auto neu = FuegeMutterschaftspositionEin(s, nr);
        if (!neu) {
            s.dialogs().error(neu.fehler());
            return false;
        }
        rowid = *neu;
        geaendert = true;
    }
    TFormUrlaubsentgelt dialog(s, TFormUrlaubsentgelt::Seite::Mutterschaft,
                               {a->Mandanten_Nr.value_or(0), a->Personal_Nr.value_or(0), frist->year(), frist->month()}, parent);
    return schreibe(s, nr, rowid, dialog, zeige, std::nullopt) || geaendert;
}

}  // namespace payroll::rechner
