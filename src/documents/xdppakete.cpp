#include "documents/xdppakete.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "core/dialogs.h"
#include "core/text.h"
#include "session/session.h"

namespace documents {

namespace {

QString t(const std::optional<QString>& v) { return v.value_or(QString()); }

struct Formulardaten {
    XdpFormular formular;
    const char* pdf;
    const char* paket;
};
constexpr Formulardaten kFormulare[] = {
    {XdpFormular::AnzeigeKug, "anzeige-kug.pdf", "PDF/anzeige-kug101_ba013134.XDP"},
    {XdpFormular::SaisonKugAntrag, "KUG_PDF.pdf", "PDF/KUG_PDF.XDP"},
    {XdpFormular::KugAntrag, "antrag_kug_konjunkturell.pdf", "PDF/antrag_kug_konjunkturell.XDP"},
    // Its own package: sharing the application's file would replace that one.
    {XdpFormular::KurzantragKug, "kurzantrag-kug.pdf", "PDF/kurzantrag-kug.XDP"},
    {XdpFormular::BefreiungRV, "02_Befreiungsantrag_RV_Pflicht.pdf", "PDF/Befreiungsantrag.XDP"},
    {XdpFormular::Arbeitsbescheinigung, "Arbeitsbescheinigung.pdf", "PDF/Arbeitsbescheinigung.XDP"},
};

const Formulardaten& daten(XdpFormular f) {
    for (const auto& d : kFormulare)
        if (d.formular == f) return d;
    return kFormulare[0];
}

class Zeilen {
public:
    void roh(int einzug, const QString& text) { m_zeilen << QString(einzug, QLatin1Char(' ')) + text; }
    // One element on one line; the value escaped as a whole.
    void feld(const char* name, const QString& wert, int einzug = 5) { feldRoh(name, core::XmlMaskieren(wert), einzug); }
    void feldRoh(const char* name, const QString& maskiert, int einzug = 5) {
        const QString n = QString::fromUtf8(name);
        roh(einzug, QLatin1Char('<') + n + QLatin1Char('>') + maskiert + QStringLiteral("</") + n + QLatin1Char('>'));
    }
    void auf(const char* name, int einzug = 5) { roh(einzug, QStringLiteral("<%1>").arg(QString::fromUtf8(name))); }
    void zu(const char* name, int einzug = 5) { roh(einzug, QStringLiteral("</%1>").arg(QString::fromUtf8(name))); }
    QByteArray bytes() const {
        QByteArray r;
        for (const QString& z : m_zeilen) r += z.toUtf8() + "\r\n";
        return r;
    }

private:
    QStringList m_zeilen;
};

void antragskopf(Zeilen& z, const XdpFirma& f, const char* stammNrElement) {
    z.auf("Seite1");
    z.feld("PLZ_Ort_AA", QString());
    z.feld("Betriebsnummer", f.Betriebsnummer);
    z.feld("Ableitungs-Nr", f.Ableitungsnummer);
    z.feld(stammNrElement, f.Stammnummer_Kug);
    z.feld("Telefonnummer", f.Firmen_Telefon);
    z.feld("Telefaxnummer", f.firmen_fax);
    z.feld("E_Mail", f.email);
}

}  // namespace

XdpFirma XdpFirmaAus(const db::row::mandant_datum& m) {
    return {t(m.Betriebsnummer), t(m.Ableitungsnummer), t(m.Stammnummer_Kug), t(m.Firmen_Name1), t(m.Firmen_Name2),
            t(m.Firmen_Str),     t(m.strnummer),        t(m.Firmen_PLZ),      t(m.Firmen_Ort),   t(m.Firmen_Telefon),
            t(m.Firmen_Fax),     t(m.eMail),            t(m.Ansprechpartner), t(m.Firmen_BLZ),   t(m.Firmen_Konto_Nr),
            t(m.Firmen_Bank)};
}

XdpPerson XdpPersonAus(const db::row::datei_personal_datum& p) {
    return {t(p.Vorname), t(p.Nachname), t(p.Strasse), t(p.strnummer), t(p.PLZ), t(p.Ort), t(p.anschriftenzusatz),
            t(p.Sozialversicherungs_Nr)};
}

QString XdpPdfFormular(XdpFormular formular) { return QString::fromLatin1(daten(formular).pdf); }
QString XdpPaketdatei(XdpFormular formular) { return QString::fromLatin1(daten(formular).paket); }

QString XdpFirmenanschrift(const XdpFirma& f) {
    return f.Firmen_Name1 + QLatin1Char(' ') + f.Firmen_Name2 + QLatin1Char(' ') + f.Firmen_Str + f.strnummer +
           QLatin1Char(' ') + f.Firmen_PLZ + QLatin1Char(' ') + f.Firmen_Ort;
}

QByteArray XdpPaket(XdpFormular formular, const XdpFirma& f, const XdpPerson& p, const XdpKurzantrag& k) {
    Zeilen z;
    z.roh(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    z.roh(0, QStringLiteral("<?xfa generator=\"XFA2_0\" APIVersion=\"2.2.5030.0\"?>"));
    z.roh(0, QStringLiteral("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\">"));
    z.roh(2, QStringLiteral("<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\">"));
    z.roh(4, QStringLiteral("<xfa:data>"));
    const QString firmenname = f.Firmen_Name1 + QLatin1Char(' ') + f.Firmen_Name2;
    switch (formular) {
        case XdpFormular::AnzeigeKug:
            z.auf("Seite1", 0);
            z.feld("PLZ_Ort_AA", QString(), 0);
            z.feld("Betriebsnummer", f.Betriebsnummer, 0);
            z.feld("Ableitungs-Nr", f.Ableitungsnummer);
            z.feld("Stamm-Nr_Kug", f.Stammnummer_Kug);
            z.feld("BezAnschriftBetrieb", XdpFirmenanschrift(f), 0);
            z.feld("Tel_Fax_Mail1", f.Firmen_Telefon + QLatin1Char(' ') + f.firmen_fax + QLatin1Char(' ') + f.email, 0);
            z.feld("AnsprechpartnBetrieb", f.Ansprechpartner, 0);
            z.feldRoh("Tel_Fax_Mail2",
                      core::XmlMaskieren(f.Firmen_Telefon + QLatin1Char(' ') + f.firmen_fax) + QLatin1Char(' ') +
                          core::XmlMaskieren(f.email),
                      0);
            z.zu("Seite1");
            break;
        case XdpFormular::SaisonKugAntrag:
        case XdpFormular::KugAntrag:
            antragskopf(z, f, formular == XdpFormular::KugAntrag ? "K" : "Stamm-Nr_Kug");
            z.feld("BIC", f.Firmen_Blz);
            z.feld("IBAN", f.Firmen_Konto_nr);
            z.feld("Kreditinstitut", f.Firmen_Bank);
            z.feld("AnschriftAG", XdpFirmenanschrift(f));
            z.zu("Seite1");
            break;
        case XdpFormular::KurzantragKug:
            antragskopf(z, f, "K");
            z.feld("IBAN_nur_bei_aenderung", f.Firmen_Konto_nr);
            z.feld("AnschriftAG", XdpFirmenanschrift(f));
            z.feld("Abrechnungsmonat", k.Abrechnungsmonat);
            z.feld("SummeSollEntgelt", k.SummeSollEntgelt);
            z.feld("SummeIstEntgelt", k.SummeIstEntgelt);
            z.feld("Kug-inHoehe-von", k.KugInHoeheVon);
            z.feld("Pauschalierte_SV_Erstattung", k.PauschalierteSvErstattung);
            z.feld("Gesamtbetrag", k.Gesamtbetrag);
            z.zu("Seite1");
            break;
        case XdpFormular::BefreiungRV:
            z.feld("Vorname", p.Vorname);
            z.feld("Rentenversicherungsnummer", p.Sozialversicherungs_Nr);
            z.feld("Name_2", firmenname);
            break;
        case XdpFormular::Arbeitsbescheinigung:
            z.auf("AB12");
            z.feld("Name", firmenname);
            z.feld("PLZ", f.Firmen_PLZ);
            z.feld("Straße", f.Firmen_Str);
            z.feld("HausNr", f.strnummer);
            z.feld("Ort", f.Firmen_Ort);
            z.feld("AnsprechEntgelt", f.Ansprechpartner);
            z.feld("Anschriftenzusatz", QString());
            z.feld("Telefon1", f.Firmen_Telefon);
            z.feld("Email1", f.email);
            z.feld("Betriebsnummer-Arbeitgeber", f.Betriebsnummer);
            z.feld("FamName", p.Nachname);
            z.feld("Vorname", p.Vorname);
            z.feld("Stra", p.Strasse);
            z.feld("HausNr", p.strnummer);
            z.feld("PersPLZ", p.plz);
            z.feld("Wohnort", p.ort);
            z.feld("Anschriftenzusatz", p.anschriftenzusatz);
            z.feld("RVnummer", p.Sozialversicherungs_Nr);
            z.zu("AB12", 4);
            break;
    }
    z.roh(4, QStringLiteral("</xfa:data>"));
    z.roh(2, QStringLiteral("</xfa:datasets>"));
    z.roh(2, QStringLiteral("<pdf href=\"%1\" ").arg(core::XmlMaskieren(XdpPdfFormular(formular))));
    z.roh(0, QStringLiteral("xmlns=\"http://ns.adobe.com/xdp/pdf/\"></pdf>"));
    z.roh(0, QStringLiteral("</xdp:xdp>"));
    return z.bytes();
}

XdpErgebnis SchreibeXDP(session::Session& s, XdpFormular formular, const QString& arbeitsordner,
                        const std::function<void(const QString& pfad)>& oeffne, const XdpKurzantrag& kurzantrag) {
    XdpErgebnis e;
    const QString relativ = XdpPaketdatei(formular);
    e.pfad = QDir(arbeitsordner).filePath(relativ);
    std::optional<db::row::datei_personal_datum> person;
    if (formular == XdpFormular::Arbeitsbescheinigung) {
        person = s.personal();
    } else {
        // The newest dated row of the employee.
        QSqlQuery q(s.lohn());
        q.prepare(QStringLiteral("SELECT * FROM datei_personal_datum WHERE Mandanten_Nr = :m AND Personal_Nr = :p "
                                 "ORDER BY DatumZeit DESC, rowid DESC LIMIT 1"));
        q.bindValue(QStringLiteral(":m"), s.mandantenNr());
        q.bindValue(QStringLiteral(":p"), s.personalNr());
        if (q.exec() && q.next()) person = db::row::datei_personal_datum::fromRecord(q.record());
    }
    const XdpFirma firma = s.mandant() ? XdpFirmaAus(*s.mandant()) : XdpFirma{};
    const QByteArray paket =
        XdpPaket(formular, firma, person ? XdpPersonAus(*person) : XdpPerson{}, kurzantrag);
    // Written beside and then put in place, so that a failed write leaves no half package.
    QSaveFile datei(e.pfad);
    if (!QFileInfo(e.pfad).dir().exists() || !datei.open(QIODevice::WriteOnly) || datei.write(paket) != paket.size() ||
        !datei.commit()) {
        e.fehler = QStringLiteral("Konnte die Datei : ") + QDir::toNativeSeparators(relativ) + QStringLiteral(" nicht speichern.");
        s.dialogs().information(e.fehler);
        return e;
    }
    e.geschrieben = true;
    if (oeffne) oeffne(e.pfad);
    return e;
}

}  // namespace documents
