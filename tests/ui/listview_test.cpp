/*
 * Works the product list view inside the opened main window: paging of a large list, the live
 * keyword filter, the background of claimed rows, the copy, delete and clear actions,
 * export-record tooltips, removal of duplicates, and export in each format through the save
 * prompt. Products come from addRows or from direct SQL on the baby table. refresh() is called
 * after data changed behind the view's back, so that the model reads it again. The ListView
 * fixture opens the window in SetUp and keeps the window's ProductListView; select() replaces the
 * selection with whole rows.
 */
#include "uifixture.h"

#include "listing/exportrecord.h"
#include "shell/engine.h"
#include "ui/listing/listexport.h"
#include "ui/listing/productlistmodel.h"
#include "ui/listing/productlistview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

class ListView : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(openWindow());
        m_view = m_window->findChild<ProductListView *>();
    }

    // Clears first so that an earlier selection does not add to the new one; column 0 with the
    // Rows flag selects the whole row.
    void select(std::initializer_list<int> rows)
    {
        QItemSelectionModel *selection = m_view->tableView()->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(m_view->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    ProductListView *m_view = nullptr;
};

TEST_F(ListView, HundredThousandRowsOpenWithoutReadingThemAll)
{
    addRows(100000);
    QElapsedTimer opening;
    opening.start();
    m_view->refresh();
    // Writes the opening time into the test report; no bound on it is checked.
    RecordProperty("open_ms", static_cast<int>(opening.elapsed()));
    EXPECT_EQ(m_view->footerCount(), 100000);
    // The model holds one page while the footer shows the full count.
    EXPECT_EQ(m_view->model()->rowCount(), ProductListModel::PageSize);
    // The ids of added rows must be consecutive and in row order: the id at an offset of 54321
    // from row 0 is row 54321.
    EXPECT_EQ(m_view->model()->rowOfId(m_view->model()->idAt(0) + 54321), 54321);
    // Select all must cover every product, not just the page the model holds.
    m_view->selectAllAction()->trigger();
    EXPECT_EQ(m_view->tableView()->selectionModel()->selectedRows().size(), 100000);
}

TEST_F(ListView, KeywordFiltersLiveAndClaimedRowsAreSkyBlue)
{
    addRows(12);
    // IsDL = -1 marks 产品 2, which is row 1 once the filter is cleared.
    ASSERT_TRUE(m_engine->data().db().exec(u"UPDATE baby SET IsDL = -1 WHERE 宝贝名称 = '产品 2'"_s).ok());
    child<QLineEdit>(u"keywordLineEdit"_s)->setText(u"产品 1"_s); // 1, 10, 11, 12
    EXPECT_EQ(m_view->footerCount(), 4);
    child<QLineEdit>(u"keywordLineEdit"_s)->clear();
    EXPECT_EQ(m_view->footerCount(), 12);
    // The claimed row has the sky-blue background (166, 202, 240); an unclaimed row has no
    // background value at all.
    EXPECT_EQ(m_view->model()->data(m_view->model()->index(1, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(166, 202, 240));
    EXPECT_FALSE(m_view->model()->data(m_view->model()->index(0, 0), Qt::BackgroundRole).isValid());
}

TEST_F(ListView, CopiesDeletesAndClearsTheSelectedRows)
{
    addRows(5);
    m_view->refresh();
    // Rows 1 and 3 are 产品 2 and 产品 4, with offers 1000002 and 1000004.
    select({1, 3});
    m_view->copyTitlesAction()->trigger();
    // Every line ends in CRLF, the last one included; the copy of both columns joins title and
    // link with " | ".
    EXPECT_EQ(QApplication::clipboard()->text(), u"产品 2\r\n产品 4\r\n"_s);
    m_view->copyLinksAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              u"http://detail.1688.com/offer/1000002.html\r\nhttp://detail.1688.com/offer/1000004.html\r\n"_s);
    m_view->copyBothAction()->trigger();
    EXPECT_TRUE(
        QApplication::clipboard()->text().startsWith(u"产品 2 | http://detail.1688.com/offer/1000002.html\r\n"_s));

    // Deleting removes both products from the database and clears the selection.
    m_view->deleteAction()->trigger();
    EXPECT_EQ(m_view->footerCount(), 3);
    EXPECT_EQ(rowCount(u"WHERE 宝贝名称 IN ('产品 2', '产品 4')"_s), 0);
    EXPECT_TRUE(m_view->tableView()->selectionModel()->selectedRows().isEmpty());

    // Nothing selected: nothing deleted.
    m_view->deleteAction()->trigger();
    EXPECT_EQ(rowCount(), 3);

    // Clearing asks with the count that is left after the delete.
    m_prompter.questionAnswers.enqueue(true);
    child<QPushButton>(u"clearListButton"_s)->click();
    EXPECT_EQ(m_prompter.texts(u"question"_s).constLast(), u"确定要清空列表中的 3 个产品吗？"_s);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(m_view->footerCount(), 0);
}

// A row's tooltip tells when its product was last exported (any link form of the offer); the pop-up menu forgets
// the record after asking.
TEST_F(ListView, TooltipsTellTheLastExportAndTheMenuForgetsTheRecord)
{
    // The three products get offers 2000001 to 2000003; the old record is kept under the buyer
    // link form of offer 2000002, and the tooltip of row 1 must show it.
    addRows(3, 2000001);
    {
        Database &db = m_engine->data().db();
        // The product is inserted, and then recordAndRemove stores its export time.
        const qint64 id =
            ProductStore(db)
                .InsertProduct(u"旧"_s, u"http://detail.1688.com/buyer/offerdetail/2000002.html"_s, u"old.csv"_s)
                .valueOr(0);
        ASSERT_TRUE(
            ExportRecord(db).recordAndRemove(id, u"old.csv"_s, QDateTime(QDate(2024, 6, 1), QTime(9, 30, 5))).ok());
    }
    m_view->refresh();
    ASSERT_EQ(m_view->model()->rowCount(), 3);
    const auto tooltip = [this](int row) {
        return m_view->model()->data(m_view->model()->index(row, 1), Qt::ToolTipRole).toString();
    };
    EXPECT_EQ(tooltip(0), QString());
    EXPECT_EQ(tooltip(1), u"上次导出：2024-06-01 09:30:05"_s);
    EXPECT_EQ(tooltip(2), QString());

    // Answered no: the record stays and the tooltip is unchanged.
    m_prompter.questionAnswers.enqueue(false);
    m_view->forgetExportsAction()->trigger();
    EXPECT_EQ(m_engine->data().db().scalar(u"SELECT count(*) FROM ExportedProducts"_s).toLongLong(), 1);
    EXPECT_EQ(tooltip(1), u"上次导出：2024-06-01 09:30:05"_s);

    // Answered yes: the one record is removed, the count is reported, and the tooltip goes empty.
    m_prompter.questionAnswers.enqueue(true);
    m_view->forgetExportsAction()->trigger();
    EXPECT_EQ(m_engine->data().db().scalar(u"SELECT count(*) FROM ExportedProducts"_s).toLongLong(), 0);
    EXPECT_TRUE(m_prompter.texts(u"information"_s).contains(u"已清除全部导出记录 1 条"_s))
        << m_prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(tooltip(1), QString());
    // The action stays attached to the table view after use.
    EXPECT_TRUE(m_view->tableView()->actions().contains(m_view->forgetExportsAction()));
}

// Worked count: 3 + 2 + 1 = 6 rows. Removing by link drops the repeats of offers 2000001 and
// 2000002, leaving 4; removing by title then drops one of the two 产品 1 rows, leaving 3.
TEST_F(ListView, RemovesDuplicatesByTitleAndByLink)
{
    addRows(3, 2000001);
    addRows(2, 2000001); // 产品 1, 产品 2 with the same links again
    addRows(1, 3000001); // 产品 1 with another link
    m_view->refresh();
    m_view->dedupeLinkAction()->trigger();
    EXPECT_EQ(rowCount(), 4);
    EXPECT_TRUE(m_prompter.showed(u"操作成功，已将重复产品删除"_s));
    m_view->dedupeTitleAction()->trigger();
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(m_view->footerCount(), 3);
}

struct ExportCase
{
    const char *name;
    // The filter chosen in the save prompt; 0 to 4 are Xls, Rtf, Htm, Csv and Txt in the table
    // below.
    int filterIndex;
    // The name typed in the save prompt, relative to the test folder.
    const char16_t *fileName;
    // Where the file is expected on disk.
    const char16_t *writtenName;
    const char *marker;
};

class ListExport : public ListView, public ::testing::WithParamInterface<ExportCase>
{
};

TEST_P(ListExport, WritesBothColumnsInTheChosenFormat)
{
    const ExportCase &c = GetParam();
    addRows(2);
    // A comma, quotes, angle brackets, an ampersand and Chinese text, so that each format's
    // escaping shows in the marker.
    ASSERT_TRUE(
        m_engine->data().db().exec(u"UPDATE baby SET 宝贝名称 = 'A,\"B\" <&> 中文' WHERE 宝贝名称 = '产品 1'"_s).ok());
    m_view->refresh();
    // The save prompt answers with the path and the filter index.
    m_prompter.saveFiles.enqueue({m_dir.filePath(QString::fromUtf16(c.fileName)), c.filterIndex});
    m_view->exportAction()->trigger();
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"导出成功！"_s});
    QFile file(m_dir.filePath(QString::fromUtf16(c.writtenName)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    // Both columns must be present: the edited title in its format's escaped form, and the link of
    // 产品 2 unchanged.
    EXPECT_TRUE(bytes.contains(c.marker)) << bytes.left(300).toStdString();
    EXPECT_TRUE(bytes.contains("http://detail.1688.com/offer/1000002.html"));
}

INSTANTIATE_TEST_SUITE_P(
    ListView, ListExport,
    ::testing::Values(
        ExportCase{"Xls", 0, u"out/list", u"out/list.xls",
                   "<Data ss:Type=\"String\">A,&quot;B&quot; &lt;&amp;&gt; \xe4\xb8\xad\xe6\x96\x87</Data>"},
        ExportCase{"Rtf", 1, u"list.RTF", u"list.RTF", "A,\"B\" <&> \\u20013?\\u25991?\\cell"},
        ExportCase{"Htm", 2, u"list.htm", u"list.htm",
                   "<td sdnum=\"2052;0;@\">A,&quot;B&quot; &lt;&amp;&gt; \xe4\xb8\xad\xe6\x96\x87</td>"},
        ExportCase{"Csv", 3, u"list", u"list.csv",
                   "\xEF\xBB\xBF\xe4\xba\xa7\xe5\x93\x81\xe5\x90\x8d\xe7\xa7\xb0,"
                   "\xe4\xba\xa7\xe5\x93\x81\xe9\x93\xbe\xe6\x8e\xa5\r\n\"A,\"\"B\"\" <&> \xe4\xb8\xad\xe6\x96\x87\","},
        ExportCase{"Txt", 4, u"list.txt", u"list.txt", "A,\"B\" <&> \xe4\xb8\xad\xe6\x96\x87\thttp://"}),
    [](const ::testing::TestParamInfo<ExportCase> &param) { return std::string(param.param.name); });

} // namespace

} // namespace rs::test
