#include "payroll/ui/abrechnungsbefehle.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <tuple>

#include "payroll/loeschen.h"
#include "payroll/sperren.h"
#include "payroll/ui/tformbnwmonat.h"
#include "session/session.h"

namespace payroll {

namespace {

QPushButton* knopf(QBoxLayout* l, const char* name, const QString& text, const QString& hinweis) {
    auto* b = new QPushButton(text, l->parentWidget());
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hinweis);
    // Before the panel's closing stretch.
    l->insertWidget(std::max(0, l->count() - 1), b);
    return b;
}

template <class Z, class F>
QAction* eintrag(QMenu* menue, const char* name, const QString& text, Z* ziel, F handler) {
    QAction* a = menue->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, ziel, [ziel, handler] { (ziel->*handler)(); });
    return a;
}

void alsPopup(QTableWidget* grid, QMenu* menue) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menue,
                     [grid, menue](const QPoint& p) { menue->popup(grid->viewport()->mapToGlobal(p)); });
}

}  // namespace

Abrechnungsbefehle::Abrechnungsbefehle(session::Session& session, QTableWidget* liste, QTableWidget* positionen,
                                       QBoxLayout* listenBefehle, QBoxLayout* positionsBefehle,
                                       AbrechnungsbefehleUmgebung umgebung, std::function<int()> filter,
                                       std::function<void()> A_Akt, std::function<void()> PositionenAkt)
    : QObject(liste),
      m_s(session),
      m_u(std::move(umgebung)),
      m_filter(std::move(filter)),
      m_A_Akt(std::move(A_Akt)),
      m_PositionenAkt(std::move(PositionenAkt)) {
    auto* loeschen = knopf(listenBefehle, "SpeedButtonDeleteAbrechnung", QStringLiteral("Abrechnung löschen"),
                           QStringLiteral("Löschen"));
    auto* aktualisieren = knopf(listenBefehle, "SpeedButton114", QStringLiteral("Anzeige aktualisieren"),
                                QStringLiteral("Anzeige aktualisieren"));
    auto* drucken = knopf(positionsBefehle, "SpeedButtonAbrechnungDrucken", QStringLiteral("Drucken"),
                          QStringLiteral("Abrechnung drucken"));
    auto* leeren = knopf(positionsBefehle, "SpeedButtonDeletePosition", QStringLiteral("Löschen"),
                         QStringLiteral("Alle Positionen löschen"));
    auto* jahr = knopf(listenBefehle, "SpeedButton60", QStringLiteral("Jahressummen drucken"),
                       QStringLiteral("Alle Abrechnungen vom gewählten Monat drucken"));
    connect(jahr, &QPushButton::clicked, this, &Abrechnungsbefehle::SpeedButtonJahresabrechnungDruckenClick);
    connect(loeschen, &QPushButton::clicked, this, &Abrechnungsbefehle::SpeedButtonDeleteAbrechnungClick);
    connect(aktualisieren, &QPushButton::clicked, this, [this] { m_A_Akt(); });
    connect(drucken, &QPushButton::clicked, this, &Abrechnungsbefehle::SpeedButtonAbrechnungDruckenClick);
    connect(leeren, &QPushButton::clicked, this, &Abrechnungsbefehle::SpeedButtonDeletePositionClick);
    // "PDF" of the positions panel, in the row of "Drucken" below.
    auto* pdfPositionen = new QPushButton(QStringLiteral("PDF"), positionsBefehle->parentWidget());
    pdfPositionen->setObjectName(QStringLiteral("SpeedButton227"));
    pdfPositionen->setToolTip(QStringLiteral("Abrechnung als PDF Datei exportieren"));
    connect(pdfPositionen, &QPushButton::clicked, this, &Abrechnungsbefehle::SpeedButton225Click);
    // "In die Cloud laden" beside a button of each panel, so that the panels keep their height.
    for (auto [layout, nachbar, name] : {std::tuple{listenBefehle, jahr, "SpeedButton257"},
                                         std::tuple{positionsBefehle, drucken, "SpeedButton257Positionen"}}) {
        auto* cloud = new QPushButton(QStringLiteral("Cloud"), layout->parentWidget());
        cloud->setObjectName(QString::fromLatin1(name));
        cloud->setToolTip(m_u.inCloud ? QStringLiteral("In die Cloud laden") : QStringLiteral("noch nicht verfügbar"));
        cloud->setEnabled(static_cast<bool>(m_u.inCloud));
        connect(cloud, &QPushButton::clicked, this, &Abrechnungsbefehle::SpeedButton257Click);
        const int platz = layout->indexOf(nachbar);
        layout->removeWidget(nachbar);
        auto* paar = new QHBoxLayout;
        paar->addWidget(nachbar, 1);
        paar->addWidget(cloud);
        if (nachbar == drucken) paar->addWidget(pdfPositionen);
        layout->insertLayout(platz, paar);
    }

    // "Email senden" on both panels, each beside a button there so that the panels keep their height.
    for (auto [layout, nachbar, name, text] :
         {std::tuple{listenBefehle, aktualisieren, "Button38", QStringLiteral("Email senden")},
          std::tuple{positionsBefehle, leeren, "Button38Positionen", QStringLiteral("E-Mail")}}) {
        auto* mail = new QPushButton(text, layout->parentWidget());
        mail->setObjectName(QString::fromLatin1(name));
        mail->setToolTip(QStringLiteral("Abrechnung per E-Mail senden"));
        connect(mail, &QPushButton::clicked, this, &Abrechnungsbefehle::Button38Click);
        const int platz = layout->indexOf(nachbar);
        layout->removeWidget(nachbar);
        auto* paar = new QHBoxLayout;
        paar->addWidget(nachbar, 1);
        paar->addWidget(mail, 1);
        layout->insertLayout(platz, paar);
    }

    // "drucken" and "PDF" of the list panel share a row.
    {
        auto* druckenListe = knopf(listenBefehle, "SpeedButton20", QStringLiteral("Abrechnung drucken"),
                                   QStringLiteral("Markierte Abrechnung drucken"));
        connect(druckenListe, &QPushButton::clicked, this, &Abrechnungsbefehle::SpeedButton20Click);
        auto* pdfListe = new QPushButton(QStringLiteral("PDF"), listenBefehle->parentWidget());
        pdfListe->setObjectName(QStringLiteral("SpeedButton225"));
        pdfListe->setToolTip(QStringLiteral("Markierte Abrechnung als PDF Datei exportieren"));
        connect(pdfListe, &QPushButton::clicked, this, &Abrechnungsbefehle::SpeedButton225Click);
        const int platz = listenBefehle->indexOf(druckenListe);
        listenBefehle->removeWidget(druckenListe);
        auto* paar = new QHBoxLayout;
        paar->addWidget(druckenListe, 1);
        paar->addWidget(pdfListe);
        listenBefehle->insertLayout(platz, paar);
    }

    m_popupListe = new QMenu(liste);
    m_popupListe->setObjectName(QStringLiteral("PopupMenuAbrechnung"));
    eintrag(m_popupListe, "MarkierteAbrechnungmitArbeitgeberanteiledrucken1", QStringLiteral("Abrechnung drucken"), this,
            &Abrechnungsbefehle::MarkierteAbrechnungmitArbeitgeberanteiledrucken1Click);
    eintrag(m_popupListe, "AbrechnungalsPDFspeichern1", QStringLiteral("Abrechnung als PDF exportieren"), this,
            &Abrechnungsbefehle::SpeedButton225Click);
    eintrag(m_popupListe, "AbrechnungperEMailsenden1", QStringLiteral("Abrechnung per E-Mail senden"), this,
            &Abrechnungsbefehle::Button38Click);
    eintrag(m_popupListe, "JahressummenabrechnungohneArbeitgeberanteiledrucken1",
            QStringLiteral("Jahressummenabrechnung drucken"), this,
            &Abrechnungsbefehle::SpeedButtonJahresabrechnungDruckenClick);
    m_popupListe->addSeparator();
    eintrag(m_popupListe, "MarkierteAbrechnunglschen1", QStringLiteral("Abrechnung löschen"), loeschen, &QPushButton::click);
    eintrag(m_popupListe, "MarkiertePositionlschen1", QStringLiteral("Alle Positionen dieser Abrechnung löschen"), leeren,
            &QPushButton::click);
    m_popupListe->addSeparator();
    eintrag(m_popupListe, "Abrechnungsperren1", QStringLiteral("Abrechnung sperren"), this,
            &Abrechnungsbefehle::Abrechnungsperren1Click);
    eintrag(m_popupListe, "Abrechnungentsperren1", QStringLiteral("Abrechnung entsperren"), this,
            &Abrechnungsbefehle::Abrechnungentsperren1Click);
    eintrag(m_popupListe, "BNWMonatndern1", QStringLiteral("Feld : Beitragsnachweis Monat bzw. Jahr ändern"), this,
            &Abrechnungsbefehle::BNWMonatndern1Click);
    eintrag(m_popupListe, "AbrechnungmitUnterbrechnungszeitraum1",
            QStringLiteral("Abrechnung mit Unterbrechnungszeitraum setzen/ändern"), this,
            &Abrechnungsbefehle::AbrechnungmitUnterbrechnungszeitraum1Click);
    eintrag(m_popupListe, "PrfeobLohnsteuerjahresausgleichgemachtwerdenkann1",
            QStringLiteral("Prüfe ob Lohnsteuerjahresausgleich gemacht werden kann"), this,
            &Abrechnungsbefehle::PrfeobLohnsteuerjahresausgleichgemachtwerdenkann1Click);
    if (m_u.waehleArbeitnehmer) {
        m_popupListe->addSeparator();
        QAction* waehlen = m_popupListe->addAction(QStringLiteral("Arbeitnehmer auswählen"));
        waehlen->setObjectName(QStringLiteral("Arbeitnehmerauswhlen1"));
        connect(waehlen, &QAction::triggered, this, [this] { m_u.waehleArbeitnehmer(); });
    }
    alsPopup(liste, m_popupListe);

    m_popupPositionen = new QMenu(positionen);
    m_popupPositionen->setObjectName(QStringLiteral("PopupMenuPosition"));
    eintrag(m_popupPositionen, "AbrechnungenthltneuenUnterbrechnungszeitraumjetztsetzen1",
            QStringLiteral("Abrechnung enthält neuen Unterbrechnungszeitraum - jetzt setzen"), this,
            &Abrechnungsbefehle::AbrechnungenthltneuenUnterbrechnungszeitraumjetztsetzen1Click);
    alsPopup(positionen, m_popupPositionen);
}

