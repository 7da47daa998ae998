#include "uifixture.h"

#include "ui/settings/numberlineedit.h"
#include "ui/settings/optionspage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

const QString LeaveQuestion = u"选项已经有更改，是否先保存再跳转？"_s;

class Options : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(openWindow());
        m_page = m_window->findChild<OptionsPage *>();
        m_tabs = child<QTabWidget>(u"pageTabWidget"_s);
        m_tabs->setCurrentIndex(1);
    }

    OptionsPage *m_page = nullptr;
    QTabWidget *m_tabs = nullptr;
};

TEST_F(Options, StartUnchangedAndLeavingWithoutChangesAsksNothing)
{
    EXPECT_FALSE(m_page->isChanged());
    m_tabs->setCurrentIndex(0);
    EXPECT_FALSE(m_prompter.showed(LeaveQuestion));
}

TEST_F(Options, LeavingChangedOptionsSavesOnYes)
{
    m_page->findChild<NumberLineEdit *>(u"productThreadLineEdit"_s)->setText(u"7"_s);
    EXPECT_TRUE(m_page->isChanged());
    m_prompter.questionAnswers.enqueue(true);
    m_tabs->setCurrentIndex(0);
    EXPECT_EQ(m_prompter.texts(u"question"_s), QStringList{LeaveQuestion});
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"保存成功！"_s});
    EXPECT_FALSE(m_page->isChanged());
    EXPECT_EQ(m_engine->settings().values()->updateInfo.dbThreadNum, 7);
    EXPECT_EQ(settingsValue(u"UPDATEINFO/DBThreadNum"_s), u"7"_s);
}

TEST_F(Options, LeavingChangedOptionsOnNoKeepsTheControlsButNotTheStore)
{
    m_page->findChild<QCheckBox *>(u"propsCheckBox"_s)->setChecked(true);
    m_tabs->setCurrentIndex(0);
    EXPECT_FALSE(m_page->isChanged());
    EXPECT_TRUE(m_page->findChild<QCheckBox *>(u"propsCheckBox"_s)->isChecked());
    EXPECT_FALSE(m_engine->settings().values()->updateInfo.isProperty);
}

TEST_F(Options, NumericFieldsAndThePageRangeCorrectThemselves)
{
    auto *threads = m_page->findChild<NumberLineEdit *>(u"productThreadLineEdit"_s);
    threads->setText(u"25"_s);
    EXPECT_EQ(threads->text(), u"20"_s);
    threads->setText({});
    EXPECT_EQ(threads->text(), u"5"_s);
    auto *start = m_page->findChild<NumberLineEdit *>(u"startPageLineEdit"_s);
    auto *end = m_page->findChild<NumberLineEdit *>(u"endPageLineEdit"_s);
    end->setText(u"10"_s);
    start->setText(u"30"_s);
    EXPECT_EQ(start->text(), u"10"_s);
    end->setText(u"3"_s);
    EXPECT_EQ(end->text(), u"10"_s);
}

TEST_F(Options, DependentControlsFollowTheirSwitches)
{
    auto *task = m_page->findChild<QComboBox *>(u"taskComboBox"_s);
    auto *lapse = m_page->findChild<QCheckBox *>(u"lapseCheckBox"_s);
    EXPECT_FALSE(lapse->isEnabled());
    task->setCurrentIndex(3);
    EXPECT_TRUE(lapse->isEnabled());

    auto *props = m_page->findChild<QCheckBox *>(u"propsCheckBox"_s);
    auto *autoKey = m_page->findChild<QCheckBox *>(u"autoKeyProCheckBox"_s);
    props->setChecked(false);
    EXPECT_FALSE(autoKey->isEnabled());
    props->setChecked(true);
    EXPECT_TRUE(autoKey->isEnabled());

    auto *download = m_page->findChild<QCheckBox *>(u"downloadImageCheckBox"_s);
    auto *replace = m_page->findChild<QCheckBox *>(u"replaceImageCheckBox"_s);
    download->setChecked(false);
    EXPECT_FALSE(replace->isChecked());
    EXPECT_FALSE(replace->isEnabled());
    download->setChecked(true);
    EXPECT_TRUE(replace->isChecked());

    auto *imageMode = m_page->findChild<QComboBox *>(u"imageModeComboBox"_s);
    imageMode->setCurrentIndex(2);
    EXPECT_FALSE(m_page->findChild<QComboBox *>(u"imageDirNameComboBox"_s)->isEnabled());
}

TEST_F(Options, RestoreBacksUpTheFileAndShowsTheDefaults)
{
    m_page->findChild<NumberLineEdit *>(u"listThreadLineEdit"_s)->setText(u"9"_s);
    m_page->findChild<QPushButton *>(u"saveButton"_s)->click();
    ASSERT_EQ(settingsValue(u"UPDATEINFO/DBListThreadNum"_s), u"9"_s);
    m_window->setSaveFile(m_dir.filePath(u"elsewhere/x.csv"_s));

    m_page->findChild<QPushButton *>(u"restoreButton"_s)->click(); // answered No
    EXPECT_EQ(m_engine->settings().values()->updateInfo.dbListThreadNum, 9);

    m_prompter.clear();
    m_prompter.questionAnswers.enqueue(true);
    m_page->findChild<QPushButton *>(u"restoreButton"_s)->click();
    EXPECT_EQ(m_prompter.texts(u"question"_s), QStringList{u"是否需要将软件所有的选项还原到最初(默认)的设置？"_s});
    ASSERT_EQ(m_prompter.texts(u"information"_s).size(), 1);
    EXPECT_TRUE(m_prompter.texts(u"information"_s)
                    .constFirst()
                    .startsWith(u"还原成功，所有选项已经恢复到默认设置！原来的选项全部备份在：\r\n"_s));
    EXPECT_TRUE(QFile::exists(m_dir.filePath(u"settings/settings_bak.ini"_s)));
    // The new default save file may write its picture folder; the old thread count is gone from the file.
    EXPECT_NE(settingsValue(u"UPDATEINFO/DBListThreadNum"_s), u"9"_s);
    EXPECT_EQ(m_page->findChild<NumberLineEdit *>(u"listThreadLineEdit"_s)->text(), u"5"_s);
    EXPECT_EQ(m_engine->settings().values()->updateInfo.dbListThreadNum, 5);
    EXPECT_FALSE(m_page->isChanged());
    EXPECT_TRUE(m_window->saveFile().contains(u"/csv"_s));
}

} // namespace

} // namespace rs::test
