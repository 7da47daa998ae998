/*
 * Drives the finish-time countdown, the finish tasks, the manual product entry dialog, the address
 * manager and the proxy dialog through their widgets and a scripted prompter, checking both what
 * they show and what they store. The countdown tests run the modal dialog and click its buttons
 * from a zero-delay timer that fires inside the dialog's own event loop. The finish-task tests
 * pass FakePowerActions and a ScriptedPrompter, so no real power operation or message box happens.
 * The remaining tests use WindowTest's opened main window, engine, save file and temporary
 * directory, and read results back from the database, the settings and the settings files.
 */
#include "uifixture.h"

#include "shell/engine.h"
#include "ui/finish/countdowndialog.h"
#include "ui/finish/finishtask.h"
#include "ui/listing/addressmanagerdialog.h"
#include "ui/listing/manualentrydialog.h"
#include "ui/listing/productlistview.h"
#include "ui/options/filterframe.h"
#include "ui/options/proxydialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// --- Countdown ----------------------------------------------------------------------------------------------

TEST(CountdownDialog, StopRunsNothingAndRunNowRunsAtOnce)
{
    // Both passes use 100 seconds, so the count cannot reach zero first and the result comes only
    // from the button that is clicked.
    for (const bool runNow : {false, true}) {
        CountdownDialog dialog(u"锁定计算机"_s, 100);
        // exec() blocks until the dialog closes, so the click is queued with a zero-delay timer
        // that fires once exec has started its loop.
        QTimer::singleShot(0, &dialog, [&dialog, runNow] {
            dialog.findChild<QPushButton *>(runNow ? u"runNowButton"_s : u"stopButton"_s)->click();
        });
        // Run now accepts the dialog and stop rejects it.
        EXPECT_EQ(dialog.exec(), runNow ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST(CountdownDialog, RunsWhenTheCountReachesZero)
{
    // No button is clicked, so exec returns only when the two-second count runs out by itself,
    // which makes this test take about two seconds.
    CountdownDialog dialog(u"计算机休眠"_s, 2);
    EXPECT_EQ(dialog.findChild<QLabel *>(u"secondsLabel"_s)->text(), u"2"_s);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.remainingSeconds(), 0);
}

// --- Finish tasks -------------------------------------------------------------------------------------------

struct TaskCase
{
    // The task number passed to StartFinishTask.
    int task;
    // The operation name that FakePowerActions records in its calls list.
    const char16_t *operation;
    const char16_t *failureText; // nullptr: a failure is silent
};

TEST(FinishTask, EachTaskCallsItsOperationAndReportsOnlyItsOwnFailures)
{
    // Tasks 1 to 3 fail silently; tasks 4 to 6 each show their own message under the same caption.
    const TaskCase cases[] = {{1, u"powerOff", nullptr},
                              {2, u"reboot", nullptr},
                              {3, u"logOff", nullptr},
                              {4, u"lockScreen", u"无法锁定计算机！"},
                              {5, u"suspend", u"无法待机计算机！"},
                              {6, u"hibernate", u"无法休眠计算机！"}};
    for (const TaskCase &c : cases) {
        FakePowerActions power;
        // Every operation fails, so the cases test which tasks report a failure rather than what a
        // success does.
        power.succeed = false;
        ScriptedPrompter prompter;
        // With the countdown off, StartFinishTask returns true once it has run the task, even
        // though the operation failed.
        EXPECT_TRUE(StartFinishTask(c.task, u"x"_s, false, 10, power, prompter));
        // Exactly one call is recorded, named by the case's operation.
        EXPECT_EQ(power.calls, QStringList{QString::fromUtf16(c.operation)});
        if (c.failureText) {
            ASSERT_EQ(prompter.shown.size(), 1);
            EXPECT_EQ(prompter.shown.constFirst().text, QString::fromUtf16(c.failureText));
            EXPECT_EQ(prompter.shown.constFirst().caption, u"系统提示"_s);
        } else {
            EXPECT_TRUE(prompter.shown.isEmpty());
        }
    }
}

TEST(FinishTask, CountdownDecidesUnlessItIsOffOrZero)
{
    // asked is whether the countdown prompt appeared; ran is both what StartFinishTask returns and
    // whether one power call was made.
    struct Case
    {
        bool countdown;
        int seconds;
        bool answer;
        bool asked;
        bool ran;
    };
    // Countdown on with 10 seconds asks and follows the answer (false: nothing runs, true: it
    // runs); 0 seconds or countdown off skips the question and runs at once, leaving the queued
    // answer unused.
    for (const Case c : {Case{true, 10, false, true, false}, Case{true, 10, true, true, true},
                         Case{true, 0, false, false, true}, Case{false, 10, false, false, true}}) {
        FakePowerActions power;
        ScriptedPrompter prompter;
        prompter.countdownAnswers.enqueue(c.answer);
        EXPECT_EQ(StartFinishTask(1, u"关闭计算机"_s, c.countdown, c.seconds, power, prompter), c.ran);
        EXPECT_EQ(!prompter.texts(u"countdown"_s).isEmpty(), c.asked);
        EXPECT_EQ(power.calls.size(), c.ran ? 1 : 0);
    }
    FakePowerActions power;
    ScriptedPrompter prompter;
    // Task 0 is refused: the call returns false and no power call is made.
    EXPECT_FALSE(StartFinishTask(0, u"未选择"_s, false, 0, power, prompter));
    EXPECT_TRUE(power.calls.isEmpty());
}

// --- Manual entry -------------------------------------------------------------------------------------------

using ManualEntry = WindowTest;

TEST_F(ManualEntry, ChecksEveryLineAndStoresAllOrNothing)
{
    ASSERT_TRUE(openWindow());
    // Every refusal message starts with this text, whether the box is empty or a line is bad.
    const QString prefix =
        u"请输入正确的产品地址，一行一个地址，注意前后不带空格，详细产品地址格式可参见使用说明，常见前缀格式为：\r\n"_s;
    struct Case
    {
        QString text;
        // Otherwise badLine is the zero-based index of the first bad line in the text split on
        // '\n'.
        int badLine; // -1: all good; -2: empty box
    };
    const QString good1 = u"http://detail.1688.com/offer/11.html"_s;
    const QString good2 = u"http://detail.1688.com/offer/12.html"_s;
    const Case cases[] = {{{}, -2},
                          {good1 + u"\nhttp://main2x2.1688.com/\n"_s + good2, 1},
                          {good1 + u"\n"_s + good2 + u"\n"_s, 2},
                          {u" "_s + good1, 0},
                          {good1 + u"\n"_s + good2, -1}};
    for (const Case &c : cases) {
        // Each case gets a fresh dialog and a cleared prompter, so exactly one information message
        // is expected per click.
        m_prompter.clear();
        ManualEntryDialog dialog(*m_engine, m_prompter, m_window->saveFile());
        dialog.textEdit()->setPlainText(c.text);
        dialog.findChild<QPushButton *>(u"addButton"_s)->click();
        ASSERT_EQ(m_prompter.texts(u"information"_s).size(), 1) << c.text.toStdString();
        const QString message = m_prompter.texts(u"information"_s).constFirst();
        if (c.badLine == -1) {
            EXPECT_EQ(message, u"添加成功！"_s);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        } else if (c.badLine == -2) {
            EXPECT_TRUE(message.startsWith(prefix));
            EXPECT_FALSE(message.contains(u"当前错误的行"_s));
        } else {
            EXPECT_TRUE(message.startsWith(prefix));
            // For the trailing-newline case this line is empty, so the message ends with empty
            // content followed by the number 2.
            const QString line = c.text.split(u'\n').at(c.badLine);
            EXPECT_TRUE(message.endsWith(u"\r\n\r\n当前错误的行内容："_s + line + u"\r\n当前错误的行 号："_s +
                                         QString::number(c.badLine)))
                << message.toStdString();
            // One bad line stores nothing, not even the good lines before it; the only storing
            // case runs last, so the table is still empty here.
            EXPECT_EQ(rowCount(), 0);
        }
    }
    // Only the last case stored rows, both with 宝贝名称 set to '待定'.
    EXPECT_EQ(rowCount(u"WHERE 宝贝名称 = '待定'"_s), 2);
}

TEST_F(ManualEntry, AddButtonOfTheWindowShowsTheNewRows)
{
    ASSERT_TRUE(openWindow());
    ManualEntryDialog dialog(*m_engine, m_prompter, m_window->saveFile());
    auto *view = m_window->findChild<ProductListView *>();
    // The test makes the same link the window's add button uses: productsAdded carries an id that
    // the view refreshes to.
    QObject::connect(&dialog, &ManualEntryDialog::productsAdded, view, [view](qint64 id) { view->refresh(id); });
    dialog.textEdit()->setPlainText(u"http://detail.1688.com/offer/21.html\nhttp://detail.1688.com/offer/22.html"_s);
    // Called directly instead of through the button; on success it emits productsAdded.
    dialog.addProducts();
    EXPECT_EQ(view->footerCount(), 2);
    // The view's current row is the highest ID in baby, the last of the rows just added.
    EXPECT_EQ(view->currentId(), m_engine->data().db().scalar(u"SELECT MAX(ID) FROM baby"_s).toLongLong());
}

// --- Address manager and proxy ------------------------------------------------------------------------------

using OptionDialogs = WindowTest;

TEST_F(OptionDialogs, AddressManagerReplacesTheHistory)
{
    ASSERT_TRUE(openWindow());
    AddressManagerDialog dialog(m_engine->settings(), m_prompter);
    ASSERT_TRUE(dialog.load());
    // Setting the frame's lines stands for the user's edit of the list.
    dialog.findChild<FilterFrame *>()->setLines({u"http://a.1688.com/"_s, u"http://b.1688.com/"_s});
    dialog.save();
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"保存成功！"_s});
    // The saved list replaces the history rather than adding to it.
    EXPECT_EQ(m_engine->settings().list(SettingsList::AddressList),
              (QStringList{u"http://a.1688.com/"_s, u"http://b.1688.com/"_s}));
    QFile file(m_dir.filePath(u"settings/AddressList.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file ends every line with CRLF, the last one included.
    EXPECT_EQ(file.readAll(), QByteArray("http://a.1688.com/\r\nhttp://b.1688.com/\r\n"));
}

TEST_F(OptionDialogs, ProxyDialogShowsTheSavedChoiceHidesThePasswordAndTestsThroughTheSite)
{
    ASSERT_TRUE(openWindow());
    ProxyDialog dialog(m_engine->settings(), m_prompter);
    ASSERT_TRUE(dialog.load());
    auto *password = dialog.findChild<QLineEdit *>(u"passwordLineEdit"_s);
    // The password is entered hidden, yet the field stays editable.
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(password->isEnabled());
    // The server field is filled from the saved settings, which point at the local test site's
    // proxy host.
    EXPECT_EQ(dialog.findChild<QLineEdit *>(u"serverLineEdit"_s)->text(), site().proxyHost());
    // The note is shown only when the secret store does not keep secrets between runs.
    EXPECT_EQ(dialog.findChild<QLabel *>(u"secretNoteLabel"_s)->isVisibleTo(&dialog),
              !m_engine->settings().secretsPersistent());

    bool finished = false;
    bool ok = false;
    QObject::connect(&dialog, &ProxyDialog::testFinished, [&](bool result) {
        finished = true;
        ok = result;
    });
    // The test runs asynchronously: the status label shows the testing text at once, and
    // testFinished reports the result later.
    dialog.startTest();
    EXPECT_EQ(dialog.findChild<QLabel *>(u"statusLabel"_s)->text(), u"正在测试网络连接..."_s);
    // waitFor keeps processing events until the signal has arrived.
    ASSERT_TRUE(waitFor([&finished] { return finished; }));
    // On failure the status label's text is printed, since it holds the reason.
    EXPECT_TRUE(ok) << dialog.findChild<QLabel *>(u"statusLabel"_s)->text().toStdString();
    EXPECT_EQ(dialog.findChild<QLabel *>(u"statusLabel"_s)->text(), u"网络连接成功，软件可以正常使用！"_s);
}

} // namespace

} // namespace rs::test
