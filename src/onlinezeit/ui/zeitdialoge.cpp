#include "onlinezeit/ui/zeitdialoge.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "onlinezeit/ui/formteile.h"

namespace onlinezeit::ui {

namespace {

QDateEdit* datum(QWidget* eltern, const char* name, const QDate& d) {
    auto* e = benannt(new QDateEdit(d, eltern), name);
    e->setDisplayFormat(S("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}

QTimeEdit* zeit(QWidget* eltern, const char* name, const QTime& t, const char* format) {
    auto* e = benannt(new QTimeEdit(t, eltern), name);
    e->setDisplayFormat(QLatin1String(format));
    return e;
}

// A link-like label that runs a command when clicked.
QPushButton* verweis(QWidget* eltern, const char* name, const QString& text) {
    auto* b = benannt(new QPushButton(text, eltern), name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(S("color: #0645ad; text-decoration: underline;"));
    return b;
}

QDateTime moment(const QDateEdit* d, const QTimeEdit* t) { return QDateTime(d->date(), t->time()); }

}  // namespace

TFormZeitHinzufuegen::TFormZeitHinzufuegen(const QDateTime& jetzt, QWidget* parent)
    : QDialog(parent), m_heute(jetzt.date()) {
    setObjectName(S("FormZeitHinzufuegen"));
    setWindowTitle(S("Hinzufügen"));
    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel(S("Was soll hinzugefügt werden :"), this), 0, 0, 1, 2);
    m_art = benannt(new QComboBox(this), "ComboBoxFehlzeitTyp");
    m_art->addItems({S("Arbeitszeit"), S("Pause"), S("Urlaub"), S("Krank")});
    m_art->setCurrentIndex(-1);
    l->addWidget(m_art, 0, 2, 1, 2);
    l->addWidget(new QLabel(S("Anfang Datum"), this), 1, 0);
    m_datumAnfang = datum(this, "DatePickerAnfang", jetzt.date());
    l->addWidget(m_datumAnfang, 1, 1);
    auto* heute1 = verweis(this, "Label6", S("Heute"));
    l->addWidget(heute1, 1, 2);
    l->addWidget(new QLabel(S("Anfang Zeit"), this), 2, 0);
    m_zeitAnfang = zeit(this, "TimePickerAnfang", jetzt.time(), "HH:mm:00");
    l->addWidget(m_zeitAnfang, 2, 1);
    l->addWidget(new QLabel(S("Ende Datum"), this), 3, 0);
    m_datumEnde = datum(this, "DatePickerEnde", jetzt.date());
    l->addWidget(m_datumEnde, 3, 1);
    auto* heute2 = verweis(this, "Label5", S("Heute"));
    l->addWidget(heute2, 3, 2);
    l->addWidget(new QLabel(S("Ende Zeit"), this), 4, 0);
    m_zeitEnde = zeit(this, "TimePickerEnde", jetzt.time(), "HH:mm");
    l->addWidget(m_zeitEnde, 4, 1);
    auto* hinweis1 =
        benannt(new QLabel(S("Wird eine Arbeitszeit oder Pause hinzugefügt, dann Anfang und Ende mit angeben."), this),
                "Label9");
    auto* hinweis2 = benannt(new QLabel(S("Wird eine Fehlzeit Urlaub oder Krank hinzugefügt, werden Anfang Zeit und "
                                          "Ende Zeit nicht berücksichtigt und addiert"),
                                        this),
                             "Label8");
    hinweis1->setWordWrap(true);
    hinweis2->setWordWrap(true);
    l->addWidget(hinweis1, 5, 0, 1, 4);
    l->addWidget(hinweis2, 6, 0, 1, 4);
    auto* ok = benannt(new QPushButton(S("In die Online Datenbank hinzufügen"), this), "SpeedButton1");
    auto* abbrechen = benannt(new QPushButton(S("Abbrechen"), this), "Button1");
    l->addWidget(ok, 7, 0, 1, 2);
    l->addWidget(abbrechen, 7, 2, 1, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(heute1, &QPushButton::clicked, this, [this] { m_datumAnfang->setDate(m_heute); });
    connect(heute2, &QPushButton::clicked, this, [this] { m_datumEnde->setDate(m_heute); });
    connect(m_art, &QComboBox::currentIndexChanged, this, [this] { ComboBoxFehlzeitTypChange(); });
}

void TFormZeitHinzufuegen::ComboBoxFehlzeitTypChange() {
    if (m_art->currentText() == QLatin1String("Krank") || m_art->currentText() == QLatin1String("Urlaub")) {
        m_zeitAnfang->setTime(QTime(0, 0));
        m_zeitEnde->setTime(QTime(0, 0));
    }
}

QString TFormZeitHinzufuegen::art() const { return m_art->currentIndex() < 0 ? QString() : m_art->currentText(); }
QDateTime TFormZeitHinzufuegen::anfang() const { return moment(m_datumAnfang, m_zeitAnfang); }
QDateTime TFormZeitHinzufuegen::ende() const { return moment(m_datumEnde, m_zeitEnde); }

TFormZeitKorrigieren::TFormZeitKorrigieren(const QDateTime& anfang, const QDateTime& ende,
                                           std::function<QDateTime()> jetzt, QWidget* parent)
    : QDialog(parent) {
    setObjectName(S("FormZeitKorrigieren"));
    setWindowTitle(S("Datensatz korrigieren"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel(S("Anfang Datum"), this), 0, 0);
    m_datumAnfang = datum(this, "DatePickerAnfang", anfang.date());
    l->addWidget(m_datumAnfang, 0, 1);
    l->addWidget(new QLabel(S("Anfang Zeit"), this), 1, 0);
    m_zeitAnfang = zeit(this, "TimePickerAnfang", anfang.time(), "HH:mm:ss");
    l->addWidget(m_zeitAnfang, 1, 1);
    auto* jetzt1 = verweis(this, "Label6", S("Jetzt"));
    l->addWidget(jetzt1, 0, 2, 2, 1);
    l->addWidget(new QLabel(S("Ende Datum"), this), 2, 0);
    m_datumEnde = datum(this, "DatePickerEnde", ende.date());
    l->addWidget(m_datumEnde, 2, 1);
    l->addWidget(new QLabel(S("Ende Zeit"), this), 3, 0);
    m_zeitEnde = zeit(this, "TimePickerEnde", ende.time(), "HH:mm:ss");
    l->addWidget(m_zeitEnde, 3, 1);
    auto* jetzt2 = verweis(this, "Label5", S("Jetzt"));
    l->addWidget(jetzt2, 2, 2, 2, 1);
    auto* ok = benannt(new QPushButton(S("Jetzt in der Online Datenbank ändern"), this), "SpeedButton1");
    auto* abbrechen = benannt(new QPushButton(S("Abbrechen"), this), "Button1");
    l->addWidget(ok, 4, 0, 1, 2);
    l->addWidget(abbrechen, 4, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(jetzt1, &QPushButton::clicked, this, [this, jetzt] {
        m_datumAnfang->setDate(jetzt().date());
        m_zeitAnfang->setTime(jetzt().time());
    });
    connect(jetzt2, &QPushButton::clicked, this, [this, jetzt] {
        m_datumEnde->setDate(jetzt().date());
        m_zeitEnde->setTime(jetzt().time());
    });
}

QDateTime TFormZeitKorrigieren::anfang() const { return moment(m_datumAnfang, m_zeitAnfang); }
QDateTime TFormZeitKorrigieren::ende() const { return moment(m_datumEnde, m_zeitEnde); }

}  // namespace onlinezeit::ui
