/*
 * Tests of the options page, driven through its widgets: each test finds controls by object name,
 * changes them, and checks the page's changed flag, the prompts the fixture's prompter records,
 * the engine's settings values and the settings file on disk. Before each test the fixture opens
 * the window and shows tab 1. Switching to tab 0 is how a test leaves the page, which makes the
 * page ask whether to save its changes. A question with no queued answer ends as No. Other tests
 * cover number clamping, dependent enabling, dialog requests, loading values and restoring the
 * defaults.
 */
#include "namedchild.h"
#include "uifixture.h"

#include "foundation/settings/settingsstore.h"
#include "ui/options/numberlineedit.h"
#include "ui/options/optionspage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// The exact question the page asks when it is left with unsaved changes; tests compare the
// prompter's recorded texts against it.
const QString LeaveQuestion = u"选项已经有更改，是否先保存再跳转？"_s;

// Each test starts with an open window and the options tab showing, with m_page and m_tabs
// pointing into that window.
class Options : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // ASSERT inside SetUp ends the test before any lookup runs on a window that failed to
        // open.
        ASSERT_TRUE(openWindow());
        // Found by type, so the window is expected to hold a single OptionsPage.
        m_page = m_window->findChild<OptionsPage *>();
        m_tabs = child<QTabWidget>(u"pageTabWidget"_s);
        // Starting on tab 1 lets a test leave the page later by selecting tab 0, which is the step
        // that triggers the save question.
        m_tabs->setCurrentIndex(1);
    }

    OptionsPage *m_page = nullptr;
    QTabWidget *m_tabs = nullptr;
};

TEST_F(Options, StartUnchangedAndLeavingWithoutChangesAsksNothing)
{
    EXPECT_FALSE(m_page->isChanged());
    m_tabs->setCurrentIndex(0);
    // An unchanged page is left silently, so the question never reaches the prompter.
    EXPECT_FALSE(m_prompter.showed(LeaveQuestion));
}

TEST_F(Options, LeavingChangedOptionsSavesOnYes)
{
    // Setting the text from code is enough to mark the page as changed.
    m_page->findChild<NumberLineEdit *>(u"productThreadLineEdit"_s)->setText(u"7"_s);
    EXPECT_TRUE(m_page->isChanged());
    // The queued Yes answers the leave question, so the page saves: an information prompt follows,
    // the changed flag clears, and both the engine's value and the file's UPDATEINFO/DBThreadNum
    // key become 7.
    m_prompter.questionAnswers.enqueue(true);
    m_tabs->setCurrentIndex(0);
    EXPECT_EQ(m_prompter.texts(u"question"_s), QStringList{LeaveQuestion});
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"保存成功！"_s});
    EXPECT_FALSE(m_page->isChanged());
    EXPECT_EQ(m_engine->settings().values()->updateInfo.dbThreadNum, 7);
    // The file holds the number as text, so it is compared as "7".
    EXPECT_EQ(settingsValue(u"UPDATEINFO/DBThreadNum"_s), u"7"_s);
}

TEST_F(Options, LeavingChangedOptionsOnNoKeepsTheControlsButNotTheStore)
{
    // No answer is queued, so the leave question ends as No.
    m_page->findChild<QCheckBox *>(u"propsCheckBox"_s)->setChecked(true);
    m_tabs->setCurrentIndex(0);
    // On No the page drops its changed flag but keeps the checkbox as the user left it, while the
    // engine's stored isProperty stays false.
    EXPECT_FALSE(m_page->isChanged());
    EXPECT_TRUE(m_page->findChild<QCheckBox *>(u"propsCheckBox"_s)->isChecked());
    EXPECT_FALSE(m_engine->settings().values()->updateInfo.isProperty);
}

