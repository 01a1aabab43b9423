#pragma once
// "Export": the parameter dialog of both audit exports. The caller shows or
// hides the field-names option, shows the dialog, and reads the company
// number, the two dates and the option afterwards. Only "Abbruch" stops an
// export; closing the window goes on like "Export starten". The dates chosen
// last stay for the next showing.

#include <QDialog>
#include <functional>

#include "core/dialogs.h"
#include "platform/urlopener.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace audit {

// The German message of a failed start of a document or program by its
// result code (0 to 20); other codes leave text as it was.
void ShellExecuteErrorText(int code, QString& text);

class TFormDatumSQLManager : public QDialog {
    Q_OBJECT
public:
    // mandant gives the current company's number at each showing.
    TFormDatumSQLManager(core::Dialogs& dialogs, platform::UrlOpener& opener, std::function<QString()> mandant,
                         QWidget* parent = nullptr);

    // The leaflet's address; empty: the button opens nothing.
    void setzeMerkblatt(const QString& adresse) { m_merkblatt = adresse; }
    void zeigeFeldnamen(bool sichtbar);

    QString mandantenNummer() const;
    QDate von() const;
    QDate bis() const;
    bool feldnamen() const;
    // The dialog's result for "Abbruch".
    static constexpr int kAbbruch = 3;

    void Button1Click();
    void Button3Click();
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    core::Dialogs& m_dialogs;
    platform::UrlOpener& m_opener;
    std::function<QString()> m_mandant;
    QString m_merkblatt;
    QLineEdit* m_nummer;
    QDateEdit* m_von;
    QDateEdit* m_bis;
    QCheckBox* m_feldnamen;
    QLabel* m_hinweis;
};

}  // namespace audit