LohnzettelErgebnis Abrechnungsbefehle::drucke(LohnzettelAuftrag auftrag) {
    auftrag.Filter = m_filter ? m_filter() : 2;
    auftrag.BerichtDesigner = !auftrag.PdfModus && m_u.berichtDesigner && m_u.berichtDesigner();
    auftrag.Druckvorschau = m_s.laufzeit.Vorschau;
    // The employee's own PDF password applies while a payslip is mailed.
    const bool vorher = m_s.laufzeit.EMailModus;
    m_s.laufzeit.EMailModus = auftrag.EmailModus;
    const LohnzettelErgebnis e = DruckeLohnzettel(m_s, m_s.abrechnungsNr(), auftrag, m_u.lohnzettel);
    m_s.laufzeit.EMailModus = vorher;
    m_PositionenAkt();
    return e;
}

void Abrechnungsbefehle::SpeedButtonAbrechnungDruckenClick() { drucke({}); }

void Abrechnungsbefehle::MarkierteAbrechnungmitArbeitgeberanteiledrucken1Click() { drucke({}); }

void Abrechnungsbefehle::SpeedButtonJahresabrechnungDruckenClick() {
    if (m_s.personalNr() == 0) return;
    DruckeJahreslohnzettel(m_s, m_s.monat.ComboBoxJahr1, m_filter ? m_filter() : 2,
                           m_u.berichtDesigner && m_u.berichtDesigner(), !m_s.laufzeit.Vorschau, m_u.lohnzettel);
}