// The "only new products" option is read with the page and written with it, under its own key.
TEST_F(Options, OnlyNewProductsIsReadAndWrittenWithThePage)
{
    auto *onlyNew = m_page->findChild<QCheckBox *>(u"onlyNewCheckBox"_s);
    ASSERT_NE(onlyNew, nullptr);
    EXPECT_FALSE(onlyNew->isChecked());
    // A real mouse click goes through the widget's own event handling, unlike setChecked; x 8 at
    // half the height lands on the box.
    QTest::mouseClick(onlyNew, Qt::LeftButton, {}, QPoint(8, onlyNew->height() / 2));
    ASSERT_TRUE(onlyNew->isChecked());
    EXPECT_TRUE(m_page->isChanged());
    m_prompter.questionAnswers.enqueue(true);
    m_tabs->setCurrentIndex(0);
    EXPECT_TRUE(m_engine->settings().values()->updateInfo.onlyNewProducts);
    // A true boolean is written to the file as "1".
    EXPECT_EQ(settingsValue(u"UPDATEINFO/OnlyNewProducts"_s), u"1"_s);

    // A window started on that file shows the option on.
    closeWindow();
    // The reopened window reads the file written above, so the checked box proves the value
    // round-trips.
    ASSERT_TRUE(openWindow());
    EXPECT_TRUE(m_window->findChild<QCheckBox *>(u"onlyNewCheckBox"_s)->isChecked());
}

TEST_F(Options, NumericFieldsAndThePageRangeCorrectThemselves)
{
    auto *threads = m_page->findChild<NumberLineEdit *>(u"productThreadLineEdit"_s);
    // The thread field clamps its value: 25 is cut to 20, and an emptied field falls back to 5.
    threads->setText(u"25"_s);
    EXPECT_EQ(threads->text(), u"20"_s);
    threads->setText({});
    EXPECT_EQ(threads->text(), u"5"_s);
    auto *start = m_page->findChild<NumberLineEdit *>(u"startPageLineEdit"_s);
    auto *end = m_page->findChild<NumberLineEdit *>(u"endPageLineEdit"_s);
    // The page keeps start no greater than end by correcting the field just edited: with end 10, a
    // start of 30 becomes 10.
    end->setText(u"10"_s);
    start->setText(u"30"_s);
    EXPECT_EQ(start->text(), u"10"_s);
    // The reverse also holds: end 3 is below the start of 10 set above, so end is raised to 10.
    end->setText(u"3"_s);
    EXPECT_EQ(end->text(), u"10"_s);
}

TEST_F(Options, DependentControlsFollowTheirSwitches)
{
    auto *task = m_page->findChild<QComboBox *>(u"taskComboBox"_s);
    auto *lapse = m_page->findChild<QCheckBox *>(u"lapseCheckBox"_s);
    // With the task as loaded the lapse box is off; choosing task index 3 enables it.
    EXPECT_FALSE(lapse->isEnabled());
    task->setCurrentIndex(3);
    EXPECT_TRUE(lapse->isEnabled());

    auto *props = m_page->findChild<QCheckBox *>(u"propsCheckBox"_s);
    auto *autoKey = m_page->findChild<QCheckBox *>(u"autoKeyProCheckBox"_s);
    // autoKeyProCheckBox is enabled only while propsCheckBox is checked.
    props->setChecked(false);
    EXPECT_FALSE(autoKey->isEnabled());
    props->setChecked(true);
    EXPECT_TRUE(autoKey->isEnabled());

    auto *download = m_page->findChild<QCheckBox *>(u"downloadImageCheckBox"_s);
    auto *replace = m_page->findChild<QCheckBox *>(u"replaceImageCheckBox"_s);
    // Unchecking the download box both unchecks and disables the replace box, and checking it
    // again rechecks replace.
    download->setChecked(false);
    EXPECT_FALSE(replace->isChecked());
    EXPECT_FALSE(replace->isEnabled());
    download->setChecked(true);
    EXPECT_TRUE(replace->isChecked());

    auto *imageMode = m_page->findChild<QComboBox *>(u"imageModeComboBox"_s);
    // Image mode index 2 disables the folder-name combo.
    imageMode->setCurrentIndex(2);
    EXPECT_FALSE(m_page->findChild<QComboBox *>(u"imageDirNameComboBox"_s)->isEnabled());
}

