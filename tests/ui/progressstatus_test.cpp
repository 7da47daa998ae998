// The run's progress in the main window's status bar, driven by real runs against the local site.

#include "uifixture.h"

#include "ui/listing/productlistview.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

#include <optional>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

class ProgressStatus : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The site's reset keeps its latency, which these tests change.
        site().setLatency(0);
    }

    QProgressBar *bar() const { return child<QProgressBar>(u"runProgressBar"_s); }
    QString figures() const { return child<QLabel>(u"runProgressFigures"_s)->text(); }
    void click(const QString &name) const { child<QPushButton>(name)->click(); }

    // The time left the figures show, in seconds; nothing while it is unknown.
    std::optional<qint64> secondsLeft() const
    {
        const QRegularExpressionMatch match =
            QRegularExpression(u"剩余 (?:(\\d+)小时)?(?:(\\d+)分)?(?:(\\d+)秒)?；"_s).match(figures());
        if (!match.hasMatch() || match.capturedLength(0) == u"剩余 ；"_s.size())
            return std::nullopt;
        return match.captured(1).toLongLong() * 3600 + match.captured(2).toLongLong() * 60 +
               match.captured(3).toLongLong();
    }
};

TEST_F(ProgressStatus, ProductRunDrivesTheBarToTheTotalShowsPauseAndTheSummaryCounts)
{
    constexpr int Products = 20;
    site().setLatency(50);
    writeSettings({{u"UPDATEINFO/DBThreadNum"_s, u"1"_s},
                   {u"UPDATEINFO/DownLoadImageMode"_s, u"2"_s},
                   {u"UPDATEINFO/DownLoadImage"_s, u"0"_s}});
    ASSERT_TRUE(openWindow());
    addRows(Products);
    m_window->findChild<ProductListView *>()->refresh();
    m_window->setSaveFile(m_dir.filePath(u"products.csv"_s));
    QList<int> values;
    QObject::connect(bar(), &QProgressBar::valueChanged, bar(), [&values](int value) { values.append(value); });

    click(u"downloadProductsButton"_s);
    ASSERT_EQ(m_window->runControl().runMode(), RunMode::Product) << m_prompter.texts().join(u'\n').toStdString();
    EXPECT_FALSE(bar()->isHidden());
    EXPECT_EQ(bar()->value(), 0);

    // Fast products first, then a pause in which the site slows down.
    ASSERT_TRUE(waitFor([this] { return bar()->value() >= 4; })) << figures().toStdString();
    click(u"pauseButton"_s);
    EXPECT_TRUE(figures().startsWith(u"已暂停  产品 "_s)) << figures().toStdString();
    // The figures of the products that ended before the worker stopped come after the click.
    QTest::qWait(600);
    ASSERT_LT(bar()->value(), Products - 4) << figures().toStdString();
    ASSERT_TRUE(secondsLeft().has_value()) << figures().toStdString();
    const double fastPerProduct =
        static_cast<double>(*secondsLeft()) / static_cast<double>(bar()->maximum() - bar()->value());
    site().setLatency(1000);
    click(u"pauseButton"_s);
    EXPECT_FALSE(figures().startsWith(u"已暂停"_s)) << figures().toStdString();

    // Two slow products: every one of them waits two seconds for its page and its description.
    const int resumedAt = bar()->value();
    ASSERT_TRUE(waitFor([&] { return bar()->value() >= resumedAt + 2 && secondsLeft().has_value(); }))
        << figures().toStdString();
    const qint64 slowLeft = *secondsLeft();
    const int remaining = bar()->maximum() - bar()->value();
    const double slowPerProduct = static_cast<double>(slowLeft) / remaining;
    // The estimate follows the slower pace, and stays within reason: not more than the slow pace's own time
    // per product (two seconds) many times over.
    EXPECT_GT(slowPerProduct, fastPerProduct) << figures().toStdString();
    EXPECT_LE(slowLeft, remaining * 2 * 10) << figures().toStdString();
    site().setLatency(0);

    ASSERT_TRUE(waitFor([this] { return m_window->runControl().runMode() == RunMode::Idle; }));
    EXPECT_EQ(bar()->maximum(), Products);
    EXPECT_EQ(bar()->value(), Products);
    EXPECT_EQ(figures(), u"产品 20/20：成功 20，跳过 0，失败 0；图片 0 张，失败 0 张"_s);
    ASSERT_FALSE(values.isEmpty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << values.size();
    EXPECT_EQ(values.last(), Products);

    // The summary stays until the next run starts.
    QTest::qWait(600);
    EXPECT_EQ(figures(), u"产品 20/20：成功 20，跳过 0，失败 0；图片 0 张，失败 0 张"_s);
}

TEST_F(ProgressStatus, ListRunShowsPagesReadAndProductsFound)
{
    ASSERT_TRUE(openWindow());
    child<QComboBox>(u"addressComboBox"_s)->setEditText(u"http://main3x4.1688.com/page/offerlist.htm"_s);
    click(u"downloadListButton"_s);
    EXPECT_TRUE(figures().startsWith(u"页面 0/?，产品 0 个"_s)) << figures().toStdString();
    ASSERT_TRUE(waitFor([this] { return m_window->runControl().runMode() == RunMode::Idle; }));
    EXPECT_EQ(figures(), u"页面 3/3，产品 12 个"_s);
    EXPECT_EQ(bar()->maximum(), 3);
    EXPECT_EQ(bar()->value(), 3);
}

} // namespace

} // namespace rs::test
