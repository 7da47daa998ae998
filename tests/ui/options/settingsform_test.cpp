/*
 * Defines CategoryOptions, a small widget built on SettingsForm for the CatUpdateTb group in
 * Writing::OnChange mode, and uses it to test that mode. Every edit of a tracked control writes
 * the group at once, without a message, and leaves the form unchanged. Loading writes nothing. A
 * thread count that does not parse is not stored. A write that fails shows the save error.
 */
#include "optionsfixture.h"

#include "ui/options/settingsform.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// The option group of a tool window: the Taobao category download's thread count and thread display, written as
// soon as they are edited.
class CategoryOptions final : public QWidget, public SettingsForm
{
public:
    CategoryOptions(SettingsStore &settings, WindowPrompter &prompter)
        : SettingsForm(settings, prompter, SettingsGroup::CatUpdateTb, Writing::OnChange),
          m_threadsLineEdit(new QLineEdit), m_displayCheckBox(new QCheckBox)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_threadsLineEdit);
        layout->addWidget(m_displayCheckBox);
        // Called after both controls are in the layout, so both are children of the form when the
        // changes are tracked.
        trackChanges(this);
    }

    QLineEdit *m_threadsLineEdit;
    QCheckBox *m_displayCheckBox;

private:
    void loadControls(const SettingsValues &values) override
    {
        m_threadsLineEdit->setText(QString::number(values.catUpdateTb.threadNum));
        m_displayCheckBox->setChecked(values.catUpdateTb.displayThread);
    }
    // Returns the control whose text does not parse and writes nothing; a null return means the
    // values were filled in.
    QWidget *storeControls(SettingsValues &values) const override
    {
        bool ok = false;
        const int threads = m_threadsLineEdit->text().toInt(&ok);
        if (!ok)
            return m_threadsLineEdit;
        values.catUpdateTb.threadNum = threads;
        values.catUpdateTb.displayThread = m_displayCheckBox->isChecked();
        return nullptr;
    }
};

using WrittenOnChange = OptionDialogTest;

TEST_F(WrittenOnChange, EveryEditWritesTheGroupWithoutAMessageAndLoadingWritesNothing)
{
    writeIni(u"[CATUPDATETB]\r\nCatThreadNumTb=7\r\nDisplayThreadTb=0\r\n"_s);
    CategoryOptions form(*m_settings, m_prompter);
    // The file bytes are taken before load, so the comparison below shows that load wrote nothing.
    const QByteArray before = fileBytes(u"settings.ini"_s);
    ASSERT_TRUE(form.load());
    EXPECT_EQ(form.m_threadsLineEdit->text(), u"7"_s);
    EXPECT_EQ(fileBytes(u"settings.ini"_s), before);

    // Each edit on its own reaches the file: the read-backs go through a fresh store, not the
    // form's store.
    form.m_displayCheckBox->setChecked(true);
    EXPECT_TRUE(readBack(SettingsGroup::CatUpdateTb)->catUpdateTb.displayThread);
    form.m_threadsLineEdit->setText(u"12"_s);
    EXPECT_EQ(readBack(SettingsGroup::CatUpdateTb)->catUpdateTb.threadNum, 12);
    EXPECT_TRUE(m_prompter.shown.isEmpty());
    EXPECT_FALSE(form.isChanged());
}

TEST_F(WrittenOnChange, AFieldThatIsNoValueYetIsNotWrittenAndAFailedWriteShowsTheSaveError)
{
    CategoryOptions form(*m_settings, m_prompter);
    ASSERT_TRUE(form.load());
    form.m_threadsLineEdit->setText(u"1x"_s);
    // "1x" does not parse, so the default of 5 stays, since this test wrote no settings.ini.
    EXPECT_EQ(m_settings->values()->catUpdateTb.threadNum, 5);
    EXPECT_TRUE(m_prompter.shown.isEmpty());

    // After the file is broken, the two edits that follow leave exactly one save error in the
    // prompter.
    breakIni();
    form.m_displayCheckBox->setChecked(true);
    form.m_threadsLineEdit->setText(u"3"_s);
    EXPECT_EQ(m_prompter.texts(), QStringList{saveError()});
}

} // namespace

} // namespace rs::test
