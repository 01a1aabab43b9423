#include "core/dates.h"

#include <QTime>
#include <cstdlib>

#include "core/dialogs.h"

namespace core {

namespace {

// Digits only, between minDigits and maxDigits of them; no sign, no blanks inside.
std::optional<int> leseZiffern(QStringView text, int minDigits, int maxDigits) {
    if (text.size() < minDigits || text.size() > maxDigits) return std::nullopt;
    int wert = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        wert = wert * 10 + (c.unicode() - u'0');
    }
    return wert;
}

QString zweistellig(int zahl) { return QStringLiteral("%1").arg(zahl, 2, 10, QLatin1Char('0')); }

// Milliseconds on the wall clock since an arbitrary origin: the date-time as
// written, without its time zone.
qint64 wandUhrMs(const QDateTime& dt) {
    return dt.date().toJulianDay() * qint64(86'400'000) + dt.time().msecsSinceStartOfDay();
}

QString datumUmstellen(const QString& datumText, Dialogs& dialogs, const QString& trenner,
                       const QString& meldungsEnde) {
    const auto datum = LeseDatumText(datumText);
    if (!datum) {
        dialogs.error(QStringLiteral("Fehler im Datumsformat :") + datumText +
                      QStringLiteral(" Es muss in der Form TT.MM.JJJJ sein. ") + meldungsEnde);
        return {};
    }
    const QString t = DatumText(*datum);  // dd.mm.yyyy
    return t.mid(6, 4) + trenner + t.mid(3, 2) + trenner + t.mid(0, 2);
}

}  // namespace

QString DatumText(const QDate& datum) {
    if (!datum.isValid()) return {};
    return QStringLiteral("%1.%2.%3")
        .arg(datum.day(), 2, 10, QLatin1Char('0'))
        .arg(datum.month(), 2, 10, QLatin1Char('0'))
        .arg(datum.year(), 4, 10, QLatin1Char('0'));
}

std::optional<QDate> LeseDatumText(const QString& text) {
    const QStringView t = QStringView(text).trimmed();
    const qsizetype p1 = t.indexOf(u'.');
    if (p1 < 0) return std::nullopt;
    const qsizetype p2 = t.indexOf(u'.', p1 + 1);
    if (p2 < 0 || t.indexOf(u'.', p2 + 1) >= 0) return std::nullopt;
    const auto tag = leseZiffern(t.first(p1), 1, 2);
    const auto monat = leseZiffern(t.sliced(p1 + 1, p2 - p1 - 1), 1, 2);
    const auto jahr = leseZiffern(t.sliced(p2 + 1), 4, 4);
    if (!tag || !monat || !jahr || *jahr < 1) return std::nullopt;
    const QDate datum(*jahr, *monat, *tag);
    if (!datum.isValid()) return std::nullopt;
    return datum;
}

int TageZwischen(const QDateTime& a, const QDateTime& b) {
    if (!a.isValid() || !b.isValid()) return 0;
    return int(std::llabs(wandUhrMs(b) - wandUhrMs(a)) / 86'400'000);
}

int TageZwischen(const QDate& a, const QDate& b) {
    if (!a.isValid() || !b.isValid()) return 0;
    return int(std::llabs(a.daysTo(b)));
}

int TagDesJahres(const QDate& datum) { return datum.isValid() ? datum.dayOfYear() : 0; }