void Abrechnungsbefehle::AbrechnungAlsPdfSpeichernClick() {
    LohnzettelAuftrag a;
    a.PdfModus = true;
    drucke(a);
}

void Abrechnungsbefehle::SpeedButton20Click() {
    LohnzettelAuftrag a;
    a.PdfZielordner.clear();
    drucke(a);
}

void Abrechnungsbefehle::SpeedButton225Click() {
    LohnzettelAuftrag a;
    a.PdfModus = true;
    a.EmailModus = false;
    drucke(a);
}

void Abrechnungsbefehle::AbrechnungPerEMailSendenClick() {
    LohnzettelAuftrag a;
    a.PdfModus = a.EmailModus = true;
    drucke(a);
}

void Abrechnungsbefehle::Button38Click() {
    if (!MailZugangHinterlegt(m_s)) {
        m_s.dialogs().information(kKeineMailZugangsdaten);
        return;
    }
    AbrechnungPerEMailSendenClick();
}

void Abrechnungsbefehle::SpeedButton257Click() {
    if (!m_u.inCloud) return;
    m_u.inCloud([this] {
        LohnzettelAuftrag a;
        a.PdfModus = a.CloudModus = a.CheckBoxCloud = true;
        return !drucke(a).cloudKopie.isEmpty();
    });
}