TEST_F(Options, EveryOptionButtonAsksForItsDialog)
{
    // Each row pairs a button's object name with the dialog kind it must request and its caption,
    // mnemonic included.
    const struct
    {
        OptionDialogKind kind;
        QString name;
        QString caption;
    } buttons[] = {
        {OptionDialogKind::PriceRule, u"priceButton"_s, u"&G修改价格"_s},
        {OptionDialogKind::QuantityRule, u"quantityButton"_s, u"&K修改数量"_s},
        {OptionDialogKind::SalePriceRule, u"salePriceButton"_s, u"&P修改价格"_s},
        {OptionDialogKind::SaleQuantityRule, u"saleQuantityButton"_s, u"&N修改数量"_s},
        {OptionDialogKind::CustomFields, u"customFieldsButton"_s, u"&Z自定义字段"_s},
        {OptionDialogKind::SaleOptions, u"saleOptionsButton"_s, u"&X选项"_s},
        {OptionDialogKind::MainPictureDownload, u"mainPictureDownloadButton"_s, u"&V下载选项"_s},
        {OptionDialogKind::MainPictureNaming, u"mainPictureNamingButton"_s, u"&O图片命名"_s},
        {OptionDialogKind::DescPictureRange, u"descPictureRangeButton"_s, u"&F下载范围"_s},
        {OptionDialogKind::DescPictureSavePath, u"descPictureSavePathButton"_s, u"&M保存路径"_s},
        {OptionDialogKind::DescPictureNaming, u"descPictureNamingButton"_s, u"&U图片命名"_s},
        {OptionDialogKind::DescPictureOther, u"descPictureOtherButton"_s, u"&J其它选项"_s},
        {OptionDialogKind::DescPictureFail, u"descPictureFailButton"_s, u"&L失败选项"_s},
        {OptionDialogKind::DescPictureReplace, u"descPictureReplaceButton"_s, u"&0替换选项"_s},
        {OptionDialogKind::DescBatchEdit, u"descBatchEditButton"_s, u"&E批量编辑"_s},
        {OptionDialogKind::DescDeletePictures, u"descDeletePicturesButton"_s, u"&C删除图片"_s},
        {OptionDialogKind::DescOther, u"descOtherButton"_s, u"&B其它选项"_s},
    };
    // Everything that enables a button on.
    m_page->findChild<QCheckBox *>(u"salePropsCheckBox"_s)->setChecked(true);
    // These three settings enable every button in the table; clearChanged afterwards makes the
    // final isChanged check measure only the clicks.
    m_page->findChild<QComboBox *>(u"imageModeComboBox"_s)->setCurrentIndex(0);
    m_page->findChild<QCheckBox *>(u"downloadImageCheckBox"_s)->setChecked(true);
    m_page->clearChanged();

    QList<OptionDialogKind> asked;
    QObject::connect(m_page, &OptionsPage::optionDialogRequested, m_page,
                     [&asked](OptionDialogKind kind) { asked.append(kind); });
    for (const auto &expected : buttons) {
        SCOPED_TRACE(expected.name.toStdString());
        QPushButton *button = m_page->findChild<QPushButton *>(expected.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), expected.caption);
        EXPECT_TRUE(button->isEnabled());
        // The QuantityRule button is the one hidden button; it is still enabled and still sends
        // its request when clicked from code.
        EXPECT_EQ(button->isVisibleTo(m_page), expected.kind != OptionDialogKind::QuantityRule);
        // Cleared before every click, so each click must emit exactly one request, carrying its
        // own kind.
        asked.clear();
        button->click();
        EXPECT_EQ(asked, QList<OptionDialogKind>{expected.kind});
    }
    EXPECT_FALSE(m_page->isChanged()) << "opening a dialog is no change of the page";
}

