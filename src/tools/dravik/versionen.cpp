#include "tools/dravik/versionen.h"

#include <QRegularExpression>

namespace tools::dravik {

namespace {

bool nurZiffern(const QString& s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// -1, 0, 1. Digit-only parts by value (any length), others as texts.
int vergleiche(const QString& a, const QString& b) {
    if (nurZiffern(a) && nurZiffern(b)) {
        auto ohneNullen = [](const QString& s) {
            qsizetype i = 0;
            while (i + 1 < s.size() && s.at(i) == QLatin1Char('0')) ++i;
            return s.mid(i);
        };
        const QString x = ohneNullen(a), y = ohneNullen(b);
        if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
        return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
    }
    const int c = a.compare(b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

QStringList SplitText(const QString& text, QChar delimiter) {
    QStringList teile = text.split(delimiter);
    if (text.isEmpty() || text.endsWith(delimiter)) teile.removeLast();
    return teile;
}

std::optional<bool> IstNeuereVersion(const QString& a, const QString& b) {
    const QStringList x = SplitText(a, QLatin1Char('.'));
    const QStringList y = SplitText(b, QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        if (i >= x.size() || i >= y.size()) return std::nullopt;
        const int c = vergleiche(x[i], y[i]);
        if (c != 0) return c > 0;
    }
    return false;
}

bool IstReinerDateiname(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QRegularExpression(QStringLiteral("[/\\\\:?#%]")));
}

Auswertung WerteListeAus(const QString& text, const QString& installiert) {
    Auswertung a;
    QStringList zeilen = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) zeilen.removeLast();
    if (text.isEmpty() || zeilen.isEmpty()) {
        a.fehler = QStringLiteral("Die Versionsliste ist leer.");
        return a;
    }
    const QString& letzte = zeilen.last();
    if (const qsizetype strich = letzte.indexOf(QLatin1Char('|')); strich >= 0) a.aktuelleVersion = letzte.left(strich);
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QString fehlerhaft = QStringLiteral("Die Versionsliste ist fehlerhaft (Zeile %1).").arg(i + 1);
        if (zeilen[i].isEmpty()) {
            a.fehler = fehlerhaft;
            return a;
        }
        const QStringList felder = SplitText(zeilen[i], QLatin1Char('|'));
        const auto neuer = IstNeuereVersion(felder.value(0), installiert);
        if (!neuer) {
            a.fehler = fehlerhaft;
            return a;
        }
        if (!*neuer) continue;
        if (felder.size() < 4) {
            a.fehler = fehlerhaft;
            return a;
        }
        Eintrag e{felder[0], SplitText(felder[1], QLatin1Char('#')), felder[2], felder[3]};
        a.anzeige << QStringLiteral("[ ") + e.version + QStringLiteral(" ]");
        for (const QString& notiz : e.notizen) a.anzeige << QStringLiteral(" - ") + notiz;
        a.anzeige << QString();
        a.neuere.push_back(std::move(e));
    }
    return a;
}

std::optional<std::size_t> WaehleEintrag(const std::vector<Eintrag>& neuere, const QString& installiert) {
    if (neuere.empty()) return std::nullopt;
    long long p = 0;
    for (std::size_t i = 0; i < neuere.size(); ++i) {
        if (neuere[i].schwelle == QLatin1String("ALL")) continue;
        const auto hoeher = IstNeuereVersion(neuere[i].schwelle, installiert);
        if (!hoeher) return std::nullopt;
        if (*hoeher) p = static_cast<long long>(i) - 1;
    }
    if (p < 0) return std::nullopt;
    return static_cast<std::size_t>(p);
}

StartAusgang Ausgang(const Auswertung& a, const QString& installiert) {
    if (a.neuere.empty()) return StartAusgang::KeinUpdate;
    if (installiert == a.aktuelleVersion) return StartAusgang::SchonAktuell;
    return StartAusgang::UpdateAnbieten;
}

QString OhneAnmeldedaten(const QString& status) {
    if (!status.contains(QLatin1Char('@'))) return status;
    return QStringLiteral("https://") + status.split(QLatin1Char('@')).value(1);
}

}  // namespace tools::dravik