bool IstSchaltjahr(int jahr) { return (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0; }

int AlterInJahren(const QDate& a, const QDate& b) {
    if (!a.isValid() || !b.isValid()) return 0;
    const QDate& frueh = a <= b ? a : b;
    const QDate& spaet = a <= b ? b : a;
    int jahre = spaet.year() - frueh.year();
    if (spaet.month() < frueh.month() || (spaet.month() == frueh.month() && spaet.day() < frueh.day()))
        --jahre;
    return jahre;
}

namespace {
bool istJubilaeum(int jahr, int monat, const QDate& eintritt) {
    const int jahre = jahr - eintritt.year();
    return monat == eintritt.month() && jahre > 0 && jahre % 5 == 0;
}
}  // namespace

bool IstFirmenjubilaeum(const QDate& arbeitsdatum, const QDate& eintritt) {
    if (!arbeitsdatum.isValid() || !eintritt.isValid()) return false;
    return istJubilaeum(arbeitsdatum.year(), arbeitsdatum.month(), eintritt);
}

bool IstFirmenjubilaeumNaechsterMonat(const QDate& arbeitsdatum, const QDate& eintritt) {
    if (!arbeitsdatum.isValid() || !eintritt.isValid()) return false;
    const bool dezember = arbeitsdatum.month() == 12;
    return istJubilaeum(arbeitsdatum.year() + (dezember ? 1 : 0), dezember ? 1 : arbeitsdatum.month() + 1,
                        eintritt);
}

QString JahrText(const QDate& datum) { return datum.isValid() ? QString::number(datum.year()) : QString(); }
int JahrVon(const QDate& datum) { return datum.isValid() ? datum.year() : 0; }

QString MonatJahrText(const QDate& datum) {
    if (!datum.isValid()) return {};
    return QString::number(datum.month()) + u'.' + QString::number(datum.year());
}

QString MonatZweistellig(const QDate& datum) { return datum.isValid() ? zweistellig(datum.month()) : QString(); }
QString MonatText(const QDate& datum) { return datum.isValid() ? QString::number(datum.month()) : QString(); }

int TageImMonat(int monat, int jahr) {
    if (monat < 1 || monat > 12 || jahr < 1 || jahr > 9999) return 0;
    switch (monat) {
        case 2: return IstSchaltjahr(jahr) ? 29 : 28;
        case 4: case 6: case 9: case 11: return 30;
        default: return 31;
    }
}

std::optional<QString> TageImMonat(const QString& monat, const QString& jahr) {
    const auto m = leseZiffern(QStringView(monat).trimmed(), 1, 2);
    const auto j = leseZiffern(QStringView(jahr).trimmed(), 1, 4);
    if (!m || !j) return std::nullopt;
    const int tage = TageImMonat(*m, *j);
    if (tage == 0) return std::nullopt;
    return QString::number(tage);
}

bool IstJanuar2009(int jahr, int monat) { return jahr == 2009 && monat == 1; }

bool IstDatum(const QString& text) { return LeseDatumText(text).has_value(); }

QString DatumZuIsoText(const QString& datumText, Dialogs& dialogs) {
    return datumUmstellen(datumText, dialogs, QStringLiteral("-"),
                          QStringLiteral("Bitte in den Systemsteuerungen ändern"));
}

QString DatumZuKurzText(const QString& datumText, Dialogs& dialogs) {
    return datumUmstellen(datumText, dialogs, QString(),
                          QStringLiteral("Bitte das in den Systemsteuerungen prüfen"));
}

QString DatumOhnePunkte(const QString& datumText, Dialogs& dialogs) {
    QString ergebnis = datumText;
    ergebnis.remove(u'.');
    if (ergebnis.size() != 8)
        dialogs.error(QStringLiteral(
            "Fehler: Das Datumsformat ist nicht in der Form TT.MM.JJJJ in der Windows Systemsteuerung eingestellt"));
    return ergebnis;
}

QString DatumWertZuIsoText(const QDate& datum) {
    if (!datum.isValid() || datum.year() < 1) return {};
    return QStringLiteral("%1-%2-%3")
        .arg(datum.year(), 4, 10, QLatin1Char('0'))
        .arg(datum.month(), 2, 10, QLatin1Char('0'))
        .arg(datum.day(), 2, 10, QLatin1Char('0'));
}

QString ZiffernText(std::initializer_list<Ziffernteil> teile) {
    char text[64];
    int stelle = 0;
    for (const Ziffernteil& t : teile) {
        if (stelle + t.stellen + 1 > static_cast<int>(sizeof text)) break;
        for (int i = t.stellen - 1, wert = t.wert; i >= 0; --i, wert /= 10)
            text[stelle + i] = static_cast<char>('0' + wert % 10);
        stelle += t.stellen;
        if (t.danach) text[stelle++] = t.danach;
    }
    return QString::fromLatin1(text, stelle);
}

QString IsoDatum(const QDate& datum) {
    int jahr = 0, monat = 0, tag = 0;
    datum.getDate(&jahr, &monat, &tag);
    if (!datum.isValid() || jahr < 1 || jahr > 9999) return datum.toString(Qt::ISODate);
    return ZiffernText({{jahr, 4, '-'}, {monat, 2, '-'}, {tag, 2}});
}

QString PunktDatum(const QDate& datum) {
    int jahr = 0, monat = 0, tag = 0;
    datum.getDate(&jahr, &monat, &tag);
    if (!datum.isValid() || jahr < 1 || jahr > 9999) return datum.toString(QStringLiteral("dd.MM.yyyy"));
    return ZiffernText({{tag, 2, '.'}, {monat, 2, '.'}, {jahr, 4}});
}

std::optional<QString> ZeitZuKurzText(const QString& zeitText) {
    if (zeitText.size() == 8) {
        const QTime zeit = QTime::fromString(zeitText, QStringLiteral("HH:mm:ss"));
        if (zeit.isValid()) return zeitText.mid(0, 2) + zeitText.mid(3, 2) + zeitText.mid(6, 2);
    }
    if (LeseDatumText(zeitText)) return QStringLiteral("000000");
    return std::nullopt;
}

DatumZeitTexte JetztDatumZeitText(const QDateTime& jetzt) {
    const QDate d = jetzt.date();
    const QTime z = jetzt.time();
    return {QStringLiteral("%1%2%3").arg(d.year(), 4, 10, QLatin1Char('0')).arg(zweistellig(d.month()), zweistellig(d.day())),
            zweistellig(z.hour()) + zweistellig(z.minute()) + zweistellig(z.second())};
}

Regelalter Regelaltersgrenze(const QDate& geburt) {
    const int y = geburt.year();
    int monate = 0;
    if (y >= 1964)
        monate = 24;
    else if (y >= 1959)
        monate = 12 + 2 * (y - 1958);
    else if (y >= 1947)
        monate = y - 1946;
    Regelalter r{65 + monate / 12, monate % 12, {}};
    r.erreicht = geburt.addYears(r.jahre).addMonths(r.monate);
    return r;
}

bool HatRegelaltersgrenzeErreicht(const QDate& geburt, int jahr, int monat) {
    if (!geburt.isValid()) return false;
    const QDate monatsEnde = QDate(jahr, monat, 1).addMonths(1).addDays(-1);
    return Regelaltersgrenze(geburt).erreicht <= monatsEnde;
}

}  // namespace core
