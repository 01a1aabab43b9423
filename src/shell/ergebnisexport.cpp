#include "shell/ergebnisexport.h"

#include "platform/backupzip.h"
#include "platform/report/values.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QXmlStreamWriter>
#include <QLocale>
#include <QSet>
#include <functional>
#include <numeric>
#include <optional>

#include "core/decimal.h"

namespace shell {

namespace {

// ---- values ----

struct Wert {
    enum class Typ { Null, Text, Ganzzahl, Zahl, Geld, Datum, DatumZeit, Wahrheit, Binaer };
    Typ typ = Typ::Null;
    QString text;
    qint64 ganz = 0;
    double zahl = 0;
    core::Decimal geld;
    QDate datum;
    QDateTime zeit;
    bool wahr = false;
    QByteArray binaer;
};

std::optional<QDateTime> datumAusText(const QString& text) {
    const QString t = text.trimmed();
    for (const char* form : {"yyyy-MM-dd", "dd.MM.yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(form));
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    for (const char* form : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                             "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(form));
        if (dt.isValid()) return dt;
    }
    return std::nullopt;
}

Wert alsGeld(const QVariant& v) {
    Wert w;
    std::optional<core::Decimal> d;
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            // The shortest text of the double: no rounding on the way. Infinity
            // gives no decimal and stays text.
            d = core::Decimal::parse(QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest).toStdString());
            break;
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::ULongLong: d = core::Decimal(v.toLongLong()); break;
        default: d = core::Decimal::parse(v.toString().trimmed().toStdString());
    }
    // Amounts show at least the cents; more places are kept, never rounded away.
    if (d && d->scale() < 2) d = d->setScale(2, core::RoundingMode::Unnecessary);
    if (!d) {
        w.typ = Wert::Typ::Text;
        w.text = v.toString();
        return w;
    }
    w.typ = Wert::Typ::Geld;
    w.geld = *d;
    return w;
}

Wert wertVon(const QVariant& v, SpaltenArt art) {
    Wert w;
    if (!v.isValid() || v.isNull()) return w;
    const int typ = v.typeId();
    if (typ == QMetaType::QByteArray) {
        w.typ = Wert::Typ::Binaer;
        w.binaer = v.toByteArray();
        return w;
    }
    if (typ == QMetaType::Bool) {
        w.typ = Wert::Typ::Wahrheit;
        w.wahr = v.toBool();
        return w;
    }
    if (typ == QMetaType::QDate) {
        w.typ = Wert::Typ::Datum;
        w.datum = v.toDate();
        return w;
    }
    if (typ == QMetaType::QDateTime) {
        w.typ = Wert::Typ::DatumZeit;
        w.zeit = v.toDateTime();
        return w;
    }
    if (typ == QMetaType::QTime) {
        w.typ = Wert::Typ::Text;
        w.text = v.toTime().toString(QStringLiteral("HH:mm:ss"));
        return w;
    }
    switch (art) {
        case SpaltenArt::Geld:
            if (typ != QMetaType::QString || !v.toString().trimmed().isEmpty()) return alsGeld(v);
            break;
        case SpaltenArt::Wahrheitswert:
            if (typ == QMetaType::LongLong || typ == QMetaType::Int) {
                w.typ = Wert::Typ::Wahrheit;
                w.wahr = v.toLongLong() != 0;
                return w;
            }
            if (typ == QMetaType::QString) {
                const QString t = v.toString().trimmed().toLower();
                if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("0") ||
                    t == QLatin1String("false")) {
                    w.typ = Wert::Typ::Wahrheit;
                    w.wahr = t == QLatin1String("1") || t == QLatin1String("true");
                    return w;
                }
            }
            break;
        case SpaltenArt::Datum:
        case SpaltenArt::DatumZeit:
            if (typ == QMetaType::QString) {
                if (auto dt = datumAusText(v.toString())) {
                    if (dt->time() == QTime(0, 0) && art == SpaltenArt::Datum) {
                        w.typ = Wert::Typ::Datum;
                        w.datum = dt->date();
                    } else {
                        w.typ = Wert::Typ::DatumZeit;
                        w.zeit = *dt;
                    }
                    return w;
                }
            }
            break;
        case SpaltenArt::Allgemein: break;
    }
    switch (typ) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::Short:
            w.typ = Wert::Typ::Ganzzahl;
            w.ganz = v.toLongLong();
            return w;
        case QMetaType::Double:
        case QMetaType::Float:
            // Infinity has no number literal in SQL or the sheets: it is written as text.
            if (!qIsFinite(v.toDouble())) {
                w.typ = Wert::Typ::Text;
                w.text = QString::number(v.toDouble());
                return w;
            }
            w.typ = Wert::Typ::Zahl;
            w.zahl = v.toDouble();
            return w;
        default:
            w.typ = Wert::Typ::Text;
            w.text = v.toString();
            return w;
    }
}

// "-1234567,5" → "-1.234.567,5", for doubles, which may lie beyond what a decimal holds
QString mitTausendern(const QString& zahl) {
    const int komma = zahl.indexOf(QLatin1Char(','));
    QString ganz = komma < 0 ? zahl : zahl.left(komma);
    const QString rest = komma < 0 ? QString() : zahl.mid(komma);
    const bool minus = ganz.startsWith(QLatin1Char('-'));
    if (minus) ganz.remove(0, 1);
    for (int i = ganz.size() - 3; i > 0; i -= 3) ganz.insert(i, QLatin1Char('.'));
    return (minus ? QStringLiteral("-") : QString()) + ganz + rest;
}

QString zahlPunkt(double d) { return QString::number(d, 'f', QLocale::FloatingPointShortest); }
QString zahlText(double d) { return mitTausendern(zahlPunkt(d).replace(QLatin1Char('.'), QLatin1Char(','))); }
QString geldPunkt(const core::Decimal& d) { return QString::fromStdString(d.toString('.')); }
// At its own scale, so no place is rounded away.
QString geldText(const core::Decimal& d) { return platform::report::formatDecimal(d, d.scale(), true) + QStringLiteral(" €"); }
QString datumText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
QString zeitText(const QDateTime& dt) {
    if (dt.time() == QTime(0, 0)) return datumText(dt.date());
    return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}
