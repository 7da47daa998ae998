/*
 * Checks that installing Qt's Chinese translations changes what the window's dialogs show: the
 * save dialog's labels and buttons, the file icon provider's folder type and standard message box
 * buttons. saveDialogTexts sets a zero-delay timer and then makes the prompter's blocking
 * saveFileName call, so the timer runs inside the dialog's own event loop, reads the visible texts
 * and rejects the dialog, which lets the call return. The test reads the texts once in English,
 * installs the translator and reads them again. At the end it removes and deletes the translator.
 */
#include "uifixture.h"

#include "ui/locale/qttranslations.h"
#include "ui/main/messageboxprompter.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

bool hasChinese(const QString &text)
{
    // Static, so the pattern is compiled once; it matches any Han character.
    static const QRegularExpression han(u"\\p{Han}"_s);
    return text.contains(han);
}

// The texts of the labels and buttons of the save dialog that "&B浏览" opens, read while it is open.
QStringList saveDialogTexts(MessageBoxPrompter &prompter, const QString &start)
{
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // Any other modal widget is closed so saveFileName returns instead of blocking the test.
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        for (const QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->isVisibleTo(dialog) && !label->text().isEmpty())
                texts.append(label->text());
        }
        for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(dialog) && !button->text().isEmpty())
                texts.append(button->text());
        }
        // Rejecting ends the dialog's event loop, so saveFileName returns and the texts read here
        // are returned.
        dialog->reject();
    });
    prompter.saveFileName(start, {u"逗号分隔符文件 (*.csv)"_s, u"All Files (*.*)"_s});
    return texts;
}

using QtChinese = WindowTest;

TEST_F(QtChinese, FileDialogsAndStandardButtonsOfTheWindowSpeakChinese)
{
    ASSERT_TRUE(openWindow());
    MessageBoxPrompter prompter(m_window.get());
    const QStringList english = saveDialogTexts(prompter, m_dir.filePath(u"a.csv"_s));
    ASSERT_FALSE(english.isEmpty());
    EXPECT_TRUE(english.contains(u"Cancel"_s) || english.contains(u"&Cancel"_s))
        << english.join(u" | "_s).toStdString();

    QTranslator *translator = installQtChineseTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "Qt's translations are not installed";
    const QStringList chinese = saveDialogTexts(prompter, m_dir.filePath(u"a.csv"_s));
    // An equal count means the same widgets were read, with only their texts changed.
    ASSERT_EQ(chinese.size(), english.size());
    // Each English word is listed with and without its mnemonic ampersand, since the dialog may
    // use either form.
    for (const QString &word : {u"Look in"_s, u"File name"_s, u"File &name"_s, u"Files of type"_s, u"Save"_s,
                                u"&Save"_s, u"Cancel"_s, u"&Cancel"_s}) {
        for (const QString &text : chinese)
            EXPECT_FALSE(text.startsWith(word)) << text.toStdString();
    }
    for (const QString &text : chinese) {
        // Labels naming a folder or a file keep those names; the dialog's own words are Chinese.
        if (text.contains(u'/') || text.contains(u'.'))
            continue;
        EXPECT_TRUE(hasChinese(text)) << text.toStdString();
    }

    // The "类型" column of the file dialogs.
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(m_dir.path())), u"文件夹"_s);

    // The box is never shown; only the texts of its four standard buttons are read.
    QMessageBox box(QMessageBox::Question, u"t"_s, u"x"_s,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Save, m_window.get());
    for (const QAbstractButton *button : box.buttons())
        EXPECT_TRUE(hasChinese(button->text())) << button->text().toStdString();

    // Removing and deleting the translator puts the application back in English for later tests.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

} // namespace

} // namespace rs::test
