#pragma once
// Asked before a new wage-tax certificate replaces one already sent: a
// correction or a cancellation.

#include <QHash>

#include "shell/ui/modaldialog.h"

class QRadioButton;

namespace shell {

class TFormLohnsteuerbescheinigungFrage : public ModalDialog {
    Q_OBJECT
public:
    explicit TFormLohnsteuerbescheinigungFrage(QWidget* parent = nullptr);

    // 0 correction (chosen at first), 1 cancellation.
    int ItemIndex() const;
    static constexpr int hilfeThema = 600021;

signals:
    void hilfeAngefordert(int thema);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QRadioButton* m_korrektur;
    QRadioButton* m_storno;
    QHash<QObject*, QRadioButton*> m_erklaerung;  // the guidance label beside each choice
};

}  // namespace shell
