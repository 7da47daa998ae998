/*
 * Checks the export file dialog that MessageBoxPrompter opens, and the export reached through the
 * list view's menu. The dialog tests answer the modal dialog from a zero-delay timer that finds it
 * as the active modal widget once exportFileName has opened it. ListExportChoice instead queues
 * the answer in the scripted prompter and reads back the written file's bytes. Together they show
 * that the formula guard is offered only for CSV and TXT and that the choice made in the dialog
 * reaches the exported file.
 */
#include "uifixture.h"

#include "shell/engine.h"
#include "ui/listing/exportfiledialog.h"
#include "ui/listing/listexport.h"
#include "ui/listing/productlistview.h"
#include "ui/main/messageboxprompter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// The export dialog as the window shows it, answered from inside its own event loop.
TEST(ExportFileDialog, OffersTheFormulaGuardForTextFormatsOnlyAndReportsTheChoice)
{
    MessageBoxPrompter prompter;
    const QStringList filters = exportFilters();
    TempDir dir;
    const QString target = dir.filePath(u"list.csv"_s);
    bool seen = false;
    // The timer fires inside the dialog's event loop started by exportFileName below; seen shows
    // that it ran, since a failed ASSERT only returns from the lambda.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<ExportFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        QCheckBox *guard = dialog->guardFormulasCheckBox();
        EXPECT_EQ(guard->text(), u"防止表格公式"_s);
        EXPECT_TRUE(guard->isChecked());
        EXPECT_TRUE(guard->isVisibleTo(dialog));
        // The filters are in the order of the ExportFormat values, so a filter index casts
        // straight to its format.
        EXPECT_EQ(dialog->nameFilters(), filters);

        // The user goes down the type list with the keyboard, as with the mouse each choice is taken at once.
        auto *types = dialog->findChild<QComboBox *>(u"fileTypeCombo"_s);
        if (!types) {
            ADD_FAILURE() << "no type list";
            dialog->reject();
            return;
        }
        // Each Down key press selects the next type at once, and the guard checkbox is enabled
        // only for CSV and TXT.
        for (int index = 0; index < filters.size(); ++index) {
            if (index > 0)
                QTest::keyClick(types, Qt::Key_Down);
            const auto format = static_cast<ExportFormat>(index);
            EXPECT_EQ(dialog->filterIndex(), index);
            EXPECT_EQ(guard->isEnabled(), format == ExportFormat::Csv || format == ExportFormat::Txt)
                << filters.at(index).toStdString();
        }
        // Goes back up to CSV, with at most one press per filter so that the loop cannot run
        // forever.
        for (int up = 0; up < filters.size() && dialog->filterIndex() != static_cast<int>(ExportFormat::Csv); ++up)
            QTest::keyClick(types, Qt::Key_Up);
        EXPECT_TRUE(guard->isEnabled());
        // Unticked, so the reported choice must say false.
        guard->setChecked(false);
        dialog->selectFile(target);
        static_cast<QDialog *>(dialog)->accept(); // as the Save button does
    });
    const WindowPrompter::ExportChoice choice = prompter.exportFileName(filters);
    ASSERT_TRUE(seen);
    EXPECT_EQ(choice.fileName, target);
    EXPECT_EQ(choice.filterIndex, static_cast<int>(ExportFormat::Csv));
    EXPECT_FALSE(choice.guardFormulas);
}

TEST(ExportFileDialog, CancelGivesNoFile)
{
    MessageBoxPrompter prompter;
    // If no dialog is found, the timer does nothing; a reject ends exportFileName with an empty
    // file name.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<ExportFileDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    EXPECT_TRUE(prompter.exportFileName(exportFilters()).fileName.isEmpty());
}

class ListExportChoice : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(openWindow());
        addRows(1);
        // The only row gets a title that a spreadsheet would read as a formula.
        ASSERT_TRUE(m_engine->data().db().exec(u"UPDATE baby SET 宝贝名称 = '=1+1'"_s).ok());
        m_view = m_window->findChild<ProductListView *>();
        m_view->refresh();
    }

    // Exports through the list view's menu with the dialog answered; the bytes of `written` (by default the
    // chosen name).
    QByteArray exported(const QString &name, ExportFormat format, bool guard, const QString &written = {})
    {
        m_prompter.clear();
        // The queued answer supplies the file name in the temporary directory, the format's filter
        // index and the guard choice.
        m_prompter.exportFiles.enqueue({m_dir.filePath(name), static_cast<int>(format), guard});
        m_view->exportAction()->trigger();
        // The success message is the only prompt shown.
        EXPECT_EQ(m_prompter.texts(), QStringList{u"导出成功！"_s});
        QFile file(m_dir.filePath(written.isEmpty() ? name : written));
        // An empty array if the file was not written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ProductListView *m_view = nullptr;
};

TEST_F(ListExportChoice, FormulaTitleIsGuardedOnlyWhileTheOptionIsTicked)
{
    // With the guard on, the title gets a leading apostrophe, and CSV quotes the field; TXT
    // separates fields with tabs and adds no quotes; with the guard off both write the title
    // unchanged.
    EXPECT_TRUE(exported(u"guarded.csv"_s, ExportFormat::Csv, true).contains("\r\n\"'=1+1\",http://"));
    EXPECT_TRUE(exported(u"plain.csv"_s, ExportFormat::Csv, false).contains("\r\n=1+1,http://"));
    EXPECT_TRUE(exported(u"guarded.txt"_s, ExportFormat::Txt, true).contains("\r\n'=1+1\thttp://"));
    EXPECT_TRUE(exported(u"plain.txt"_s, ExportFormat::Txt, false).contains("\r\n=1+1\thttp://"));
}

TEST_F(ListExportChoice, XlsxChoiceWritesAWorkbookUnderTheXlsxName)
{
    // A name without an extension is written as list.xlsx, whose bytes begin with the zip archive
    // signature that an xlsx workbook has.
    EXPECT_TRUE(exported(u"list"_s, ExportFormat::Xlsx, true, u"list.xlsx"_s).startsWith("PK\x03\x04"));
    // No file is left under the bare name.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(u"list"_s)));
}

} // namespace

} // namespace rs::test