// After each request exactly one top-level window besides the main one is visible, titled with the
// row's caption.
TEST_F(Options, EachButtonShowsItsDialog)
{
    const struct
    {
        OptionDialogKind kind;
        QString button;
        QString caption;
    } dialogs[] = {
        {OptionDialogKind::CustomFields, u"customFieldsButton"_s, u"自定义字段"_s},
        {OptionDialogKind::PriceRule, u"priceButton"_s, u"修改价格（淘宝助理基本信息页面)"_s},
        {OptionDialogKind::QuantityRule, u"quantityButton"_s, u"修改数量（淘宝助理基本信息页面)"_s},
        {OptionDialogKind::SalePriceRule, u"salePriceButton"_s, u"有销售属性修改价格（淘宝助理销售属性页面)"_s},
        {OptionDialogKind::SaleQuantityRule, u"saleQuantityButton"_s, u"有销售属性修改数量（淘宝助理销售属性页面)"_s},
        {OptionDialogKind::SaleOptions, u"saleOptionsButton"_s, u"下载销售属性选项"_s},
        {OptionDialogKind::MainPictureDownload, u"mainPictureDownloadButton"_s, u"产品标题图片 下载选项"_s},
        {OptionDialogKind::MainPictureNaming, u"mainPictureNamingButton"_s, u"产品标题图片 命名选项"_s},
        {OptionDialogKind::DescPictureRange, u"descPictureRangeButton"_s, u"自定义下载图片"_s},
        {OptionDialogKind::DescPictureSavePath, u"descPictureSavePathButton"_s, u"产品描述图片保存设置"_s},
        {OptionDialogKind::DescPictureNaming, u"descPictureNamingButton"_s, u"产品描述图片 命名选项"_s},
        {OptionDialogKind::DescPictureOther, u"descPictureOtherButton"_s, u"产品描述图片其它选项"_s},
        {OptionDialogKind::DescPictureFail, u"descPictureFailButton"_s, u"产品描述图片下载失败选项"_s},
        {OptionDialogKind::DescPictureReplace, u"descPictureReplaceButton"_s, u"替换产品描述图片链接选项"_s},
        {OptionDialogKind::DescBatchEdit, u"descBatchEditButton"_s, u"产品描述批量编辑"_s},
        {OptionDialogKind::DescDeletePictures, u"descDeletePicturesButton"_s, u"自定义删除图片"_s},
        {OptionDialogKind::DescOther, u"descOtherButton"_s, u"宝贝描述其它选项设置"_s},
    };
    m_page->findChild<QCheckBox *>(u"salePropsCheckBox"_s)->setChecked(true);
    m_page->findChild<QComboBox *>(u"imageModeComboBox"_s)->setCurrentIndex(0);
    m_page->findChild<QCheckBox *>(u"downloadImageCheckBox"_s)->setChecked(true);
    // Gathers the titles of visible top-level windows other than the main window.
    const auto shownDialogs = [this] {
        QStringList captions;
        for (const QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget != m_window.get() && widget->isVisible() && widget->isWindow())
                captions.append(widget->windowTitle());
        }
        return captions;
    };
    for (const auto &expected : dialogs) {
        SCOPED_TRACE(expected.caption.toStdString());
        // The hidden button is never clicked by a user; the request is what it would send.
        if (expected.kind == OptionDialogKind::QuantityRule)
            Q_EMIT m_page->optionDialogRequested(expected.kind);
        else
            namedChild<QPushButton>(m_page, expected.button)->click();
        EXPECT_EQ(shownDialogs(), QStringList{expected.caption});
        // Every extra window is closed before the next row, so the next check sees only its own
        // dialog.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget != m_window.get() && widget->isVisible())
                widget->close();
        }
    }
}