QString wahrText(bool b) { return b ? QStringLiteral("Wahr") : QStringLiteral("Falsch"); }

QString text(const Wert& w) {
    switch (w.typ) {
        case Wert::Typ::Null: return {};
        case Wert::Typ::Text: return w.text;
        case Wert::Typ::Ganzzahl: return QString::number(w.ganz);
        case Wert::Typ::Zahl: return zahlText(w.zahl);
        case Wert::Typ::Geld: return geldText(w.geld);
        case Wert::Typ::Datum: return datumText(w.datum);
        case Wert::Typ::DatumZeit: return zeitText(w.zeit);
        case Wert::Typ::Wahrheit: return wahrText(w.wahr);
        case Wert::Typ::Binaer: return QStringLiteral("0x") + QString::fromLatin1(w.binaer.toHex());
    }
    return {};
}

bool rechtsbuendig(const Wert& w) {
    return w.typ == Wert::Typ::Ganzzahl || w.typ == Wert::Typ::Zahl || w.typ == Wert::Typ::Geld;
}

// The rows as values, each row as long as the columns.
std::vector<std::vector<Wert>> werte(const ExportDaten& daten) {
    std::vector<std::vector<Wert>> ergebnis;
    ergebnis.reserve(daten.zeilen.size());
    for (const QVariantList& zeile : daten.zeilen) {
        std::vector<Wert> reihe;
        reihe.reserve(daten.spalten.size());
        for (size_t i = 0; i < daten.spalten.size(); ++i)
            reihe.push_back(wertVon(zeile.value(qsizetype(i)), daten.spalten[i].art));
        ergebnis.push_back(std::move(reihe));
    }
    return ergebnis;
}

// XML 1.0 cannot carry most control characters; they are dropped.
QString xmlText(QString s) {
    s.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
                                    c != QLatin1Char('\r'); });
    return s;
}

// ---- text and clipboard ----

// The text qualifier of the text export is a blank. It cannot escape
// anything, so a tab or line break inside a value would split the record: it
// becomes a blank.
constexpr QChar kTextBegrenzer = QLatin1Char(' ');

QString einzeilig(QString s) {
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar c : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')}) s.replace(c, QLatin1Char(' '));
    return s;
}

QString textFeld(const Wert& w) {
    if (w.typ == Wert::Typ::Text) return kTextBegrenzer + einzeilig(w.text) + kTextBegrenzer;
    return einzeilig(text(w));
}

