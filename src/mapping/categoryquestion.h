#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace rs {

class RunHost;

// The Taobao category the user chose for an Alibaba category: its cID and its TbCat row ID ("0" when the cID has
// no row); both empty when the user chose none. stopped: the run stopped while the question waited, so the product
// must not be written.
struct CategoryAnswer final
{
    QString tbCid;
    QString tbCatRowId;
    bool stopped = false;
};

// Asks the user which Taobao category an Alibaba category corresponds to. Called on a product worker's thread; the
// call returns once the question has been answered (or closed without a choice).
class CategoryQuestion
{
public:
    virtual ~CategoryQuestion() = default;
    virtual CategoryAnswer AskCategory(const QString &aliCid, const QString &productText) = 0;

    // A product run starts: questions are asked again.
    virtual void runStarting() {}
    // The run stops: a question still waiting ends without a choice, and so does every later one of this run.
    virtual void runStopping() {}
};

// The values a waiting product worker and the conversion window exchange. The worker publishes the question and
// waits until the window has closed; the window reads the question and writes its choice before it closes.
class ConversionExchange final
{
public:
    // Worker side: publishes the question, calls notify (which opens the window) and waits for the window to close.
    CategoryAnswer ask(const QString &aliCid, const QString &productText, const std::function<void()> &notify);

    // Window side.
    bool ConversionOpen() const;
    QString AskedAliCid() const;
    QString AskedProductText() const;
    // The choice, written before the waiting worker is released; empty texts for no choice. Nothing happens when
    // no worker waits (a stop released it already).
    void close(const QString &chosenTbCid, const QString &chosenTbCatId);

    // Run side. stop() releases the waiting worker without a choice and answers every later question at once
    // without one, until startRun().
    void stop();
    void startRun();
    bool stopped() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_closed;
    bool m_open = false;
    bool m_stopped = false;
    QString m_askedAliCid;
    QString m_askedProductText;
    QString m_chosenTbCid;
    QString m_chosenTbCatId;
};

// The question as the window asks it: through the exchange, with notify opening the window on the GUI thread.
class WindowCategoryQuestion final : public CategoryQuestion
{
public:
    WindowCategoryQuestion(ConversionExchange &exchange, std::function<void()> notify)
        : m_exchange(exchange), m_notify(std::move(notify))
    {
    }
    CategoryAnswer AskCategory(const QString &aliCid, const QString &productText) override
    {
        return m_exchange.ask(aliCid, productText, m_notify);
    }
    void runStarting() override { m_exchange.startRun(); }
    void runStopping() override { m_exchange.stop(); }

private:
    ConversionExchange &m_exchange;
    std::function<void()> m_notify;
};

// Without a window nobody can answer: the question ends as a window closed without a choice, and the main log
// says that the category stays without a Taobao category.
class UnansweredCategoryQuestion final : public CategoryQuestion
{
public:
    explicit UnansweredCategoryQuestion(RunHost &host) : m_host(host) {}
    CategoryAnswer AskCategory(const QString &aliCid, const QString &productText) override;

private:
    RunHost &m_host;
};

// The main-log line of a category that has no Taobao category.
QString unmappedCategoryLine(const QString &aliCid);

} // namespace rs
