#include "onlinezeit/ui/kontoseiten.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "session/session.h"
#include "onlinezeit/ui/formteile.h"

namespace onlinezeit::ui {

namespace {

QLabel* notiz(QWidget* eltern, const QString& text) {
    auto* l = new QLabel(text, eltern);
    l->setWordWrap(true);
    return l;
}

QLabel* beschaeftigtLabel(QWidget* eltern, const char* name) {
    auto* l = benannt(new QLabel(S("mit dem Internet verbinden..."), eltern), name);
    l->setVisible(false);
    return l;
}

}  // namespace

QWidget* Geheimfeld(QLineEdit* feld, QWidget* eltern) {
    auto* w = new QWidget(eltern);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    feld->setEchoMode(QLineEdit::Password);
    auto* zeigen = new QToolButton(w);
    zeigen->setObjectName(feld->objectName() + S("Anzeigen"));
    zeigen->setText(S("Anzeigen"));
    zeigen->setToolTip(S("Eingabe anzeigen, solange gedrückt"));
    QObject::connect(zeigen, &QToolButton::pressed, feld, [feld] { feld->setEchoMode(QLineEdit::Normal); });
    QObject::connect(zeigen, &QToolButton::released, feld, [feld] { feld->setEchoMode(QLineEdit::Password); });
    l->addWidget(feld, 1);
    l->addWidget(zeigen);
    return w;
}

FirmenOnlineSeite::FirmenOnlineSeite(Kontoseitenumgebung u, QWidget* parent) : QWidget(parent), m_u(std::move(u)) {
    setObjectName(S("FirmenOnlineSeite"));
    auto* l = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    auto* titel = new QLabel(S("Konto für die Online Zeiterfassung aktivieren"), this);
    QFont f = titel->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    titel->setFont(f);
    kopf->addWidget(titel);
    kopf->addStretch();
    auto* anleitung = knopf(this, "SpeedButton233", S("Anleitung"),
                            S("Anleitung zur Zeiterfassung online öffnen (PDF Datei)"));
    if (m_u.anleitung)
        connect(anleitung, &QPushButton::clicked, this, [this] { m_u.anleitung(); });
    else {
        anleitung->setEnabled(false);
        anleitung->setToolTip(S("noch nicht verfügbar"));
    }
    auto* start = knopf(this, "SpeedButton234", S("Zur Online Zeiterfassung"), S("Zur Online Zeiterfassung"));
    auto* information = knopf(this, "SpeedButton235", S("Informationen"), S("Allg. Informationen zur Zeiterfassung online öffnen"));
    for (QWidget* w : {static_cast<QWidget*>(anleitung), static_cast<QWidget*>(start), static_cast<QWidget*>(information)})
        kopf->addWidget(w);
    l->addLayout(kopf);

    auto* g1 = new QGroupBox(S("(1) Firmen ID"), this);
    auto* l1 = new QGridLayout(g1);
    m_firmenID = benannt(new QLineEdit(g1), "DBEdit44");
    m_firmenID->setMaxLength(50);
    l1->addWidget(m_firmenID, 0, 0);
    l1->addWidget(notiz(g1, S("Diese Nummer erhalten Sie per E-Mail")), 0, 1);
    l->addWidget(g1);

    auto* g2 = new QGroupBox(S("(2) Login Name"), this);
    auto* l2 = new QGridLayout(g2);
    m_login = benannt(new QLineEdit(g2), "DBEdit150");
    m_login->setMaxLength(150);
    m_login->setToolTip(S("Beliebige Id über das der Arbeitnehmer und der Arbeitgeber auf das Konto zugreifen kann."));
    l2->addWidget(m_login, 0, 0);
    auto* pruefen = knopf(g2, "Button41", S("Auf Gültigkeit prüfen"));
    l2->addWidget(pruefen, 0, 1);
    l2->addWidget(notiz(g2, S("Diesen Namen oder Nummer benötigen die ArbeitnehmerInnen um sich anzumelden. Das kann ein "
                              "Firmenname oder eine Nummer sein, ohne Umlaute und Sonderzeichen.")),
                  1, 0, 1, 2);
    l2->addWidget(notiz(g2, S("Dieser Name oder Nummer kann nur einmalig gesetzt werden. Wählen Sie ihn mit Bedacht.")), 2, 0,
                  1, 2);
    l->addWidget(g2);

    auto* g3 = new QGroupBox(S("(3) Optionen"), this);
    auto* l3 = new QGridLayout(g3);
    m_gps = benannt(new QCheckBox(S("Von den ArbeitnehmerInnen sollen die GPS Standortdaten mit erfasst werden."), g3),
                    "DBCheckBox39");
    m_pausen = benannt(new QCheckBox(S("AN können online ihre Pausen in 5 Min. Schritten selbst erfassen"), g3), "DBCheckBox42");
    auto* einstellungen = knopf(g3, "Button36", S("Einstellungen Online ändern"));
    l3->addWidget(m_gps, 0, 0);
    l3->addWidget(m_pausen, 1, 0);
    l3->addWidget(einstellungen, 0, 1, 2, 1);
    l->addWidget(g3);

    auto* g4 = new QGroupBox(S("(4) Online Passwort"), this);
    auto* l4 = new QGridLayout(g4);
    m_passwort = benannt(new QLineEdit(g4), "DBEdit66");
    m_passwort->setMaxLength(50);
    l4->addWidget(Geheimfeld(m_passwort, g4), 0, 0);
    auto* passwort = knopf(g4, "Button12", S("Passwort Online ändern"));
    l4->addWidget(passwort, 0, 1);
    l4->addWidget(notiz(g4, S("Passwort, bleibt bei der Firma, nicht für die ArbeitnehmerInnen. ")), 1, 0, 1, 2);
    // The administrator password goes with the company settings.
    l4->addWidget(new QLabel(S("Admin Passwort"), g4), 2, 0, 1, 2);
    m_adminPasswort = benannt(new QLineEdit(g4), "DBEditAdminPasswort");
    m_adminPasswort->setMaxLength(50);
    l4->addWidget(Geheimfeld(m_adminPasswort, g4), 3, 0);
    l->addWidget(g4);

    auto* g5 = new QGroupBox(S("(5) Aktivieren"), this);
    auto* l5 = new QGridLayout(g5);
    m_ohneDaten = benannt(new QCheckBox(S("Online Konto ohne persönliche Daten anlegen."), g5), "CheckBoxOhnePersoenlicheDaten");
    auto* anlegen = knopf(g5, "Button25", S("Konto für die Online Zeiterfassung jetzt anlegen und aktivieren"));
    l5->addWidget(m_ohneDaten, 0, 0);
    l5->addWidget(anlegen, 1, 0);
    m_internet = beschaeftigtLabel(g5, "LabelInternetFirma");
    l5->addWidget(m_internet, 1, 1);
    l->addWidget(g5);

    auto* g6 = new QGroupBox(S("Deaktivieren"), this);
    auto* l6 = new QHBoxLayout(g6);
    auto* loeschen = knopf(g6, "Button35", S("Konto für die Online Zeiterfassung jetzt löschen und deaktivieren"));
    l6->addWidget(loeschen);
    l6->addStretch();
    l->addWidget(g6);
    l->addStretch();

    connect(start, &QPushButton::clicked, this, [this] {
        if (const Zeitdienst* d = m_u.dienst ? m_u.dienst() : nullptr; d && m_u.oeffne) m_u.oeffne(d->startseite());
    });
    connect(information, &QPushButton::clicked, this, [this] {
        if (const Zeitdienst* d = m_u.dienst ? m_u.dienst() : nullptr; d && m_u.oeffne) m_u.oeffne(d->informationsseite());
    });
    connect(pruefen, &QPushButton::clicked, this, [this] { Button41Click(); });
    connect(einstellungen, &QPushButton::clicked, this, [this] { Button36Click(); });
    connect(passwort, &QPushButton::clicked, this, [this] { Button36Click(); });
    connect(anlegen, &QPushButton::clicked, this, [this] { Button25Click(); });
    connect(loeschen, &QPushButton::clicked, this, [this] { Button35Click(); });
}

Kontoumgebung FirmenOnlineSeite::umgebung() {
    session::Session& s = *m_u.session;
    return {s.lohn(), m_u.box ? m_u.box() : nullptr, &s.dialogs(), m_u.dienst ? m_u.dienst() : nullptr, m_u.oeffne, m_u.info,
            [this](bool an) { m_internet->setVisible(an); }};
}

void FirmenOnlineSeite::zeige() {
    session::Session& s = *m_u.session;
    const platform::SecretBox* box = m_u.box ? m_u.box() : nullptr;
    QString fehler;
    const auto f = box ? LiesFirmenkonto(s.lohn(), *box, s.mandantenNr(), &fehler) : std::nullopt;
    m_firmenID->setText(f ? f->FirmenID : QString());
    m_login->setText(f ? f->LoginName : QString());
    m_login->setReadOnly(f && f->NameBlockiert);
    m_passwort->setText(f ? f->FirmenPasswort : QString());
    m_adminPasswort->setText(f ? f->AdminPasswort : QString());
    m_gps->setChecked(f && f->GPS);
    m_pausen->setChecked(f && f->Pausen);
    setEnabled(s.mandantenNr() > 0);
}

bool FirmenOnlineSeite::speichere() {
    session::Session& s = *m_u.session;
    const platform::SecretBox* box = m_u.box ? m_u.box() : nullptr;
    if (!box || s.mandantenNr() == 0) return false;
    QString fehler;
    if (!SpeichereFirmenfelder(s.lohn(), *box, s.mandantenNr(),
                               {m_firmenID->text(), m_login->text(), m_passwort->text(), m_adminPasswort->text(), m_gps->isChecked(),
                                m_pausen->isChecked()},
                               &fehler)) {
        s.dialogs().error(fehler);
        return false;
    }
    return true;
}

void FirmenOnlineSeite::Button41Click() { m_u.session->dialogs().information(PruefeLoginName(m_login->text().trimmed())); }

void FirmenOnlineSeite::Button25Click() {
    const Kontoumgebung u = umgebung();
    if (!u.box || !u.dienst || !speichere()) return;
    RegistriereFirma(u, m_u.session->mandantenNr(), m_ohneDaten->isChecked());
    zeige();
}

void FirmenOnlineSeite::Button36Click() {
    const Kontoumgebung u = umgebung();
    if (!u.box || !u.dienst || !speichere()) return;
    SendeFirmeneinstellungen(u, m_u.session->mandantenNr(), m_ohneDaten->isChecked());
}

void FirmenOnlineSeite::Button35Click() {
    const Kontoumgebung u = umgebung();
    if (!u.box || !u.dienst || !speichere()) return;
    LoescheFirmenkonto(u, m_u.session->mandantenNr());
    zeige();
    // After the deletion, whatever its outcome, the login name can be edited again.
    m_login->setReadOnly(false);
    m_internet->setVisible(false);
}

PersonalOnlineSeite::PersonalOnlineSeite(Kontoseitenumgebung u, QWidget* parent) : QWidget(parent), m_u(std::move(u)) {
    setObjectName(S("PersonalOnlineSeite"));
    auto* l = new QVBoxLayout(this);
    auto* titel = new QLabel(S("Online Konto aktivieren"), this);
    QFont f = titel->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    titel->setFont(f);
    l->addWidget(titel);
    auto* g1 = new QGroupBox(S("ArbeitnehmerIn ID"), this);
    auto* l1 = new QHBoxLayout(g1);
    l1->addWidget(notiz(g1, S("Diese ID benötigt der Arbeitnehmer, bzw. die Arbeitnehmerin,  zum Login (Personal Nr.) :")));
    m_id = benannt(new QLabel(g1), "LabelArbeitnehmerID");
    m_id->setFont(f);
    l1->addWidget(m_id);
    l1->addStretch();
    l->addWidget(g1);
    auto* g2 = new QGroupBox(S("Einstellungen"), this);
    auto* l2 = new QGridLayout(g2);
    m_pin = benannt(new QLineEdit(g2), "DBEdit88");
    m_pin->setMaxLength(50);
    l2->addWidget(Geheimfeld(m_pin, g2), 0, 0);
    auto* senden = knopf(g2, "Button37", S("Einstellungen Online ändern"));
    l2->addWidget(senden, 0, 1);
    l2->addWidget(notiz(g2, S("Der Arbeitnehmer, bzw. die Arbeitnehmerin, benötigt diese PIN zum Erfassen der Zeiten . Mind. "
                              "eine 5 stellige Zahl oder Buchstaben, ohne Umlaute. ")),
                  1, 0, 1, 2);
    l->addWidget(g2);
    auto* g3 = new QGroupBox(S("Aktivieren"), this);
    auto* l3 = new QGridLayout(g3);
    m_ohneDaten = benannt(new QCheckBox(S("Online Konto ohne persönliche Daten anlegen"), g3),
                          "CheckBoxOhnePersoenlicheDatenPersonal");
    l3->addWidget(m_ohneDaten, 0, 0);
    l3->addWidget(notiz(g3, S("Damit werden die Email und der Name nicht übertragen und nicht online angezeigt")), 1, 0);
    auto* anlegen = knopf(g3, "Button23", S("ArbeitnehmerIn jetzt Online anlegen und für die Zeiterfassung freischalten"));
    l3->addWidget(anlegen, 2, 0);
    m_freigeschaltet = benannt(new QLabel(g3), "LabelFreigeschaltet");
    l3->addWidget(m_freigeschaltet, 2, 1);
    m_internet = beschaeftigtLabel(g3, "LabelInternetPersonal");
    l3->addWidget(m_internet, 3, 0);
    l->addWidget(g3);
    auto* zeilen = new QHBoxLayout;
    auto* g4 = new QGroupBox(S("Zugangsdaten"), this);
    auto* l4 = new QHBoxLayout(g4);
    auto* karte = knopf(g4, "Button14", S("Zugangsdaten drucken"));
    l4->addWidget(karte);
    zeilen->addWidget(g4);
    auto* g5 = new QGroupBox(S("Zeiterfassung öffnen"), this);
    auto* l5 = new QHBoxLayout(g5);
    auto* oeffnen = knopf(g5, "Button24", S("Online Zeiterfassung öffnen (Strg+Z)"));
    l5->addWidget(oeffnen);
    zeilen->addWidget(g5);
    auto* g6 = new QGroupBox(S("Deaktivieren"), this);
    auto* l6 = new QHBoxLayout(g6);
    auto* loeschen = knopf(g6, "Button39", S("Konto für die Online Zeiterfassung jetzt löschen und deaktivieren"));
    l6->addWidget(loeschen);
    zeilen->addWidget(g6);
    l->addLayout(zeilen);
    l->addStretch();
    connect(senden, &QPushButton::clicked, this, [this] { Button37Click(); });
    connect(anlegen, &QPushButton::clicked, this, [this] { Button23Click(); });
    connect(loeschen, &QPushButton::clicked, this, [this] { Button39Click(); });
    connect(karte, &QPushButton::clicked, this, [this] {
        if (speichere() && m_u.zugangskarte) m_u.zugangskarte();
    });
    connect(oeffnen, &QPushButton::clicked, this, [this] {
        if (m_u.oeffneZeiterfassung) m_u.oeffneZeiterfassung();
    });
}

Kontoumgebung PersonalOnlineSeite::umgebung() {
    session::Session& s = *m_u.session;
    return {s.lohn(), m_u.box ? m_u.box() : nullptr, &s.dialogs(), m_u.dienst ? m_u.dienst() : nullptr, m_u.oeffne, m_u.info,
            [this](bool an) { m_internet->setVisible(an); }};
}

void PersonalOnlineSeite::zeige() {
    session::Session& s = *m_u.session;
    const platform::SecretBox* box = m_u.box ? m_u.box() : nullptr;
    QString fehler;
    const auto p =
        box && s.personalNr() > 0 ? LiesPersonalkonto(s.lohn(), *box, s.mandantenNr(), s.personalNr(), &fehler) : std::nullopt;
    m_id->setText(s.personalNr() > 0 ? QString::number(s.personalNr()) : QString());
    m_pin->setText(p ? p->PIN : QString());
    m_freigeschaltet->setText(p && p->emz ? S("freigeschaltet") : S("nicht freigeschaltet"));
    setEnabled(p.has_value());
}

bool PersonalOnlineSeite::speichere() {
    session::Session& s = *m_u.session;
    const platform::SecretBox* box = m_u.box ? m_u.box() : nullptr;
    if (!box || s.personalNr() == 0) return false;
    QString fehler;
    if (!SpeicherePIN(s.lohn(), *box, s.mandantenNr(), s.personalNr(), m_pin->text(), &fehler)) {
        s.dialogs().error(fehler);
        return false;
    }
    return true;
}

void PersonalOnlineSeite::Button23Click() {
    const Kontoumgebung u = umgebung();
    if (!u.box || !u.dienst || !speichere()) return;
    RegistriereArbeitnehmer(u, m_u.session->mandantenNr(), m_u.session->personalNr(), m_ohneDaten->isChecked());
    zeige();
}

void PersonalOnlineSeite::Button37Click() {
    const Kontoumgebung u = umgebung();
    if (!u.box || !u.dienst || !speichere()) return;
    SendeArbeitnehmerPIN(u, m_u.session->mandantenNr(), m_u.session->personalNr(), m_ohneDaten->isChecked());
}

void PersonalOnlineSeite::Button39Click() {
    const Kontoumgebung u = umgebung();
    if (!u.box || !u.dienst) return;
    LoescheArbeitnehmerkonto(u, m_u.session->mandantenNr(), m_u.session->personalNr());
    zeige();
}

}  // namespace onlinezeit::ui
