/*
 * Reads and stores the database folder setting, with checks that run from open programs to the
 * database file to writing the ini, so a refusal leaves the setting as it was.
 */
#include "tools/osmira/datenbankordner.h"

#include <QDir>
#include <QFileInfo>

namespace tools::osmira {

QString GespeicherterOrdner(const core::ZidoIni& ini) { return ini.datenbankordner(); }

social::Ergebnis<QString> SetzeDatenbankordner(core::ZidoIni& ini, const QString& ordner,
                                               const std::function<bool(const QString& titel)>& laeuft) {
    using R = social::Ergebnis<QString>;
    // A program that has the databases open would go on working on the old ones.
    for (const char* titel : {"Ravolta", "Elster Lohnsteuerbescheinigung"})
        if (laeuft && laeuft(QLatin1String(titel))) return R::fehler(kProgrammeOffen);
    // The path is cleaned first, which drops a trailing slash, and then gets exactly one
    // separator. On Windows "C:/Daten/../Lohn/" becomes "C:\Lohn\", while the root "C:/" already
    // ends in one and gets no second.
    QString wert = QDir::toNativeSeparators(QDir::cleanPath(ordner));
    if (!wert.endsWith(QDir::separator())) wert += QDir::separator();
    if (!QFileInfo(QDir(ordner).filePath(QStringLiteral("lohndatenbank.s3db"))).isFile()) return R::fehler(kKeineDatenbank);
    if (!ini.setText(core::zidoini::zido::datenbankordner, wert))
        return R::fehler(QStringLiteral("Die Datei ") + QDir::toNativeSeparators(ini.file().path()) +
                         QStringLiteral(" kann nicht geschrieben werden."));
    return R::wert(QStringLiteral("Der Datenbankordner ist jetzt : \r\n") + wert);
}

}  // namespace tools::osmira
