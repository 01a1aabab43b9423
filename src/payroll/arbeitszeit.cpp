#include "payroll/arbeitszeit.h"

#include <QStringList>
#include <algorithm>

namespace payroll {

namespace {
// An untouched mask field holds blanks and the colon.
bool leer(const QString& zeit) {
    for (QChar c : zeit)
        if (c != QLatin1Char(' ') && c != QLatin1Char(':') && c != QLatin1Char('_')) return false;
    return true;
}
}  // namespace

std::optional<int> ZeitWert(const QString& zeit) {
    const QString t = zeit.trimmed();
    if (t == QLatin1String("24:00")) return kMinutenProTag;
    const qsizetype doppelpunkt = t.indexOf(QLatin1Char(':'));
    if (doppelpunkt < 1 || doppelpunkt > 2 || t.size() != doppelpunkt + 3) return std::nullopt;
    bool okH = false, okM = false;
    const int h = t.left(doppelpunkt).toInt(&okH);
    const int m = t.mid(doppelpunkt + 1).toInt(&okM);
    for (QChar c : t)
        if (c != QLatin1Char(':') && !c.isDigit()) return std::nullopt;
    if (!okH || !okM || h > 23 || m > 59) return std::nullopt;
    return h * 60 + m;
}

int ZeitDauer(const QString& von, const QString& bis) {
    const auto a = ZeitWert(von), b = ZeitWert(bis);
    if (!a || !b || *a == kMinutenProTag) return 0;
    return *b >= *a ? *b - *a : *b - *a + kMinutenProTag;
}

std::vector<Tagesabschnitt> Abschnitte(const QString& von, const QString& bis) {
    std::vector<Tagesabschnitt> teile;
    const auto a = ZeitWert(von), b = ZeitWert(bis);
    if (!a || !b || *a == kMinutenProTag || *a == *b) return teile;
    if (*b > *a) {
        teile.push_back({0, *a, *b});
    } else {
        teile.push_back({0, *a, kMinutenProTag});
        if (*b > 0) teile.push_back({1, 0, *b});
    }
    return teile;
}

std::optional<std::vector<std::pair<int, int>>> Fensterabschnitte(const QString& fensterVon,
                                                                  const QString& fensterBis) {
    const auto a = ZeitWert(fensterVon), b = ZeitWert(fensterBis);
    if (!a || !b) return std::nullopt;
    std::vector<std::pair<int, int>> teile;
    if (*b > *a) {
        teile.emplace_back(*a, *b);
    } else if (*b < *a) {
        if (*b > 0) teile.emplace_back(0, *b);
        if (*a < kMinutenProTag) teile.emplace_back(*a, kMinutenProTag);
    }
    return teile;
}

int MinutenImFenster(const std::vector<std::pair<int, int>>& fenster, int anfang, int ende) {
    int summe = 0;
    for (const auto& [a, b] : fenster) summe += std::max(0, std::min(b, ende) - std::max(a, anfang));
    return summe;
}

std::optional<int> UeberschneidungMinuten(const QString& fensterVon, const QString& fensterBis, const QString& von,
                                          const QString& bis) {
    const auto fenster = Fensterabschnitte(fensterVon, fensterBis);
    if (!fenster) return std::nullopt;
    int summe = 0;
    for (const Tagesabschnitt& t : Abschnitte(von, bis)) summe += MinutenImFenster(*fenster, t.anfang, t.ende);
    return summe;
}

QTime RundeAufViertelstunde(const QTime& zeit) {
    int h = zeit.hour(), m = zeit.minute();
    m = m % 15 < 8 ? 15 * (m / 15) : 15 * (m / 15) + 15;
    if (m == 60) {
        m = 0;
        if (++h > 23) h = 0;
    }
    return QTime(h, m, 0);
}

QString RundeZeitText(const QString& zeit) {
    QTime t = QTime::fromString(zeit.trimmed(), QStringLiteral("H:mm:ss"));
    if (!t.isValid()) t = QTime::fromString(zeit.trimmed(), QStringLiteral("H:mm"));
    if (!t.isValid()) return {};
    return RundeAufViertelstunde(t).toString(QStringLiteral("hh:mm:ss"));
}

QString WochentagText(const QDate& datum) {
    static const char* const namen[] = {"1-Montag",  "2-Dienstag", "3-Mittwoch", "4-Donnerstag",
                                        "5-Freitag", "6-Samstag",  "7-Sonntag"};
    if (!datum.isValid()) return {};
    return QString::fromLatin1(namen[datum.dayOfWeek() - 1]);
}

QString WochentagKurz(const QDate& datum) { return WochentagText(datum).mid(2, 2); }

int Tagesminuten(const Zeitpaare& paare) {
    int summe = 0;
    for (int i = 0; i < 4; ++i) summe += ZeitDauer(paare.von[i], paare.bis[i]);
    return summe;
}

QStringList UnlesbareZeiten(const Zeitpaare& paare) {
    QStringList falsch;
    for (int i = 0; i < 4; ++i) {
        const std::pair<const char*, const QString*> texte[] = {{"von", &paare.von[i]}, {"bis", &paare.bis[i]}};
        for (const auto& [name, text] : texte)
            if (!leer(*text) && !ZeitWert(*text))
                falsch << QStringLiteral("%1%2 '%3'").arg(QLatin1String(name)).arg(i + 1).arg(*text);
    }
    return falsch;
}

}  // namespace payroll
