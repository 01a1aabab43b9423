#include "session/session.h"

#include <QDir>

#include "core/dates.h"
#include "db/connection.h"
#include "db/filecheck.h"

namespace session {

QString KeinStandText(Bestand bestand, const QDate& datum) {
    QString was;
    switch (bestand) {
        case Bestand::Firma: was = QStringLiteral("Firmendaten"); break;
        case Bestand::Personal: was = QStringLiteral("Personaldaten"); break;
        case Bestand::ELStAM: was = QStringLiteral("ELStAM-Daten"); break;
        case Bestand::Rechengroessen: was = QStringLiteral("Rechengrößen"); break;
        case Bestand::Krankenkasse: was = QStringLiteral("Krankenkassendaten"); break;
        case Bestand::Umlagekasse: was = QStringLiteral("Umlagekasse"); break;
    }
    return QStringLiteral("Für den ") + core::DatumText(datum) + QStringLiteral(" ist kein gültiger Stand der ") + was +
           QStringLiteral(" vorhanden.");
}

std::unique_ptr<Session> Session::oeffne(db::StartContext& start, const core::Installation& installation,
                                         db::StartResult* ergebnis) {
    const db::StartResult r = db::connectDatabases(start);
    if (ergebnis) *ergebnis = r;
    if (!r.lohnOffen) {
        db::closeDatabase(start.xmlConnection);
        db::closeDatabase(start.lohnConnection);
        return nullptr;
    }
    auto session = std::make_unique<Session>(QSqlDatabase::database(start.lohnConnection, false),
                                             QSqlDatabase::database(start.xmlConnection, false), installation,
                                             start.dialogs, start.log);
    session->m_besitztVerbindungen = true;
    return session;
}

Session::Session(QSqlDatabase lohn, QSqlDatabase xml, core::Installation installation, core::Dialogs& dialogs,
                 core::ActionLog& log)
    : m_lohn(std::move(lohn)),
      m_xml(std::move(xml)),
      m_installation(std::move(installation)),
      m_programmOrdner(m_installation.programFolder()),
      m_dialogs(dialogs),
      m_log(log) {
    m_abfragen.emplace(m_lohn, m_installation);
    m_anweisungen = std::make_unique<db::Anweisungen>(m_lohn);
}

Session::~Session() {
    if (!m_besitztVerbindungen) return;
    const QString lohnName = m_lohn.connectionName();
    const QString xmlName = m_xml.connectionName();
    const QStringList dateien{m_lohn.databaseName(), m_xml.databaseName()};
    // Qt removes a connection only when no handle to it is left.
    m_anweisungen.reset();
    m_abfragen.reset();
    m_lohn = QSqlDatabase();
    m_xml = QSqlDatabase();
    if (!xmlName.isEmpty()) db::closeDatabase(xmlName);
    if (!lohnName.isEmpty()) db::closeDatabase(lohnName);
    // Closed cleanly: the next start may leave out the full check of files
    // that nobody changed since.
    for (const QString& datei : dateien)
        if (!datei.isEmpty()) db::writeCleanCloseMarker(datei);
}

void Session::setzeMandant(qint64 mandantenNr) {
    if (mandantenNr == m_mandantenNr) return;
    m_mandantenNr = mandantenNr;
    m_mandant.reset();
    m_mandantMarke = 0;
    m_mandantKasse.reset();
    m_personalNr = 0;
    m_abrechnungsNr = 0;
    verwerfePersonalZeilen();
}

void Session::setzePersonal(qint64 personalNr) {
    if (personalNr == m_personalNr) return;
    m_personalNr = personalNr;
    m_abrechnungsNr = 0;
    verwerfePersonalZeilen();
}

void Session::setzeKrankenkasse(qint64 krankenkassenNr) {
    if (krankenkassenNr == m_krankenkassenNr) return;
    m_krankenkassenNr = krankenkassenNr;
    m_kassen[static_cast<std::size_t>(KassenRolle::Krankenkasse)].reset();
}

void Session::verwerfePersonalZeilen() {
    m_personal.reset();
    m_elstam.reset();
    m_personalMarke = m_elstamMarke = 0;
    for (std::size_t i = 0; i < m_kassen.size(); ++i)
        if (i != static_cast<std::size_t>(KassenRolle::Krankenkasse)) m_kassen[i].reset();
}

void Session::DBImage2Exit() const { QDir::setCurrent(m_programmOrdner); }

}  // namespace session
