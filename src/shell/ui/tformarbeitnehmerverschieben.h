#pragma once
// "Arbeitnehmer verschieben / kopieren": the target company of a move or copy.

#include "shell/ui/modaldialog.h"

class QLabel;
class QLineEdit;

namespace shell {

class TDBGridPlus;

class TFormArbeitnehmerVerschieben : public ModalDialog {
    Q_OBJECT
public:
    explicit TFormArbeitnehmerVerschieben(QWidget* parent = nullptr);

    // The companies (with their Mandanten_Nr).
    void setModel(QAbstractItemModel* model);
    TDBGridPlus* grid() const { return m_grid; }
    QLineEdit* EditNeueMandantenNummer() const { return m_nummer; }
    QLineEdit* EditNeueMandantenNummer2() const { return m_nummer2; }
    // The current company's Firmen_Name1 and the current employee's Nachname.
    void zeigeNamen(const QString& firma, const QString& nachname);

private:
    QLabel* erklaerung(const QString& text, const QString& objectName);
    TDBGridPlus* m_grid;
    QLineEdit* m_nummer;
    QLineEdit* m_nummer2;
    QLineEdit* m_firma;
    QLineEdit* m_nachname;
};

}  // namespace shell