// Rows run in order on the same page and nothing is reset between them, so each row's steps must
// set everything its expectations depend on. Rows that disable something also list the independent
// controls as enabled, to show that disabling affects only the dependent ones.
TEST_F(Options, DependentEnablingTable)
{
    using Setup = std::function<void(OptionsPage &)>;
    // check and choose build setup steps that capture the control's name and value by copy, so the
    // table can hold them.
    const auto check = [](const QString &name, bool on) {
        return [name, on](OptionsPage &page) { page.findChild<QCheckBox *>(name)->setChecked(on); };
    };
    const auto choose = [](const QString &name, int index) {
        return [name, index](OptionsPage &page) { page.findChild<QComboBox *>(name)->setCurrentIndex(index); };
    };
    const QStringList saleButtons{u"salePriceButton"_s, u"saleQuantityButton"_s, u"saleOptionsButton"_s};
    const QStringList mainPicture{u"imageDirNameComboBox"_s, u"mainPictureDownloadButton"_s,
                                  u"mainPictureNamingButton"_s};
    const QStringList descPicture{u"descPictureRangeButton"_s,    u"descPictureOtherButton"_s,
                                  u"descPictureSavePathButton"_s, u"descPictureNamingButton"_s,
                                  u"replaceImageCheckBox"_s,      u"descPictureFailLabel"_s,
                                  u"descPictureFailButton"_s};
    const QStringList lapse{u"lapseCheckBox"_s, u"lapseTimeLineEdit"_s, u"lapseTimeLabel"_s};
    const QStringList independent{
        u"priceButton"_s,     u"customFieldsButton"_s, u"descBatchEditButton"_s, u"descDeletePicturesButton"_s,
        u"descOtherButton"_s, u"proxyButton"_s,        u"otherOptionsButton"_s};

    const struct
    {
        const char *name;
        std::vector<Setup> steps;
        QStringList enabled;
        QStringList disabled;
    } cases[] = {
        {"sale attributes off", {check(u"salePropsCheckBox"_s, false)}, independent, saleButtons},
        {"sale attributes on", {check(u"salePropsCheckBox"_s, true)}, saleButtons, {}},
        {"all main pictures", {choose(u"imageModeComboBox"_s, 0)}, mainPicture, {}},
        {"first main picture only", {choose(u"imageModeComboBox"_s, 1)}, mainPicture, {}},
        {"no main pictures", {choose(u"imageModeComboBox"_s, 2)}, independent, mainPicture},
        {"description pictures off",
         {check(u"downloadImageCheckBox"_s, true), check(u"downloadImageCheckBox"_s, false)},
         independent,
         descPicture + QStringList{u"descPictureReplaceButton"_s}},
        {"description pictures on, replacement follows",
         {check(u"downloadImageCheckBox"_s, false), check(u"downloadImageCheckBox"_s, true)},
         descPicture + QStringList{u"descPictureReplaceButton"_s},
         {}},
        {"description pictures on, replacement cleared",
         {check(u"downloadImageCheckBox"_s, true), check(u"replaceImageCheckBox"_s, false)},
         descPicture,
         {u"descPictureReplaceButton"_s}},
        {"no finish task", {choose(u"taskComboBox"_s, 0)}, independent, lapse},
        {"a finish task", {choose(u"taskComboBox"_s, 5)}, lapse, {}},
        {"attributes off", {check(u"propsCheckBox"_s, false)}, {}, {u"autoKeyProCheckBox"_s}},
        {"attributes on", {check(u"propsCheckBox"_s, true)}, {u"autoKeyProCheckBox"_s}, {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        for (const Setup &step : row.steps)
            step(*m_page);
        for (const QString &name : row.enabled) {
            QWidget *widget = m_page->findChild<QWidget *>(name);
            // ASSERT stops the test at a misspelled name instead of dereferencing null.
            ASSERT_NE(widget, nullptr) << name.toStdString();
            EXPECT_TRUE(widget->isEnabled()) << name.toStdString();
        }
        for (const QString &name : row.disabled) {
            QWidget *widget = m_page->findChild<QWidget *>(name);
            ASSERT_NE(widget, nullptr) << name.toStdString();
            EXPECT_FALSE(widget->isEnabled()) << name.toStdString();
        }
    }
}

// load applies the same enabling rules as user edits. First load: sale attributes off and image
// mode 2 disable their buttons, downloads on keep the fail button enabled, and replace off
// disables the replace button.
TEST_F(Options, LoadingSettingsAppliesTheEnablingRules)
{
    // A copy of the engine's values, so editing it leaves the engine untouched.
    SettingsValues values = *m_engine->settings().values();
    values.updateInfo.isSalePros = false;
    values.updateInfo.downLoadImageMode = 2;
    values.updateInfo.downLoadImage = true;
    values.updateInfo.replaceImage = false;
    m_page->load(values);
    EXPECT_FALSE(namedChild<QPushButton>(m_page, u"saleOptionsButton"_s)->isEnabled());
    EXPECT_FALSE(namedChild<QPushButton>(m_page, u"mainPictureNamingButton"_s)->isEnabled());
    EXPECT_TRUE(namedChild<QPushButton>(m_page, u"descPictureFailButton"_s)->isEnabled());
    EXPECT_FALSE(m_page->findChild<QCheckBox *>(u"replaceImageCheckBox"_s)->isChecked());
    EXPECT_FALSE(namedChild<QPushButton>(m_page, u"descPictureReplaceButton"_s)->isEnabled());

    // The second load flips each rule back and re-enables the same buttons.
    values.updateInfo.isSalePros = true;
    values.updateInfo.downLoadImageMode = 1;
    values.updateInfo.replaceImage = true;
    m_page->load(values);
    EXPECT_TRUE(namedChild<QPushButton>(m_page, u"saleOptionsButton"_s)->isEnabled());
    EXPECT_TRUE(namedChild<QPushButton>(m_page, u"mainPictureNamingButton"_s)->isEnabled());
    EXPECT_TRUE(namedChild<QPushButton>(m_page, u"descPictureReplaceButton"_s)->isEnabled());
    // Loading values is not a user change, so the page stays unchanged.
    EXPECT_FALSE(m_page->isChanged());
}

TEST_F(Options, RestoreBacksUpTheFileAndShowsTheDefaults)
{
    // Saving 9 first gives the restore a non-default value to overwrite.
    m_page->findChild<NumberLineEdit *>(u"listThreadLineEdit"_s)->setText(u"9"_s);
    m_page->findChild<QPushButton *>(u"saveButton"_s)->click();
    ASSERT_EQ(settingsValue(u"UPDATEINFO/DBListThreadNum"_s), u"9"_s);
    // Moving the save file elsewhere lets the last check see that restoring also resets the save
    // file.
    m_window->setSaveFile(m_dir.filePath(u"elsewhere/x.csv"_s));

    m_page->findChild<QPushButton *>(u"restoreButton"_s)->click(); // answered No
    // The declined restore leaves the engine's value at 9.
    EXPECT_EQ(m_engine->settings().values()->updateInfo.dbListThreadNum, 9);

    // Clearing the records makes the text checks below see only the second restore's prompts.
    m_prompter.clear();
    m_prompter.questionAnswers.enqueue(true);
    m_page->findChild<QPushButton *>(u"restoreButton"_s)->click();
    EXPECT_EQ(m_prompter.texts(u"question"_s), QStringList{u"是否需要将软件所有的选项还原到最初(默认)的设置？"_s});
    ASSERT_EQ(m_prompter.texts(u"information"_s).size(), 1);
    EXPECT_TRUE(m_prompter.texts(u"information"_s)
                    .constFirst()
                    .startsWith(u"还原成功，所有选项已经恢复到默认设置！原来的选项全部备份在：\r\n"_s));
    // The old options are backed up to settings/settings_bak.ini before the defaults are written.
    EXPECT_TRUE(QFile::exists(m_dir.filePath(u"settings/settings_bak.ini"_s)));
    // The new default save file may write its picture folder; the old thread count is gone from the file.
    EXPECT_NE(settingsValue(u"UPDATEINFO/DBListThreadNum"_s), u"9"_s);
    // The default list thread count is 5, shown in the control and stored in the engine.
    EXPECT_EQ(m_page->findChild<NumberLineEdit *>(u"listThreadLineEdit"_s)->text(), u"5"_s);
    EXPECT_EQ(m_engine->settings().values()->updateInfo.dbListThreadNum, 5);
    EXPECT_FALSE(m_page->isChanged());
    EXPECT_TRUE(m_window->saveFile().contains(u"/csv"_s));
}

} // namespace

} // namespace rs::test
