/*
 * Hands a category question from a product worker thread to the conversion window and blocks the
 * worker until the window closes or the run stops. One mutex guards every shared field. The worker
 * publishes under it and then waits on the condition variable. close() or stop() clears m_open and
 * wakes it.
 */
#include "mapping/categoryquestion.h"

#include "run/logtime.h"
#include "run/runhost.h"

using namespace Qt::StringLiterals;

namespace rs {

CategoryAnswer ConversionExchange::ask(const QString &aliCid, const QString &productText,
                                       const std::function<void()> &notify)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return {{}, {}, true};
        m_open = true;
        m_askedAliCid = aliCid;
        m_askedProductText = productText;
        // The previous choice is cleared so that no answer of an earlier question leaks into this
        // one.
        m_chosenTbCid.clear();
        m_chosenTbCatId.clear();
    }
    // notify runs with the lock released, because the window-side readers it may lead to take the
    // same non-recursive mutex.
    if (notify)
        notify();
    std::unique_lock lock(m_mutex);
    // The predicate also covers a close that arrives before the wait begins, and spurious wakeups.
    m_closed.wait(lock, [this] { return !m_open; });
    return {m_chosenTbCid, m_chosenTbCatId, m_stopped};
}

bool ConversionExchange::ConversionOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

QString ConversionExchange::AskedAliCid() const
{
    std::lock_guard lock(m_mutex);
    return m_askedAliCid;
}

QString ConversionExchange::AskedProductText() const
{
    std::lock_guard lock(m_mutex);
    return m_askedProductText;
}

void ConversionExchange::close(const QString &chosenTbCid, const QString &chosenTbCatId)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return;
        m_chosenTbCid = chosenTbCid;
        m_chosenTbCatId = chosenTbCatId;
        m_open = false;
    }
    m_closed.notify_all();
}

void ConversionExchange::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_open = false;
        m_chosenTbCid.clear();
        m_chosenTbCatId.clear();
    }
    m_closed.notify_all();
}

void ConversionExchange::startRun()
{
    std::lock_guard lock(m_mutex);
    m_stopped = false;
}

bool ConversionExchange::stopped() const
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

QString unmappedCategoryLine(const QString &aliCid)
{
    return logTime() + u" : 阿里巴巴类目("_s + aliCid +
           u")没有对应的淘宝类目，本次下载中该类目的商品将缺少淘宝类目！"_s;
}

CategoryAnswer UnansweredCategoryQuestion::AskCategory(const QString &aliCid, const QString &productText)
{
    Q_UNUSED(productText);
    // The empty answer has stopped false, so the product is still written, only without a Taobao
    // category.
    m_host.appendLog(0, unmappedCategoryLine(aliCid));
    return {};
}

} // namespace rs
