/*
 * Implements the window prompter with modal Qt dialogs parented to the stored widget. The private
 * ask() builds a message box with the given icon and buttons, gives each button in the mask a
 * Chinese label and returns the button clicked. The public message methods turn that result into a
 * bool or an Answer. The file dialogs and the program's own dialogs (export, close prompt,
 * welcome, countdown) run modally, and their results are copied into the prompter's choice
 * structs. The parent is a QPointer, so it reads as null once that widget is deleted.
 */
#include "ui/main/messageboxprompter.h"

#include "shell/messages.h"
#include "ui/finish/countdowndialog.h"
#include "ui/help/helpfiles.h"
#include "ui/help/helpviewer.h"
#include "ui/listing/exportfiledialog.h"
#include "ui/main/closepromptdialog.h"
#include "ui/main/welcomedialog.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Only a null caption, as from {} or a defaulted argument, is replaced by the window title.
QString captionOr(const QString &caption)
{
    return caption.isNull() ? Messages::windowTitle() : caption;
}

// Buttons are relabelled only when they are in the mask, because button() gives null for a
// standard button the box does not hold.
QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
                                QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, captionOr(caption), text, buttons, parent);
    if (buttons & QMessageBox::Yes)
        box.button(QMessageBox::Yes)->setText(u"是(&Y)"_s);
    if (buttons & QMessageBox::No)
        box.button(QMessageBox::No)->setText(u"否(&N)"_s);
    if (buttons & QMessageBox::Cancel)
        box.button(QMessageBox::Cancel)->setText(u"取消"_s);
    if (buttons & QMessageBox::Ok)
        box.button(QMessageBox::Ok)->setText(u"确定"_s);
    // exec() returns the value of the standard button that was clicked, so it can be cast straight
    // back.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

QString helpPageUrl(const QString &page)
{
    return helpFileUrl(page).toString();
}

void MessageBoxPrompter::information(const QString &text, const QString &caption)
{
    ask(m_parent, QMessageBox::Information, caption, text, QMessageBox::Ok);
}

void MessageBoxPrompter::error(const QString &text)
{
    // The null caption means error boxes always carry the window title.
    ask(m_parent, QMessageBox::Critical, {}, text, QMessageBox::Ok);
}

bool MessageBoxPrompter::question(const QString &text, const QString &caption)
{
    // Only Yes gives true; any other result is false.
    return ask(m_parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Prompter::Answer MessageBoxPrompter::questionWithCancel(const QString &text, const QString &caption)
{
    switch (
        ask(m_parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Any result other than Yes or No counts as Cancel.
    default:
        return Answer::Cancel;
    }
}

void MessageBoxPrompter::openHelp(const QString &page)
{
    // With no opener set, help goes through openWithDesktop.
    openHelpPage(QUrl(helpPageUrl(page)), m_parent, m_desktopOpener ? m_desktopOpener : openWithDesktop);
}

void MessageBoxPrompter::systemError(const QString &text, const QString &caption)
{
    ask(m_parent, QMessageBox::Critical, caption, text, QMessageBox::Ok);
}

bool MessageBoxPrompter::okCancel(const QString &text)
{
    return ask(m_parent, QMessageBox::Question, {}, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

QString MessageBoxPrompter::openFileName(const QString &start, const QString &filter)
{
    // An empty string comes back when the dialog is cancelled.
    return QFileDialog::getOpenFileName(m_parent, {}, start, filter);
}

WindowPrompter::SaveChoice MessageBoxPrompter::saveFileName(const QString &start, const QStringList &filters)
{
    QString selected;
    SaveChoice choice;
    // The filters are joined with ";;" so that each becomes one entry in the dialog's filter list.
    // The dialog does not ask about overwriting, so that question is left to the caller.
    choice.fileName = QFileDialog::getSaveFileName(m_parent, {}, start, filters.join(u";;"_s), &selected,
                                                   QFileDialog::DontConfirmOverwrite);
    // indexOf gives -1 when the chosen filter matches none, for example after a cancel, and this
    // is clamped to 0. With filters {"A","B"} and B chosen, the index is 1.
    choice.filterIndex = std::max<qsizetype>(0, filters.indexOf(selected));
    return choice;
}

WindowPrompter::ExportChoice MessageBoxPrompter::exportFileName(const QStringList &filters)
{
    ExportFileDialog dialog(filters, m_parent);
    ExportChoice choice;
    // A rejected dialog returns a default-constructed choice.
    if (dialog.exec() != QDialog::Accepted)
        return choice;
    // value(0) gives an empty string when nothing was selected.
    choice.fileName = dialog.selectedFiles().value(0);
    choice.filterIndex = dialog.filterIndex();
    choice.guardFormulas = dialog.guardFormulas();
    return choice;
}

WindowPrompter::CloseChoice MessageBoxPrompter::closePrompt(bool trayAvailable)
{
    ClosePromptDialog dialog(trayAvailable, m_parent);
    CloseChoice choice;
    choice.accepted = dialog.exec() == QDialog::Accepted;
    // These flags are read even when the dialog was rejected, so callers should check accepted.
    choice.minimise = dialog.minimiseChosen();
    choice.dontAskAgain = dialog.dontAskAgain();
    return choice;
}

WindowPrompter::WelcomeChoice MessageBoxPrompter::welcomeNotice()
{
    // The welcome dialog gets this prompter itself, so it can use the prompter in turn.
    WelcomeDialog dialog(*this, m_parent);
    WelcomeChoice choice;
    choice.accepted = dialog.exec() == QDialog::Accepted;
    choice.dontShowAgain = dialog.dontShowAgain();
    return choice;
}

bool MessageBoxPrompter::countdown(const QString &taskName, int seconds)
{
    CountdownDialog dialog(taskName, seconds, m_parent);
    // True only when the countdown dialog is accepted.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace rs
