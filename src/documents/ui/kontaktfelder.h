#pragma once
// A double-click on an e-mail, telephone or fax field opens the mail,
// telephone or chat program with the text the field shows.

#include <QObject>
#include <map>

class QLineEdit;

namespace platform {
class UrlOpener;
}

namespace documents {

enum class Kontaktart { Mail, Telefon, Fax };

class Kontaktfelder : public QObject {
    Q_OBJECT
public:
    Kontaktfelder(platform::UrlOpener& opener, QObject* parent);
    void verbinde(QLineEdit* feld, Kontaktart art);  // a missing field is skipped
    // What a double-click on the field does.
    void oeffne(const QString& text, Kontaktart art);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::UrlOpener& m_opener;
    std::map<QObject*, Kontaktart> m_felder;
};

}  // namespace documents
