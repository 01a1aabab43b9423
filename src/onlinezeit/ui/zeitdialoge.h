#pragma once
// The two small dialogs of the time-recording window: adding an entry
// (TFormZeitHinzufuegen) and correcting the start and end of one
// (TFormZeitKorrigieren). They only collect the moments; the window sends them.

#include <QDateTime>
#include <QDialog>
#include <functional>

class QComboBox;
class QDateEdit;
class QTimeEdit;

namespace onlinezeit::ui {

class TFormZeitHinzufuegen : public QDialog {
    Q_OBJECT
public:
    TFormZeitHinzufuegen(const QDateTime& jetzt, QWidget* parent = nullptr);
    QString art() const;  // empty when none was chosen
    QDateTime anfang() const;
    QDateTime ende() const;
    void ComboBoxFehlzeitTypChange();

private:
    QComboBox* m_art;
    QDateEdit *m_datumAnfang, *m_datumEnde;
    QTimeEdit *m_zeitAnfang, *m_zeitEnde;
    QDate m_heute;
};

class TFormZeitKorrigieren : public QDialog {
    Q_OBJECT
public:
    TFormZeitKorrigieren(const QDateTime& anfang, const QDateTime& ende, std::function<QDateTime()> jetzt,
                         QWidget* parent = nullptr);
    QDateTime anfang() const;
    QDateTime ende() const;

private:
    QDateEdit *m_datumAnfang, *m_datumEnde;
    QTimeEdit *m_zeitAnfang, *m_zeitEnde;
};

}  // namespace onlinezeit::ui
