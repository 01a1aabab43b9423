#include "shell/ui/qtdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <map>

#include "core/fragehilfe.h"
#include "platform/hilfe.h"
#include "shell/ui/tformurlaubstageeingeben.h"

namespace shell {

using core::Button;
using core::MessageKind;

namespace {

QMessageBox::Icon icon(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information: return QMessageBox::Information;
        case MessageKind::Warning: return QMessageBox::Warning;
        case MessageKind::Error: return QMessageBox::Critical;
        case MessageKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole role(Button button) {
    switch (button) {
        case Button::Ok: case Button::All: return QMessageBox::AcceptRole;
        case Button::Yes: case Button::YesToAll: return QMessageBox::YesRole;
        case Button::No: case Button::NoToAll: return QMessageBox::NoRole;
        case Button::Cancel: case Button::Abort: case Button::Close: return QMessageBox::RejectRole;
        case Button::Retry: case Button::Ignore: return QMessageBox::ActionRole;
        case Button::Help: return QMessageBox::HelpRole;
    }
    return QMessageBox::ActionRole;
}

QString titel(MessageKind kind, const QString& caption) {
    return caption.isEmpty() ? QtDialogs::standardTitel(kind) : caption;
}

}  // namespace

QString QtDialogs::standardTitel(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information: return QStringLiteral("Information");
        case MessageKind::Warning: return QStringLiteral("Warnung");
        case MessageKind::Error: return QStringLiteral("Fehler");
        case MessageKind::Confirmation: return QStringLiteral("Bestätigen");
    }
    return {};
}

QString QtDialogs::zeilenumbrueche(const QString& text) {
    static const QRegularExpression umbruch(QStringLiteral("\\r\\n|\\n\\r|\\r|\\n"));
    QString out = text;
    return out.replace(umbruch, QStringLiteral("\n"));
}

QWidget* QtDialogs::eltern() const {
    if (m_parent) return m_parent;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* aktiv = QApplication::activeWindow()) return aktiv;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
    return nullptr;
}

QString QtDialogs::qtFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|'))) return filter;
    const QStringList teile = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < teile.size(); i += 2) {
        const QString muster = QString(teile[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString name = teile[i].trimmed();
        out << (name.contains(QLatin1Char('(')) ? name : name + QStringLiteral(" (") + muster + QLatin1Char(')'));
    }
    return out.join(QStringLiteral(";;"));
}

void QtDialogs::message(MessageKind kind, const QString& text, const QString& caption) {
    ask(kind, text, {Button::Ok}, Button::Ok, caption);
}

Button QtDialogs::ask(MessageKind kind, const QString& text, const std::vector<Button>& buttons, Button defaultButton,
                      const QString& caption) {
    return askWithCaptions(kind, text, buttons, {}, defaultButton, caption);
}

Button QtDialogs::askWithCaptions(MessageKind kind, const QString& text, const std::vector<Button>& buttons,
                                  const QStringList& captions, Button defaultButton, const QString& caption) {
    const int helpContext = core::FragenHilfe::aktuell();
    QMessageBox box(icon(kind), titel(kind, caption), zeilenumbrueche(text), QMessageBox::NoButton, eltern());
    box.setObjectName(QStringLiteral("MessageDialog"));
    std::map<QAbstractButton*, Button> welcher;
    QPushButton* letzter = nullptr;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const QString beschriftung =
            qsizetype(i) < captions.size() ? captions[qsizetype(i)] : core::buttonCaption(buttons[i]);
        QPushButton* knopf = box.addButton(beschriftung, role(buttons[i]));
        welcher[knopf] = buttons[i];
        if (buttons[i] == defaultButton) box.setDefaultButton(knopf);
        letzter = knopf;
    }
    if (!letzter) return Button::Ok;
    // Escape and the close box mean the last button, the cancel position.
    box.setEscapeButton(letzter);
    if (helpContext > 0) {
        box.setProperty(platform::kHilfeKontext, helpContext);
        // Modal to its window only, so that the help it opens can be read and scrolled.
        box.setWindowModality(Qt::WindowModal);
    }
    box.exec();
    // Help opens the help and asks again, as the question is still open.
    while (helpContext > 0 && box.clickedButton() && welcher[box.clickedButton()] == Button::Help) {
        platform::zeigeHilfe(helpContext);
        box.exec();
    }
    const auto gefunden = welcher.find(box.clickedButton());
    return gefunden == welcher.end() ? buttons.back() : gefunden->second;
}

std::optional<QString> QtDialogs::prompt(const QString& caption, const QString& label, const QString& initial) {
    // The holiday days of an absence are asked in their own form.
    if (caption == TFormUrlaubstageEingeben::titel()) {
        TFormUrlaubstageEingeben form(eltern());
        form.EditUrlaubstage()->setText(initial);
        if (form.exec() != mrOk) return std::nullopt;
        return form.EditUrlaubstage()->text();
    }
    QInputDialog dialog(eltern());
    dialog.setObjectName(QStringLiteral("InputDialog"));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(zeilenumbrueche(label));
    dialog.setTextValue(initial);
    dialog.setOkButtonText(core::buttonCaption(Button::Ok));
    dialog.setCancelButtonText(core::buttonCaption(Button::Cancel));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtDialogs::chooseOpenFile(const QString& caption, const QString& folder, const QString& filter) {
    const QString datei = QFileDialog::getOpenFileName(eltern(), caption, folder, qtFilter(filter));
    if (datei.isEmpty()) return std::nullopt;
    return datei;
}

std::optional<QString> QtDialogs::chooseSaveFile(const QString& caption, const QString& folder, const QString& filter) {
    const QString datei = QFileDialog::getSaveFileName(eltern(), caption, folder, qtFilter(filter));
    if (datei.isEmpty()) return std::nullopt;
    return datei;
}

std::optional<QString> QtDialogs::chooseFolder(const QString& caption, const QString& folder) {
    const QString ordner = QFileDialog::getExistingDirectory(eltern(), caption, folder);
    if (ordner.isEmpty()) return std::nullopt;
    return ordner;
}

}  // namespace shell
