#pragma once
// What the start does once the main window is created: show it (its show
// handler runs first), then create the dialogs that live for the whole run in
// their fixed order while the splash gauge climbs from 56 to 100, and hide the
// splash.
//
// The dialogs are reached through one registry per main window, Formulare,
// a child of the window; Formulare::von(fenster) finds it. A pointer stays null
// while its dialog is not made: the dialogs of subsystems not built yet, and
// the ones made at first use (Einstellungen needs the opened key store and the
// program's flags of the moment; the employee picker is made by the lists
// together with its model).

#include <QObject>
#include <QPointer>
#include <functional>

namespace shell {

class TForm1;
class TForm_Hauptformular_QZ_ZUND;
class TFormAbrechnungsListe;
class TFormAnlageHinzufuegen;
class TFormArbeitnehmerVerschieben;
class TFormBackup;
class TFormDlgAbrechnungsZeitraum;
class TFormKinder;
class TFormLohnsteuerbescheinigungFrage;
class TFormNachschlageMemo;
class TFormOffeneEreignisse;
class TFormOffeneEreignisseMandant;
class TFormSQLManager;
class TFormShowMessage;
class TFormSperren;
class TFormSuchen;
class TFormTagHinzufuegen;
struct Oberflaeche;

class Formulare : public QObject {
    Q_OBJECT
public:
    // The registry of the window, made on the first call.
    static Formulare& von(TForm_Hauptformular_QZ_ZUND& fenster);

    TForm_Hauptformular_QZ_ZUND& Form_Hauptformular_QZ_ZUND;
    QPointer<TFormTagHinzufuegen> FormTagHinzufuegen;
    QPointer<TFormKinder> FormKinder;
    QPointer<TFormShowMessage> FormShowMessage;
    QPointer<TFormDlgAbrechnungsZeitraum> FormDlgAbrechnungsZeitraum;  // made with the lists and the menus
    QPointer<TFormLohnsteuerbescheinigungFrage> FormLohnsteuerbescheinigungFrage;
    QPointer<TFormSQLManager> Form_SQL_Manager;
    QPointer<TFormAnlageHinzufuegen> FormAnlageHinzufuegen;
    QPointer<TFormArbeitnehmerVerschieben> FormArbeitnehmerVerschieben;
    QPointer<TFormNachschlageMemo> FormNachschlageMemo;
    QPointer<TFormBackup> FormBackup;
    QPointer<TFormSperren> FormSperren;  // the lock dialog of the payroll month
    QPointer<TFormAbrechnungsListe> FormAbrechnungsListe;
    QPointer<TFormSuchen> FormSuchen;  // the one the lists search with
    // The open events of the company's employees and of all companies.
    QPointer<TFormOffeneEreignisse> FormOffeneEreignisse;
    QPointer<TFormOffeneEreignisseMandant> FormOffeneEreignisseMandant;

    // The SQL console, made here when the start has not made it (a window
    // built without the start sequence).
    TFormSQLManager* sqlManager();
    // The lock dialog, made here when the start has not made it.
    TFormSperren* sperren();
    // The two windows of open events, made here when the start has not made them.
    TFormOffeneEreignisse* offeneEreignisse();
    TFormOffeneEreignisseMandant* offeneEreignisseMandant();

protected:
    // At the window's close, before its close steps: the SQL console gives up
    // its handles on the connections, so that they close cleanly.
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

signals:
    // The start made an entry; the class name of its dialog.
    void eingetragen(const QString& klasse);

private:
    explicit Formulare(TForm_Hauptformular_QZ_ZUND& fenster);
};

// Shows the window, makes the registry's dialogs in order with the gauge
// values after them, hides the splash (may be null). gezeigt runs right after
// the window is shown, before the first dialog.
void Startfolge(TForm_Hauptformular_QZ_ZUND& fenster, const Oberflaeche& oberflaeche, TForm1* splash,
                const std::function<void()>& gezeigt = {});

}  // namespace shell