void Abrechnungsbefehle::SpeedButtonDeleteAbrechnungClick() {
    if (m_s.laufzeit.NurLesezugriff || m_s.abrechnungsNr() == 0) return;
    (void)LoescheAbrechnung(m_s, m_s.abrechnungsNr());
    m_A_Akt();
}

void Abrechnungsbefehle::SpeedButtonDeletePositionClick() {
    if (m_s.laufzeit.NurLesezugriff || m_s.abrechnungsNr() == 0) return;
    (void)LoescheAllePositionen(m_s, m_s.abrechnungsNr());
    m_PositionenAkt();
}

void Abrechnungsbefehle::Abrechnungsperren1Click() {
    (void)SperreAbrechnung(m_s, m_s.abrechnungsNr(), true);
    m_A_Akt();
}

void Abrechnungsbefehle::Abrechnungentsperren1Click() {
    (void)SperreAbrechnung(m_s, m_s.abrechnungsNr(), false);
    m_A_Akt();
}

void Abrechnungsbefehle::BNWMonatndern1Click() {
    if (m_s.laufzeit.NurLesezugriff || m_s.abrechnungsNr() == 0) return;
    std::optional<std::pair<int, int>> wahl;
    if (m_u.waehleBNWMonat) {
        wahl = m_u.waehleBNWMonat();
    } else {
        TFormBNWMonat dialog(m_popupListe->parentWidget());
        dialog.exec();
        wahl = dialog.gewaehlt();
    }
    if (!wahl) return;
    if (AendereBNWMonat(m_s, m_s.abrechnungsNr(), wahl->first, wahl->second)) m_A_Akt();
}

void Abrechnungsbefehle::AbrechnungmitUnterbrechnungszeitraum1Click() {
    WechsleUnterbrechung(m_s, m_s.abrechnungsNr());
    m_A_Akt();
}

void Abrechnungsbefehle::AbrechnungenthltneuenUnterbrechnungszeitraumjetztsetzen1Click() {
    SetzeUnterbrechung(m_s, m_s.abrechnungsNr());
    m_A_Akt();
}

void Abrechnungsbefehle::PrfeobLohnsteuerjahresausgleichgemachtwerdenkann1Click() {
    (void)PruefeJahresausgleichDerAbrechnung(m_s, m_s.abrechnungsNr());
}

}  // namespace payroll
