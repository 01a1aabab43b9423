#pragma once
// The payroll tab's commands on a payroll as a whole: the payslip print
// (SpeedButtonAbrechnungDrucken), deleting the payroll
// (SpeedButtonDeleteAbrechnung) or its positions (SpeedButtonDeletePosition),
// the payroll list's popup PopupMenuAbrechnung with lock, unlock, statement
// month, interruption mark and annual-adjustment check, and the positions
// popup's interruption mark. Each handler delegates to the logic of
// lohnzettel.h, loeschen.h or sperren.h and then refreshes the page.

#include <QObject>
#include <functional>
#include <optional>
#include <utility>

#include "payroll/lohnzettel.h"

class QBoxLayout;
class QMenu;
class QTableWidget;

namespace session {
class Session;
}

namespace payroll {

struct AbrechnungsbefehleUmgebung {
    LohnzettelDienste lohnzettel;
    // The main window's check box BerichtDesigner; empty: unticked.
    std::function<bool()> berichtDesigner;
    // The statement month's dialog; empty: TFormBNWMonat, shown modally.
    std::function<std::optional<std::pair<int, int>>()> waehleBNWMonat;
    // "In die Cloud laden": asks and runs `druck` in cloud mode; `druck` says
    // whether a copy was placed. Empty: the buttons stay disabled.
    std::function<void(const std::function<bool()>& druck)> inCloud;
    // "Arbeitnehmer auswählen" of the list popup: the main window's employee
    // picker. Empty: the popup has no such entry.
    std::function<void()> waehleArbeitnehmer;
};

class Abrechnungsbefehle : public QObject {
    Q_OBJECT
public:
    // Adds the buttons to the two command panels and the popups to the two
    // grids. `filter` is the positions filter's item; `A_Akt` and
    // `PositionenAkt` refresh the list and the positions.
    Abrechnungsbefehle(session::Session& session, QTableWidget* DBGridPlus4, QTableWidget* DBGridPosition,
                       QBoxLayout* listenBefehle, QBoxLayout* positionsBefehle, AbrechnungsbefehleUmgebung umgebung,
                       std::function<int()> filter, std::function<void()> A_Akt, std::function<void()> PositionenAkt);

    QMenu* PopupMenuAbrechnung() const { return m_popupListe; }
    QMenu* PopupMenuPosition() const { return m_popupPositionen; }

public slots:
    void SpeedButtonAbrechnungDruckenClick();
    void MarkierteAbrechnungmitArbeitgeberanteiledrucken1Click();
    void SpeedButtonJahresabrechnungDruckenClick();
    void AbrechnungAlsPdfSpeichernClick();
    // "drucken" of the list panel: the current payroll's payslip, not into a PDF folder.
    void SpeedButton20Click();
    // "PDF" (list and positions panel): the payslip as PDF file, not mailed.
    void SpeedButton225Click();
    void AbrechnungPerEMailSendenClick();
    // "Email senden": the payslip mailed, once the settings name an account or a mail program.
    void Button38Click();
    void SpeedButton257Click();  // the payslip into the employee's cloud folder
    void SpeedButtonDeleteAbrechnungClick();
    void SpeedButtonDeletePositionClick();
    void Abrechnungsperren1Click();
    void Abrechnungentsperren1Click();
    void BNWMonatndern1Click();
    void AbrechnungmitUnterbrechnungszeitraum1Click();
    void AbrechnungenthltneuenUnterbrechnungszeitraumjetztsetzen1Click();
    void PrfeobLohnsteuerjahresausgleichgemachtwerdenkann1Click();

private:
    LohnzettelErgebnis drucke(LohnzettelAuftrag auftrag);

    session::Session& m_s;
    AbrechnungsbefehleUmgebung m_u;
    std::function<int()> m_filter;
    std::function<void()> m_A_Akt, m_PositionenAkt;
    QMenu* m_popupListe;
    QMenu* m_popupPositionen;
};

}  // namespace payroll