QString textTabelle(const ExportDaten& daten) {
    QString out;
    QStringList kopf;
    for (const ExportSpalte& s : daten.spalten) kopf << kTextBegrenzer + einzeilig(s.name) + kTextBegrenzer;
    out += kopf.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (const auto& reihe : werte(daten)) {
        QStringList felder;
        for (const Wert& w : reihe) felder << textFeld(w);
        out += felder.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return out;
}

// ---- HTML ----

QString html(const ExportDaten& daten) {
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                  daten.ueberschrift.toHtmlEscaped() + QStringLiteral("</title>\n</head>\n<body>\n<h1>") +
                  daten.ueberschrift.toHtmlEscaped() +
                  QStringLiteral("</h1>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<thead>\n<tr>");
    for (const ExportSpalte& s : daten.spalten) out += QStringLiteral("<th>") + s.name.toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (const auto& reihe : werte(daten)) {
        out += QStringLiteral("<tr>");
        for (const Wert& w : reihe) {
            out += rechtsbuendig(w) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
            out += text(w).toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
            out += QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return out;
}

// ---- XML ----

QByteArray xml(const ExportDaten& daten) {
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("export"));
    x.writeAttribute(QStringLiteral("titel"), xmlText(daten.ueberschrift));
    x.writeStartElement(QStringLiteral("felder"));
    for (const ExportSpalte& s : daten.spalten) {
        x.writeEmptyElement(QStringLiteral("feld"));
        x.writeAttribute(QStringLiteral("name"), xmlText(s.name));
    }
    x.writeEndElement();
    for (const auto& reihe : werte(daten)) {
        x.writeStartElement(QStringLiteral("datensatz"));
        for (size_t i = 0; i < reihe.size(); ++i) {
            if (reihe[i].typ == Wert::Typ::Null) {
                x.writeEmptyElement(QStringLiteral("wert"));
                x.writeAttribute(QStringLiteral("feld"), xmlText(daten.spalten[i].name));
                x.writeAttribute(QStringLiteral("null"), QStringLiteral("ja"));
                continue;
            }
            x.writeStartElement(QStringLiteral("wert"));
            x.writeAttribute(QStringLiteral("feld"), xmlText(daten.spalten[i].name));
            x.writeCharacters(xmlText(text(reihe[i])));
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

// ---- SQL ----

QString sqlName(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}
QString sqlText(const QString& s) {
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QString sqlWert(const Wert& w) {
    switch (w.typ) {
        case Wert::Typ::Null: return QStringLiteral("NULL");
        case Wert::Typ::Ganzzahl: return QString::number(w.ganz);
        case Wert::Typ::Zahl: return zahlPunkt(w.zahl);
        case Wert::Typ::Geld: return geldPunkt(w.geld);
        case Wert::Typ::Binaer: return QStringLiteral("X'") + QString::fromLatin1(w.binaer.toHex()) + QLatin1Char('\'');
        default: return sqlText(text(w));
    }
}

QString sql(const ExportDaten& daten, const QString& datei) {
    QString tabelle = QFileInfo(datei).completeBaseName();
    if (tabelle.isEmpty()) tabelle = QStringLiteral("export");
    QStringList namen;
    for (const ExportSpalte& s : daten.spalten) namen << sqlName(s.name);
    const QString anfang =
        QStringLiteral("INSERT INTO ") + sqlName(tabelle) + QStringLiteral(" (") + namen.join(QStringLiteral(", ")) +
        QStringLiteral(") VALUES (");
    QString out;
    for (const auto& reihe : werte(daten)) {
        QStringList felder;
        for (const Wert& w : reihe) felder << sqlWert(w);
        out += anfang + felder.join(QStringLiteral(", ")) + QStringLiteral(");\n");
    }
    out += QStringLiteral("COMMIT;\n");
    return out;
}

// ---- RTF ----

QString rtfText(const QString& s) {
    QString out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\line ");
        else if (c == QLatin1Char('\r'))
            continue;
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\tab ");
        else if (u < 0x20)
            continue;
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(u));  // RTF takes signed 16-bit code units
    }
    return out;
}

QString rtf(const ExportDaten& daten) {
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\n\\f0\\fs20\n");
    out += QStringLiteral("{\\b\\fs28 ") + rtfText(daten.ueberschrift) + QStringLiteral("}\\par\\par\n");
    const int breite = daten.spalten.empty() ? 0 : qMax(900, 13000 / int(daten.spalten.size()));
    auto zeile = [&](const QStringList& felder, const std::vector<bool>& rechts, bool fett) {
        out += QStringLiteral("\\trowd\\trgaph70");
        for (int i = 0; i < felder.size(); ++i)
            out += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg((i + 1) * breite);
        out += QLatin1Char('\n');
        for (int i = 0; i < felder.size(); ++i) {
            out += QStringLiteral("\\pard\\intbl") + (rechts[size_t(i)] ? QStringLiteral("\\qr ") : QStringLiteral("\\ql "));
            out += fett ? QStringLiteral("{\\b ") + rtfText(felder[i]) + QStringLiteral("}") : rtfText(felder[i]);
            out += QStringLiteral("\\cell\n");
        }
        out += QStringLiteral("\\row\n");
    };
    QStringList kopf;
    for (const ExportSpalte& s : daten.spalten) kopf << s.name;
    zeile(kopf, std::vector<bool>(daten.spalten.size(), false), true);
    for (const auto& reihe : werte(daten)) {
        QStringList felder;
        std::vector<bool> rechts;
        for (const Wert& w : reihe) {
            felder << text(w);
            rechts.push_back(rechtsbuendig(w));
        }
        zeile(felder, rechts, false);
    }
    out += QStringLiteral("\\pard\\par\n}\n");
    return out;
}

// ---- SYLK ----

// Inside a SYLK text a semicolon is doubled; line breaks would end the record.
QString sylkText(const QString& s) { return einzeilig(s).replace(QLatin1Char(';'), QLatin1String(";;")); }

QString sylk(const ExportDaten& daten) {
    QString out = QStringLiteral("ID;PZIDO\r\n");
    out += QStringLiteral("B;Y%1;X%2\r\n").arg(daten.zeilen.size() + 1).arg(daten.spalten.size());
    auto zelle = [&](size_t y, size_t x, const QString& k) {
        out += QStringLiteral("C;Y%1;X%2;K%3\r\n").arg(y).arg(x).arg(k);
    };
    for (size_t i = 0; i < daten.spalten.size(); ++i)
        zelle(1, i + 1, QLatin1Char('"') + sylkText(daten.spalten[i].name) + QLatin1Char('"'));
    size_t y = 2;
    for (const auto& reihe : werte(daten)) {
        for (size_t i = 0; i < reihe.size(); ++i) {
            const Wert& w = reihe[i];
            switch (w.typ) {
                case Wert::Typ::Null: break;
                case Wert::Typ::Ganzzahl: zelle(y, i + 1, QString::number(w.ganz)); break;
                case Wert::Typ::Zahl: zelle(y, i + 1, zahlPunkt(w.zahl)); break;
                case Wert::Typ::Geld: zelle(y, i + 1, geldPunkt(w.geld)); break;
                default: zelle(y, i + 1, QLatin1Char('"') + sylkText(text(w)) + QLatin1Char('"'));
            }
        }
        ++y;
    }
    out += QStringLiteral("E\r\n");
    return out;
}

// ---- DIF ----

QString difText(const QString& s) {
    return QLatin1Char('"') + einzeilig(s).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString dif(const ExportDaten& daten) {
    QString out;
    auto kopf = [&](const char* name, qsizetype zahl, const QString& text) {
        out += QString::fromLatin1(name) + QStringLiteral("\r\n0,%1\r\n").arg(zahl) + text + QStringLiteral("\r\n");
    };
    kopf("TABLE", 1, difText(daten.ueberschrift));
    kopf("VECTORS", qsizetype(daten.spalten.size()), QStringLiteral("\"\""));
    kopf("TUPLES", qsizetype(daten.zeilen.size() + 1), QStringLiteral("\"\""));
    kopf("DATA", 0, QStringLiteral("\"\""));
    auto anfang = [&] { out += QStringLiteral("-1,0\r\nBOT\r\n"); };
    auto textZelle = [&](const QString& s) { out += QStringLiteral("1,0\r\n") + difText(s) + QStringLiteral("\r\n"); };
    auto zahlZelle = [&](const QString& z) { out += QStringLiteral("0,") + z + QStringLiteral("\r\nV\r\n"); };
    anfang();
    for (const ExportSpalte& s : daten.spalten) textZelle(s.name);
    for (const auto& reihe : werte(daten)) {
        anfang();
        for (const Wert& w : reihe) {
            switch (w.typ) {
                case Wert::Typ::Ganzzahl: zahlZelle(QString::number(w.ganz)); break;
                case Wert::Typ::Zahl: zahlZelle(zahlPunkt(w.zahl)); break;
                case Wert::Typ::Geld: zahlZelle(geldPunkt(w.geld)); break;
                default: textZelle(text(w));
            }
        }
    }
    out += QStringLiteral("-1,0\r\nEOD\r\n");
    return out;
}

// ---- LDIF (RFC 2849) ----

QString ldifAttribut(const QString& name) {
    QString a;
    for (QChar c : name)
        a += (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('-'))) ? c : QLatin1Char('-');
    if (a.isEmpty() || !a.at(0).isLetter()) a.prepend(QLatin1Char('a'));
    return a;
}

// A SAFE-STRING is written as it is; anything else base64 of its UTF-8.
QString ldifZeile(const QString& attribut, const QString& wert) {
    bool sicher = true;
    for (int i = 0; i < wert.size() && sicher; ++i) {
        const ushort u = wert.at(i).unicode();
        if (u == 0 || u == '\n' || u == '\r' || u >= 0x80) sicher = false;
        if (i == 0 && (u == ' ' || u == ':' || u == '<')) sicher = false;
    }
    if (!wert.isEmpty() && wert.endsWith(QLatin1Char(' '))) sicher = false;
    if (sicher) return attribut + QStringLiteral(": ") + wert + QLatin1Char('\n');
    return attribut + QStringLiteral(":: ") + QString::fromLatin1(wert.toUtf8().toBase64()) + QLatin1Char('\n');
}

QString ldif(const ExportDaten& daten) {
    QString out = QStringLiteral("version: 1\n");
    QStringList attribute;
    for (const ExportSpalte& s : daten.spalten) attribute << ldifAttribut(s.name);
    int nr = 0;
    for (const auto& reihe : werte(daten)) {
        out += QLatin1Char('\n');
        out += ldifZeile(QStringLiteral("dn"), QStringLiteral("cn=Datensatz %1,o=%2").arg(++nr).arg(daten.ueberschrift));
        for (size_t i = 0; i < reihe.size(); ++i)
            if (reihe[i].typ != Wert::Typ::Null) out += ldifZeile(attribute[qsizetype(i)], text(reihe[i]));
    }
    return out;
}

// ---- ZIP containers ----

struct ZipTeil {
    QString name;
    QByteArray inhalt;
    bool gespeichert = false;  // stored, not deflated
};

platform::Result schreibeZip(const QString& datei, const std::vector<ZipTeil>& teile) {
    const auto fehler = [&](const QString& grund) {
        return platform::Result::failure(
            QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(datei, grund));
    };
    QString grund;
    const auto zip = platform::ZipWriter::create(datei, &grund);
    if (!zip) return fehler(grund);
    for (const ZipTeil& t : teile)
        if (platform::Result r = zip->addData(t.inhalt, t.name, t.gespeichert); !r.ok()) return fehler(r.error);
    if (platform::Result r = zip->close(); !r.ok()) return fehler(r.error);
    return platform::Result::success();
}

// "A", "B", … "Z", "AA", …
QString spaltenBuchstabe(size_t i) {
    QString s;
    for (size_t n = i + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar(char('A' + (n - 1) % 26)));
    return s;
}

// Excel's day numbers count from 30.12.1899.
double excelTag(const QDateTime& dt) {
    return double(QDate(1899, 12, 30).daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// A sheet name: at most 31 characters, none of []:*?/\ .
QString blattName(const QString& titel) {
    QString n = titel;
    n.replace(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")), QStringLiteral(" "));
    n = n.left(31).trimmed();
    return n.isEmpty() ? QStringLiteral("Daten Export") : n;
}

std::vector<ZipTeil> xlsx(const ExportDaten& daten) {
    const QString main = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    const QString pkgRel = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
    std::vector<ZipTeil> teile;
    auto teil = [&](const QString& name, const std::function<void(QXmlStreamWriter&)>& inhalt) {
        QByteArray b;
        QXmlStreamWriter x(&b);
        x.writeStartDocument(QStringLiteral("1.0"), true);
        inhalt(x);
        x.writeEndDocument();
        teile.push_back({name, b});
    };
    teil(QStringLiteral("[Content_Types].xml"), [](QXmlStreamWriter& x) {
        x.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
        x.writeStartElement(QStringLiteral("Types"));
        auto def = [&](const char* ext, const char* typ) {
            x.writeEmptyElement(QStringLiteral("Default"));
            x.writeAttribute(QStringLiteral("Extension"), QLatin1String(ext));
            x.writeAttribute(QStringLiteral("ContentType"), QLatin1String(typ));
        };
        auto ueber = [&](const char* teilName, const char* typ) {
            x.writeEmptyElement(QStringLiteral("Override"));
            x.writeAttribute(QStringLiteral("PartName"), QLatin1String(teilName));
            x.writeAttribute(QStringLiteral("ContentType"), QLatin1String(typ));
        };
        def("rels", "application/vnd.openxmlformats-package.relationships+xml");
        def("xml", "application/xml");
        ueber("/xl/workbook.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
        ueber("/xl/worksheets/sheet1.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
        ueber("/xl/styles.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
        x.writeEndElement();
    });
    auto beziehung = [&](QXmlStreamWriter& x, const char* id, const QString& typ, const char* ziel) {
        x.writeEmptyElement(QStringLiteral("Relationship"));
        x.writeAttribute(QStringLiteral("Id"), QLatin1String(id));
        x.writeAttribute(QStringLiteral("Type"), typ);
        x.writeAttribute(QStringLiteral("Target"), QLatin1String(ziel));
    };
    teil(QStringLiteral("_rels/.rels"), [&](QXmlStreamWriter& x) {
        x.writeDefaultNamespace(pkgRel);
        x.writeStartElement(QStringLiteral("Relationships"));
        beziehung(x, "rId1", rel + QStringLiteral("/officeDocument"), "xl/workbook.xml");
        x.writeEndElement();
    });
    teil(QStringLiteral("xl/_rels/workbook.xml.rels"), [&](QXmlStreamWriter& x) {
        x.writeDefaultNamespace(pkgRel);
        x.writeStartElement(QStringLiteral("Relationships"));
        beziehung(x, "rId1", rel + QStringLiteral("/worksheet"), "worksheets/sheet1.xml");
        beziehung(x, "rId2", rel + QStringLiteral("/styles"), "styles.xml");
        x.writeEndElement();
    });
    teil(QStringLiteral("xl/workbook.xml"), [&](QXmlStreamWriter& x) {
        x.writeDefaultNamespace(main);
        x.writeNamespace(rel, QStringLiteral("r"));
        x.writeStartElement(QStringLiteral("workbook"));
        x.writeStartElement(QStringLiteral("sheets"));
        x.writeEmptyElement(QStringLiteral("sheet"));
        x.writeAttribute(QStringLiteral("name"), xmlText(blattName(daten.ueberschrift)));
        x.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
        x.writeAttribute(rel, QStringLiteral("id"), QStringLiteral("rId1"));
        x.writeEndElement();
        x.writeEndElement();
    });
    // Cell styles: 0 plain, 1 date, 2 date and time, 3 amount in euros, 4 bold header.
    teil(QStringLiteral("xl/styles.xml"), [&](QXmlStreamWriter& x) {
        x.writeDefaultNamespace(main);
        x.writeStartElement(QStringLiteral("styleSheet"));
        x.writeStartElement(QStringLiteral("numFmts"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("3"));
        const std::pair<const char*, QString> formate[] = {{"164", QStringLiteral("dd.mm.yyyy")},
                                                           {"165", QStringLiteral("dd.mm.yyyy hh:mm:ss")},
                                                           {"166", QStringLiteral("#,##0.00\\ \"€\"")}};
        for (const auto& [id, code] : formate) {
            x.writeEmptyElement(QStringLiteral("numFmt"));
            x.writeAttribute(QStringLiteral("numFmtId"), QLatin1String(id));
            x.writeAttribute(QStringLiteral("formatCode"), code);
        }
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("fonts"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        for (bool fett : {false, true}) {
            x.writeStartElement(QStringLiteral("font"));
            if (fett) x.writeEmptyElement(QStringLiteral("b"));
            x.writeEmptyElement(QStringLiteral("sz"));
            x.writeAttribute(QStringLiteral("val"), QStringLiteral("11"));
            x.writeEmptyElement(QStringLiteral("name"));
            x.writeAttribute(QStringLiteral("val"), QStringLiteral("Calibri"));
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("fills"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        for (const char* muster : {"none", "gray125"}) {
            x.writeStartElement(QStringLiteral("fill"));
            x.writeEmptyElement(QStringLiteral("patternFill"));
            x.writeAttribute(QStringLiteral("patternType"), QLatin1String(muster));
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("borders"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        x.writeStartElement(QStringLiteral("border"));
        for (const char* seite : {"left", "right", "top", "bottom", "diagonal"}) x.writeEmptyElement(QLatin1String(seite));
        x.writeEndElement();
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("cellStyleXfs"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        x.writeEmptyElement(QStringLiteral("xf"));
        x.writeAttribute(QStringLiteral("numFmtId"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("fontId"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("cellXfs"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("5"));
        const std::pair<const char*, const char*> xfs[] = {{"0", "0"}, {"164", "0"}, {"165", "0"}, {"166", "0"}, {"0", "1"}};
        for (const auto& [fmt, font] : xfs) {
            x.writeEmptyElement(QStringLiteral("xf"));
            x.writeAttribute(QStringLiteral("numFmtId"), QLatin1String(fmt));
            x.writeAttribute(QStringLiteral("fontId"), QLatin1String(font));
            x.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
            x.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
            x.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
            if (QLatin1String(fmt) != QLatin1String("0")) x.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
            if (QLatin1String(font) != QLatin1String("0")) x.writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
        }
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("cellStyles"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        x.writeEmptyElement(QStringLiteral("cellStyle"));
        x.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
        x.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
        x.writeEndElement();
        x.writeEndElement();
    });
    teil(QStringLiteral("xl/worksheets/sheet1.xml"), [&](QXmlStreamWriter& x) {
        x.writeDefaultNamespace(main);
        x.writeStartElement(QStringLiteral("worksheet"));
        x.writeStartElement(QStringLiteral("sheetData"));
        size_t y = 1;
        auto zelle = [&](size_t spalte, const char* typ, const char* stil) {
            x.writeStartElement(QStringLiteral("c"));
            x.writeAttribute(QStringLiteral("r"), spaltenBuchstabe(spalte) + QString::number(y));
            if (typ) x.writeAttribute(QStringLiteral("t"), QLatin1String(typ));
            if (stil) x.writeAttribute(QStringLiteral("s"), QLatin1String(stil));
        };
        auto textZelle = [&](size_t spalte, const QString& s, const char* stil) {
            zelle(spalte, "inlineStr", stil);
            x.writeStartElement(QStringLiteral("is"));
            x.writeStartElement(QStringLiteral("t"));
            x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            x.writeCharacters(xmlText(s).left(32767));  // Excel's limit of a cell
            x.writeEndElement();
            x.writeEndElement();
            x.writeEndElement();
        };
        auto wertZelle = [&](size_t spalte, const char* typ, const char* stil, const QString& v) {
            zelle(spalte, typ, stil);
            x.writeTextElement(QStringLiteral("v"), v);
            x.writeEndElement();
        };
        x.writeStartElement(QStringLiteral("row"));
        x.writeAttribute(QStringLiteral("r"), QString::number(y));
        for (size_t i = 0; i < daten.spalten.size(); ++i) textZelle(i, daten.spalten[i].name, "4");
        x.writeEndElement();
        for (const auto& reihe : werte(daten)) {
            ++y;
            x.writeStartElement(QStringLiteral("row"));
            x.writeAttribute(QStringLiteral("r"), QString::number(y));
            for (size_t i = 0; i < reihe.size(); ++i) {
                const Wert& w = reihe[i];
                switch (w.typ) {
                    case Wert::Typ::Null: break;
                    case Wert::Typ::Ganzzahl: wertZelle(i, nullptr, nullptr, QString::number(w.ganz)); break;
                    case Wert::Typ::Zahl: wertZelle(i, nullptr, nullptr, zahlPunkt(w.zahl)); break;
                    case Wert::Typ::Geld: wertZelle(i, nullptr, "3", geldPunkt(w.geld)); break;
                    case Wert::Typ::Datum:
                        wertZelle(i, nullptr, "1", QString::number(QDate(1899, 12, 30).daysTo(w.datum)));
                        break;
                    case Wert::Typ::DatumZeit:
                        wertZelle(i, nullptr, w.zeit.time() == QTime(0, 0) ? "1" : "2",
                                  QString::number(excelTag(w.zeit), 'f', QLocale::FloatingPointShortest));
                        break;
                    case Wert::Typ::Wahrheit: wertZelle(i, "b", nullptr, w.wahr ? QStringLiteral("1") : QStringLiteral("0")); break;
                    default: textZelle(i, text(w), nullptr);
                }
            }
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeEndElement();
    });
    return teile;
}

std::vector<ZipTeil> ods(const ExportDaten& daten) {
    const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    const QString number = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
    const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    const QString manifestNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
    std::vector<ZipTeil> teile;
    teile.push_back({QStringLiteral("mimetype"), QByteArray("application/vnd.oasis.opendocument.spreadsheet"), true});

    QByteArray manifest;
    {
        QXmlStreamWriter x(&manifest);
        x.writeStartDocument();
        x.writeNamespace(manifestNs, QStringLiteral("manifest"));
        x.writeStartElement(manifestNs, QStringLiteral("manifest"));
        x.writeAttribute(manifestNs, QStringLiteral("version"), QStringLiteral("1.2"));
        x.writeEmptyElement(manifestNs, QStringLiteral("file-entry"));
        x.writeAttribute(manifestNs, QStringLiteral("full-path"), QStringLiteral("/"));
        x.writeAttribute(manifestNs, QStringLiteral("version"), QStringLiteral("1.2"));
        x.writeAttribute(manifestNs, QStringLiteral("media-type"), QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"));
        x.writeEmptyElement(manifestNs, QStringLiteral("file-entry"));
        x.writeAttribute(manifestNs, QStringLiteral("full-path"), QStringLiteral("content.xml"));
        x.writeAttribute(manifestNs, QStringLiteral("media-type"), QStringLiteral("text/xml"));
        x.writeEndElement();
        x.writeEndDocument();
    }
    QByteArray inhalt;
    {
        QXmlStreamWriter x(&inhalt);
        x.writeStartDocument();
        x.writeNamespace(office, QStringLiteral("office"));
        x.writeNamespace(style, QStringLiteral("style"));
        x.writeNamespace(textNs, QStringLiteral("text"));
        x.writeNamespace(table, QStringLiteral("table"));
        x.writeNamespace(number, QStringLiteral("number"));
        x.writeNamespace(fo, QStringLiteral("fo"));
        x.writeStartElement(office, QStringLiteral("document-content"));
        x.writeAttribute(office, QStringLiteral("version"), QStringLiteral("1.2"));
        x.writeStartElement(office, QStringLiteral("automatic-styles"));
        auto zahlTeil = [&](const char* name) {
            x.writeEmptyElement(number, QLatin1String(name));
            x.writeAttribute(number, QStringLiteral("style"), QStringLiteral("long"));
        };
        auto textTeil = [&](const QString& t) { x.writeTextElement(number, QStringLiteral("text"), t); };
        // N1 date, N2 date and time, N3 euros.
        for (bool mitZeit : {false, true}) {
            x.writeStartElement(number, QStringLiteral("date-style"));
            x.writeAttribute(style, QStringLiteral("name"), mitZeit ? QStringLiteral("N2") : QStringLiteral("N1"));
            zahlTeil("day");
            textTeil(QStringLiteral("."));
            zahlTeil("month");
            textTeil(QStringLiteral("."));
            zahlTeil("year");
            if (mitZeit) {
                textTeil(QStringLiteral(" "));
                zahlTeil("hours");
                textTeil(QStringLiteral(":"));
                zahlTeil("minutes");
                textTeil(QStringLiteral(":"));
                zahlTeil("seconds");
            }
            x.writeEndElement();
        }
        x.writeStartElement(number, QStringLiteral("currency-style"));
        x.writeAttribute(style, QStringLiteral("name"), QStringLiteral("N3"));
        x.writeEmptyElement(number, QStringLiteral("number"));
        x.writeAttribute(number, QStringLiteral("decimal-places"), QStringLiteral("2"));
        x.writeAttribute(number, QStringLiteral("min-integer-digits"), QStringLiteral("1"));
        x.writeAttribute(number, QStringLiteral("grouping"), QStringLiteral("true"));
        textTeil(QStringLiteral(" "));
        x.writeTextElement(number, QStringLiteral("currency-symbol"), QStringLiteral("€"));
        x.writeEndElement();
        for (const char* n : {"1", "2", "3"}) {
            x.writeEmptyElement(style, QStringLiteral("style"));
            x.writeAttribute(style, QStringLiteral("name"), QStringLiteral("ce") + QLatin1String(n));
            x.writeAttribute(style, QStringLiteral("family"), QStringLiteral("table-cell"));
            x.writeAttribute(style, QStringLiteral("data-style-name"), QStringLiteral("N") + QLatin1String(n));
        }
        x.writeEndElement();  // automatic-styles
        x.writeStartElement(office, QStringLiteral("body"));
        x.writeStartElement(office, QStringLiteral("spreadsheet"));
        x.writeStartElement(table, QStringLiteral("table"));
        x.writeAttribute(table, QStringLiteral("name"), xmlText(blattName(daten.ueberschrift)));
        auto zelle = [&](const char* typ, const char* stil) {
            x.writeStartElement(table, QStringLiteral("table-cell"));
            x.writeAttribute(office, QStringLiteral("value-type"), QLatin1String(typ));
            if (stil) x.writeAttribute(table, QStringLiteral("style-name"), QLatin1String(stil));
        };
        auto absatz = [&](const QString& t) {
            x.writeTextElement(textNs, QStringLiteral("p"), xmlText(t));
            x.writeEndElement();
        };
        x.writeStartElement(table, QStringLiteral("table-row"));
        for (const ExportSpalte& s : daten.spalten) {
            zelle("string", nullptr);
            absatz(s.name);
        }
        x.writeEndElement();
        for (const auto& reihe : werte(daten)) {
            x.writeStartElement(table, QStringLiteral("table-row"));
            for (const Wert& w : reihe) {
                switch (w.typ) {
                    case Wert::Typ::Null: x.writeEmptyElement(table, QStringLiteral("table-cell")); continue;
                    case Wert::Typ::Ganzzahl:
                    case Wert::Typ::Zahl:
                        zelle("float", nullptr);
                        x.writeAttribute(office, QStringLiteral("value"),
                                         w.typ == Wert::Typ::Zahl ? zahlPunkt(w.zahl) : QString::number(w.ganz));
                        break;
                    case Wert::Typ::Geld:
                        zelle("currency", "ce3");
                        x.writeAttribute(office, QStringLiteral("currency"), QStringLiteral("EUR"));
                        x.writeAttribute(office, QStringLiteral("value"), geldPunkt(w.geld));
                        break;
                    case Wert::Typ::Datum:
                        zelle("date", "ce1");
                        x.writeAttribute(office, QStringLiteral("date-value"), w.datum.toString(Qt::ISODate));
                        break;
                    case Wert::Typ::DatumZeit:
                        zelle("date", w.zeit.time() == QTime(0, 0) ? "ce1" : "ce2");
                        x.writeAttribute(office, QStringLiteral("date-value"),
                                         w.zeit.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
                        break;
                    case Wert::Typ::Wahrheit:
                        zelle("boolean", nullptr);
                        x.writeAttribute(office, QStringLiteral("boolean-value"),
                                         w.wahr ? QStringLiteral("true") : QStringLiteral("false"));
                        break;
                    default: zelle("string", nullptr);
                }
                absatz(text(w));
            }
            x.writeEndElement();
        }
        x.writeEndElement();  // table
        x.writeEndElement();  // spreadsheet
        x.writeEndElement();  // body
        x.writeEndElement();  // document-content
        x.writeEndDocument();
    }
    teile.push_back({QStringLiteral("META-INF/manifest.xml"), manifest});
    teile.push_back({QStringLiteral("content.xml"), inhalt});
    return teile;
}

// ---- PDF ----

std::optional<QByteArray> pdf(const ExportDaten& daten) {
    QByteArray bytes;
    QBuffer puffer(&bytes);
    if (!puffer.open(QIODevice::WriteOnly)) return std::nullopt;
    {
        QPdfWriter schreiber(&puffer);
        schreiber.setTitle(daten.ueberschrift);
        schreiber.setCreator(QStringLiteral("zido"));
        schreiber.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15),
                                            QPageLayout::Millimeter));
        QTextDocument dokument;
        dokument.setDefaultStyleSheet(QStringLiteral("td, th { font-size: 8pt; } h1 { font-size: 12pt; }"));
        dokument.setHtml(html(daten));
        dokument.print(&schreiber);
    }
    puffer.close();
    if (!bytes.startsWith("%PDF")) return std::nullopt;
    return bytes;
}

// ---- dBase III ----

// A dBase III table: field names of at most 10 ASCII characters, character
// fields of at most 254 bytes (longer texts are cut at a character boundary),
// numbers as N with the decimals the column needs, dates as D, booleans as L,
// texts in UTF-8 (dBase III has no code page mark for it).
std::optional<QByteArray> dbf(const ExportDaten& daten) {
    const auto reihen = werte(daten);
    struct Feld {
        QByteArray name;
        char typ = 'C';
        int laenge = 1;
        int dezimalen = 0;
    };
    std::vector<Feld> felder;
    QSet<QByteArray> vergeben;
    for (size_t i = 0; i < daten.spalten.size(); ++i) {
        QByteArray basis;
        for (QChar c : daten.spalten[i].name)
            basis += (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('_'))) ? char(c.toUpper().unicode()) : '_';
        if (basis.isEmpty()) basis = "FELD";
        basis = basis.left(10);
        QByteArray name = basis;
        for (int n = 2; vergeben.contains(name); ++n) {
            const QByteArray zusatz = QByteArray::number(n);
            name = basis.left(10 - zusatz.size()) + zusatz;
        }
        vergeben.insert(name);
        // The type fits every value of the column; mixed columns become text.
        bool alleZahl = true, alleDatum = true, alleWahr = true, irgendeiner = false;
        int vorKomma = 1, dez = 0;
        for (const auto& reihe : reihen) {
            const Wert& w = reihe[i];
            if (w.typ == Wert::Typ::Null) continue;
            irgendeiner = true;
            alleDatum = alleDatum && w.typ == Wert::Typ::Datum;
            alleWahr = alleWahr && w.typ == Wert::Typ::Wahrheit;
            const bool zahl = w.typ == Wert::Typ::Ganzzahl || w.typ == Wert::Typ::Zahl || w.typ == Wert::Typ::Geld;
            alleZahl = alleZahl && zahl;
            if (zahl) {
                const QString t = w.typ == Wert::Typ::Ganzzahl ? QString::number(w.ganz)
                                  : w.typ == Wert::Typ::Zahl   ? zahlPunkt(w.zahl)
                                                               : geldPunkt(w.geld);
                const int punkt = t.indexOf(QLatin1Char('.'));
                vorKomma = qMax(vorKomma, int(punkt < 0 ? t.size() : punkt));
                if (punkt >= 0) dez = qMax(dez, int(t.size() - punkt - 1));
            }
        }
        Feld f{name};
        if (irgendeiner && alleDatum) {
            f.typ = 'D';
            f.laenge = 8;
        } else if (irgendeiner && alleWahr) {
            f.typ = 'L';
            f.laenge = 1;
        } else if (irgendeiner && alleZahl && vorKomma + (dez ? dez + 1 : 0) <= 19) {
            f.typ = 'N';
            f.dezimalen = qMin(dez, 15);
            f.laenge = vorKomma + (f.dezimalen ? f.dezimalen + 1 : 0);
        } else {
            f.typ = 'C';
            int laenge = 1;
            for (const auto& reihe : reihen) laenge = qMax(laenge, int(text(reihe[i]).toUtf8().size()));
            f.laenge = qMin(laenge, 254);
        }
        felder.push_back(f);
    }
    const int satzLaenge = 1 + std::accumulate(felder.begin(), felder.end(), 0, [](int s, const Feld& f) { return s + f.laenge; });
    const int kopfLaenge = 32 + 32 * int(felder.size()) + 1;
    if (felder.size() > 128 || satzLaenge > 65535) return std::nullopt;

    QByteArray out;
    auto u16 = [&](int v) { out += char(v & 0xff), out += char((v >> 8) & 0xff); };
    auto u32 = [&](quint32 v) {
        for (int s = 0; s < 32; s += 8) out += char((v >> s) & 0xff);
    };
    const QDate heute = QDate::currentDate();
    out += char(0x03);
    out += char(heute.year() - 1900);
    out += char(heute.month());
    out += char(heute.day());
    u32(quint32(reihen.size()));
    u16(kopfLaenge);
    u16(satzLaenge);
    out += QByteArray(20, '\0');
    for (const Feld& f : felder) {
        out += f.name + QByteArray(11 - f.name.size(), '\0');
        out += f.typ;
        out += QByteArray(4, '\0');
        out += char(f.laenge);
        out += char(f.dezimalen);
        out += QByteArray(14, '\0');
    }
    out += char(0x0D);
    for (const auto& reihe : reihen) {
        out += ' ';
        for (size_t i = 0; i < felder.size(); ++i) {
            const Feld& f = felder[i];
            const Wert& w = reihe[i];
            QByteArray feld;
            if (w.typ != Wert::Typ::Null) {
                switch (f.typ) {
                    case 'D': feld = w.datum.toString(QStringLiteral("yyyyMMdd")).toLatin1(); break;
                    case 'L': feld = w.wahr ? "T" : "F"; break;
                    case 'N': {
                        const core::Decimal d = w.typ == Wert::Typ::Ganzzahl ? core::Decimal(w.ganz)
                                                : w.typ == Wert::Typ::Geld
                                                    ? w.geld
                                                    : core::Decimal::parse(zahlPunkt(w.zahl).toStdString())
                                                          .value_or(core::Decimal());
                        feld = QByteArray::fromStdString(d.setScale(f.dezimalen, core::RoundingMode::HalfUp).toString('.'));
                        feld = QByteArray(qMax(0, f.laenge - int(feld.size())), ' ') + feld;
                        break;
                    }
                    default: {
                        QString t = text(w);
                        QByteArray b = t.toUtf8();
                        while (b.size() > f.laenge) {
                            t.chop(1);
                            b = t.toUtf8();
                        }
                        feld = b;
                    }
                }
            } else if (f.typ == 'L') {
                feld = "?";
            }
            out += feld + QByteArray(qMax(0, f.laenge - int(feld.size())), ' ');
        }
    }
    out += char(0x1A);
    return out;
}

platform::Result schreibeDatei(const QString& datei, const QByteArray& inhalt) {
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size() || !f.commit())
        return platform::Result::failure(
            QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(datei, f.errorString()));
    return platform::Result::success();
}

}  // namespace

SpaltenArt spaltenArtAusTyp(const QString& deklarierterTyp) {
    QString t = deklarierterTyp.trimmed().toLower();
    const int klammer = t.indexOf(QLatin1Char('('));
    if (klammer >= 0) t = t.left(klammer).trimmed();
    t = t.section(QLatin1Char(' '), 0, 0);
    if (t == QLatin1String("date")) return SpaltenArt::Datum;
    if (t == QLatin1String("datetime") || t == QLatin1String("timestamp")) return SpaltenArt::DatumZeit;
    if (t == QLatin1String("boolean")) return SpaltenArt::Wahrheitswert;
    if (t == QLatin1String("currency") || t == QLatin1String("money")) return SpaltenArt::Geld;
    return SpaltenArt::Allgemein;
}

std::span<const ExportFormatInfo> exportFormate() {
    static constexpr ExportFormatInfo formate[] = {
        {ExportFormat::Text, "Text", "txt"},
        {ExportFormat::Html, "HTML", "html"},
        {ExportFormat::Xml, "XML", "xml"},
        {ExportFormat::Sql, "SQL", "sql"},
        {ExportFormat::Rtf, "RTF", "rtf"},
        {ExportFormat::Sylk, "SYLK", "slk"},
        {ExportFormat::Dif, "DIF", "dif"},
        {ExportFormat::Ldif, "LDIF", "ldif"},
        {ExportFormat::Zwischenablage, "Zwischenablage", ""},
        {ExportFormat::Excel2007, "Excel 2007", "xlsx"},
        {ExportFormat::OpenOffice, "OpenOffice", "ods"},
        {ExportFormat::Pdf, "PDF", "pdf"},
        {ExportFormat::DBase, "dBase", "dbf"},
    };
    return formate;
}

const ExportFormatInfo& formatInfo(ExportFormat format) {
    for (const ExportFormatInfo& f : exportFormate())
        if (f.format == format) return f;
    return exportFormate()[0];
}

QString dateiMitEndung(const QString& datei, ExportFormat format) {
    const QString endung = QString::fromLatin1(formatInfo(format).endung);
    if (endung.isEmpty() || datei.endsWith(QLatin1Char('.') + endung, Qt::CaseInsensitive)) return datei;
    return datei + QLatin1Char('.') + endung;
}

QString anzeigeText(const QVariant& wert, SpaltenArt art) { return text(wertVon(wert, art)); }

QByteArray exportInhalt(ExportFormat format, const ExportDaten& daten, const QString& datei) {
    switch (format) {
        // Spreadsheet programs read the umlauts of a text file only with the mark.
        case ExportFormat::Text: return QByteArray("\xEF\xBB\xBF") + textTabelle(daten).toUtf8();
        case ExportFormat::Zwischenablage: return textTabelle(daten).toUtf8();
        case ExportFormat::Html: return html(daten).toUtf8();
        case ExportFormat::Xml: return xml(daten);
        case ExportFormat::Sql: return sql(daten, datei).toUtf8();
        case ExportFormat::Rtf: return rtf(daten).toLatin1();  // pure ASCII: the rest is escaped
        case ExportFormat::Sylk: return sylk(daten).toUtf8();
        case ExportFormat::Dif: return dif(daten).toUtf8();
        case ExportFormat::Ldif: return ldif(daten).toUtf8();
        case ExportFormat::Excel2007:
        case ExportFormat::OpenOffice:
        case ExportFormat::Pdf:
        case ExportFormat::DBase: break;
    }
    return {};
}

QString zwischenablageText(const ExportDaten& daten) { return textTabelle(daten); }

platform::Result schreibeExport(ExportFormat format, const ExportDaten& daten, const QString& datei) {
    switch (format) {
        case ExportFormat::Excel2007: return schreibeZip(datei, xlsx(daten));
        case ExportFormat::OpenOffice: return schreibeZip(datei, ods(daten));
        case ExportFormat::Pdf: {
            const auto bytes = pdf(daten);
            if (!bytes) return platform::Result::failure(QStringLiteral("Die PDF-Datei %1 konnte nicht erzeugt werden.").arg(datei));
            return schreibeDatei(datei, *bytes);
        }
        case ExportFormat::DBase: {
            const auto bytes = dbf(daten);
            if (!bytes)
                return platform::Result::failure(
                    QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: zu viele oder zu lange Felder für dBase.").arg(datei));
            return schreibeDatei(datei, *bytes);
        }
        case ExportFormat::Zwischenablage:
            return platform::Result::failure(QStringLiteral("Die Zwischenablage ist keine Datei."));
        default: return schreibeDatei(datei, exportInhalt(format, daten, datei));
    }
}

}  // namespace shell
