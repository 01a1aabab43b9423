#include "db/queryfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QStringDecoder>
#include <unordered_map>

#include "db/skript.h"

#include <sys/stat.h>

namespace db {

QString AbfrageFehler::text(const QString& tag) const {
    if (art == AbfrageFehlerArt::NichtGefunden) return pfad + QStringLiteral(" wurde nicht gefunden");
    if (tag.isEmpty()) return pfad + QStringLiteral(" fehlerhaft");
    return pfad + QLatin1Char(' ') + tag + QStringLiteral(" fehlerhaft");
}

Abfragedateien::Abfragedateien(QSqlDatabase database, QString ordner)
    : m_database(std::move(database)),
      m_ordner(std::move(ordner)),
      m_anweisungen(std::make_shared<Anweisungen>()),
      m_nativ(std::make_shared<db::Anweisungen>(m_database)) {}

Abfragedateien::Abfragedateien(QSqlDatabase database, const core::Installation& installation)
    : Abfragedateien(std::move(database), installation.queryFolder()) {}

QString Abfragedateien::pfad(const QString& name) const {
    return core::insideFolder(m_ordner, name).value_or(m_ordner + QLatin1Char('/') + name);
}

// A query file as read: its text and its statements without comments, each
// with the placeholder names in the order of first appearance.
struct Abfragedateien::Datei {
    qint64 groesse = 0;
    qint64 geaendertNs = 0;  // time stamp of the last change, ns since the epoch
    // Read long enough after its last change that a later change shows in the
    // time stamp; until then the content is compared on every call.
    bool sicher = false;
    QByteArray inhalt;
    QString text;
    QStringList anweisungen;
    std::vector<QStringList> namen;
};

// The prepared statements of one runner by their SQL text.
struct Abfragedateien::Anweisungen {
    struct Eintrag {
        QSqlQuery query;
        bool belegt = false;  // in use by a caller further up the stack
    };
    std::unordered_map<QString, std::unique_ptr<Eintrag>> eintraege;
};

namespace {

// Time stamps of some file systems have a resolution of two seconds.
constexpr qint64 kSicherNachMs = 2500;

struct Dateiablage {
    QMutex sperre;
    QHash<QString, std::shared_ptr<const Abfragedateien::Datei>> dateien;  // by full path
};

Dateiablage& ablage() {
    static Dateiablage a;
    return a;
}

// Values by name first, then the positional ones into the placeholders left,
// in the order they first appear in the file.
std::optional<QHash<QString, QVariant>> ordneWerte(const Abfragedateien::Datei& datei,
                                                   const AbfrageParameterListe& parameter, QString* meldung) {
    QHash<QString, QVariant> werte;
    for (const auto& p : parameter)
        if (!p.name.isEmpty()) werte.insert(p.name, p.wert);
    auto positional = parameter.begin();
    auto naechsterPositional = [&]() -> const AbfrageParameter* {
        while (positional != parameter.end() && !positional->name.isEmpty()) ++positional;
        return positional == parameter.end() ? nullptr : &*positional++;
    };
    for (const QStringList& namen : datei.namen)
        for (const QString& n : namen) {
            if (werte.contains(n)) continue;
            const AbfrageParameter* p = naechsterPositional();
            if (!p) {
                *meldung = QStringLiteral("Parameter :%1 ist nicht gesetzt").arg(n);
                return std::nullopt;
            }
            werte.insert(n, p->wert);
        }
    return werte;
}

void binde(QSqlQuery& q, const QStringList& namen, const QHash<QString, QVariant>& werte) {
    for (const QString& n : namen) q.bindValue(QLatin1Char(':') + n, werte.value(n));
}

}  // namespace

std::shared_ptr<const Abfragedateien::Datei> Abfragedateien::ladeDatei(const QString& name,
                                                                      AbfrageFehler* fehler) const {
    auto scheitern = [&](AbfrageFehlerArt art, const QString& meldung) -> std::shared_ptr<const Datei> {
        if (fehler) *fehler = AbfrageFehler{art, pfad(name), meldung};
        return nullptr;
    };
    const auto pfadImOrdner = core::insideFolder(m_ordner, name);
    if (!pfadImOrdner) return scheitern(AbfrageFehlerArt::Fehlerhaft, QStringLiteral("Ungültiger Dateiname"));
    // The stamp straight from the file system: a QDateTime of local time
    // costs a look at the time zone on every call.
    struct stat st {};
    if (::stat(QFile::encodeName(*pfadImOrdner).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return scheitern(AbfrageFehlerArt::NichtGefunden, {});
    const qint64 groesse = st.st_size;
    const qint64 geaendertNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;

    Dateiablage& a = ablage();
    std::shared_ptr<const Datei> bekannt;
    {
        QMutexLocker lock(&a.sperre);
        bekannt = a.dateien.value(*pfadImOrdner);
    }
    const bool gleicherStempel = bekannt && bekannt->groesse == groesse && bekannt->geaendertNs == geaendertNs;
    if (gleicherStempel && bekannt->sicher) return bekannt;

    QFile file(*pfadImOrdner);
    if (!file.open(QIODevice::ReadOnly)) return scheitern(AbfrageFehlerArt::Fehlerhaft, file.errorString());
    const QByteArray inhalt = file.readAll();
    const bool sicher = QDateTime::currentMSecsSinceEpoch() - geaendertNs / 1000000 > kSicherNachMs;
    auto datei = std::make_shared<Datei>();
    if (gleicherStempel && bekannt->inhalt == inhalt) {
        if (!sicher) return bekannt;
        *datei = *bekannt;
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8(inhalt);
        if (utf8.hasError()) return scheitern(AbfrageFehlerArt::Fehlerhaft, QStringLiteral("Kein UTF-8-Text"));
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        datei->inhalt = inhalt;
        datei->text = text;
        datei->anweisungen = TeileSqlAnweisungen(text);
        for (QString& anweisung : datei->anweisungen) {
            anweisung = OhneKommentare(anweisung);
            datei->namen.push_back(ParameterNamen(anweisung));
        }
    }
    datei->groesse = groesse;
    datei->geaendertNs = geaendertNs;
    datei->sicher = sicher;
    QMutexLocker lock(&a.sperre);
    a.dateien.insert(*pfadImOrdner, datei);
    return datei;
}

std::optional<QString> Abfragedateien::ladeText(const QString& name, AbfrageFehler* fehler) const {
    const auto datei = ladeDatei(name, fehler);
    if (!datei) return std::nullopt;
    return datei->text;
}

std::optional<QSqlQuery> Abfragedateien::fuehreAus(const QString& name, const AbfrageParameterListe& parameter,
                                                   AbfrageFehler* fehler) const {
    auto scheitern = [&](const QString& meldung) -> std::optional<QSqlQuery> {
        if (fehler) *fehler = AbfrageFehler{AbfrageFehlerArt::Fehlerhaft, pfad(name), meldung};
        return std::nullopt;
    };
    const auto datei = ladeDatei(name, fehler);
    if (!datei) return std::nullopt;
    const QStringList& anweisungen = datei->anweisungen;
    if (anweisungen.isEmpty()) return scheitern(QStringLiteral("Die Datei enthält keine SQL-Anweisung"));
    QString meldung;
    const auto werte = ordneWerte(*datei, parameter, &meldung);
    if (!werte) return scheitern(meldung);

    auto bereite = [&](QSqlQuery& q, int index) {
        if (!q.prepare(anweisungen[index])) return false;
        binde(q, datei->namen[static_cast<std::size_t>(index)], *werte);
        return q.exec();
    };

    const int letzte = static_cast<int>(anweisungen.size()) - 1;
    if (letzte > 0) {
        QSqlQuery schritt(m_database);
        if (!schritt.exec(QStringLiteral("SAVEPOINT abfragedatei"))) return scheitern(schritt.lastError().text());
        for (int i = 0; i < letzte; ++i) {
            QSqlQuery q(m_database);
            if (!bereite(q, i)) {
                const QString meldung = q.lastError().text();
                q.finish();
                schritt.exec(QStringLiteral("ROLLBACK TO abfragedatei"));
                schritt.exec(QStringLiteral("RELEASE abfragedatei"));
                return scheitern(meldung);
            }
        }
        if (!schritt.exec(QStringLiteral("RELEASE abfragedatei"))) return scheitern(schritt.lastError().text());
    }
    QSqlQuery query(m_database);
    if (!bereite(query, letzte)) return scheitern(query.lastError().text());
    return query;
}

bool Abfragedateien::liesZeilen(const QString& name, const AbfrageParameterListe& parameter,
                                const std::function<void(QSqlQuery&)>& lies, AbfrageFehler* fehler) const {
    auto scheitern = [&](const QString& meldung) {
        if (fehler) *fehler = AbfrageFehler{AbfrageFehlerArt::Fehlerhaft, pfad(name), meldung};
        return false;
    };
    const auto datei = ladeDatei(name, fehler);
    if (!datei) return false;
    if (datei->anweisungen.size() != 1) {
        auto query = fuehreAus(name, parameter, fehler);
        if (!query) return false;
        lies(*query);
        return true;
    }
    QString meldung;
    const auto werte = ordneWerte(*datei, parameter, &meldung);
    if (!werte) return scheitern(meldung);

    const QString& sql = datei->anweisungen.front();
    auto& eintraege = m_anweisungen->eintraege;
    auto it = eintraege.find(sql);
    Anweisungen::Eintrag* eintrag = it == eintraege.end() ? nullptr : it->second.get();
    // A statement in use further up (a lookup inside the loop of another) gets
    // one of its own for this call.
    std::unique_ptr<Anweisungen::Eintrag> eigener;
    if (eintrag && eintrag->belegt) {
        eigener = std::make_unique<Anweisungen::Eintrag>();
        eintrag = eigener.get();
    }
    auto bereite = [&](Anweisungen::Eintrag& e) {
        e.query = QSqlQuery(m_database);
        e.query.setForwardOnly(true);
        return e.query.prepare(sql);
    };
    bool neu = false;
    if (!eintrag) {
        auto angelegt = std::make_unique<Anweisungen::Eintrag>();
        if (!bereite(*angelegt)) return scheitern(angelegt->query.lastError().text());
        eintrag = angelegt.get();
        eintraege[sql] = std::move(angelegt);
        neu = true;
    } else if (eigener) {
        if (!bereite(*eintrag)) return scheitern(eintrag->query.lastError().text());
        neu = true;
    }
    binde(eintrag->query, datei->namen.front(), *werte);
    if (!eintrag->query.exec()) {
        // A kept statement fails after its connection was closed and opened
        // again; prepared anew it runs on the connection as it is now.
        if (neu || !bereite(*eintrag)) return scheitern(eintrag->query.lastError().text());
        binde(eintrag->query, datei->namen.front(), *werte);
        if (!eintrag->query.exec()) return scheitern(eintrag->query.lastError().text());
    }
    eintrag->belegt = true;
    struct Freigabe {
        Anweisungen::Eintrag* e;
        ~Freigabe() {
            e->query.finish();
            e->belegt = false;
        }
    } freigabe{eintrag};
    lies(eintrag->query);
    return true;
}

std::optional<bool> Abfragedateien::liesNativ(const QString& name, const AbfrageParameterListe& parameter,
                                              const std::function<void(Anweisung&)>& lies,
                                              AbfrageFehler* fehler) const {
    auto scheitern = [&](const QString& meldung) {
        if (fehler) *fehler = AbfrageFehler{AbfrageFehlerArt::Fehlerhaft, pfad(name), meldung};
        return false;
    };
    const auto datei = ladeDatei(name, fehler);
    if (!datei) return false;
    if (datei->anweisungen.size() != 1) return std::nullopt;
    QString meldung;
    const auto werte = ordneWerte(*datei, parameter, &meldung);
    if (!werte) return scheitern(meldung);
    Anweisung a = m_nativ->hole(datei->anweisungen.front(), &meldung);
    if (!a) return scheitern(meldung);
    for (const QString& n : datei->namen.front()) a.binde(QLatin1Char(':') + n, werte->value(n));
    lies(a);
    return true;
}

std::optional<QSqlQuery> Abfragedateien::fuehreAusOderMelde(const QString& name, const AbfrageParameterListe& parameter,
                                                            core::Dialogs& dialogs, const QString& tag) const {
    AbfrageFehler fehler;
    auto query = fuehreAus(name, parameter, &fehler);
    if (!query) dialogs.information(fehler.text(tag));
    return query;
}

void MeldeAbfrageFehler(core::Dialogs& dialogs, const QString& ordner, const QString& name) {
    dialogs.information(QStringLiteral("Abfrage ") + ordner + QLatin1Char('/') + name + QStringLiteral(" fehlerhaft"));
}

void MeldeReportFehler(core::Dialogs& dialogs, const QString& reportName) {
    dialogs.information(QStringLiteral("Konnte den Report ") + reportName + QStringLiteral(" nicht laden"));
}

}  // namespace db
