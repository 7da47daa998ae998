#include "ui/main/windowhost.h"

#include <QMutexLocker>

#include <algorithm>

namespace rs {

WindowHost::WindowHost(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // An error box runs its own event loop, in which the timer fires again: the inner call leaves the rest to
        // the outer one, so that the order holds.
        if (m_draining)
            return;
        m_draining = true;
        passOn();
        m_draining = false;
    });
    m_timer.start();
}

void WindowHost::push(Event event)
{
    QMutexLocker lock(&m_mutex);
    m_queue.push_back(std::move(event));
}

void WindowHost::appendLog(int logNo, const QString &line)
{
    push({Kind::Log, logNo, 0, line});
}

void WindowHost::listChanged(qint64 lastId)
{
    push({Kind::List, 0, lastId, {}});
}

void WindowHost::addressChanged(const QString &address)
{
    push({Kind::Address, 0, 0, address});
}

void WindowHost::showError(const QString &text)
{
    push({Kind::Error, 0, 0, text});
}

void WindowHost::productWorkersStarted(int count)
{
    push({Kind::Workers, count, 0, {}});
}

void WindowHost::productWorkerBusy(int workerNo, bool busy)
{
    push({Kind::Busy, workerNo, busy ? 1 : 0, {}});
}

void WindowHost::progressChanged(const RunProgress &progress)
{
    QMutexLocker lock(&m_mutex);
    m_queue.push_back({Kind::Progress, 0, static_cast<qint64>(m_figures.size()), {}});
    m_figures.push_back(progress);
}

void WindowHost::drain()
{
    if (m_draining)
        return;
    m_draining = true;
    while (passOn()) {
    }
    m_draining = false;
}

bool WindowHost::passOn()
{
    std::vector<Event> events;
    std::vector<RunProgress> figures;
    {
        QMutexLocker lock(&m_mutex);
        events.swap(m_queue);
        figures.swap(m_figures);
    }
    if (events.empty())
        return false;
    for (size_t i = 0; i < events.size();) {
        const Event &event = events[i];
        switch (event.kind) {
        case Kind::Log: {
            size_t j = i;
            while (j < events.size() && events[j].kind == Kind::Log)
                ++j;
            emitLogs(events, i, j);
            i = j;
            continue;
        }
        case Kind::List: {
            // Consecutive changes of the list need one refresh: positioned on the newest row when rows were
            // only added, a whole one (0) when any change removed or relabelled rows.
            qint64 lastId = event.id;
            size_t j = i + 1;
            for (; j < events.size() && events[j].kind == Kind::List; ++j)
                lastId = lastId == 0 || events[j].id == 0 ? 0 : std::max(lastId, events[j].id);
            Q_EMIT listRowsChanged(lastId);
            i = j;
            continue;
        }
        case Kind::Address:
            Q_EMIT addressReplaced(event.text);
            break;
        case Kind::Error:
            Q_EMIT errorReported(event.text);
            break;
        case Kind::Workers:
            Q_EMIT workersStarted(event.number);
            break;
        case Kind::Busy:
            Q_EMIT workerBusy(event.number, event.id != 0);
            break;
        case Kind::Progress: {
            // Figures replace each other: only the newest is passed on, where it arrived, and a run's end.
            const auto index = static_cast<size_t>(event.id);
            const RunProgress &progress = figures[index];
            if (index + 1 == figures.size() || progress.ended)
                Q_EMIT progressReported(progress);
            break;
        }
        }
        ++i;
    }
    return true;
}

void WindowHost::emitLogs(const std::vector<Event> &events, size_t from, size_t to)
{
    // Every log box costs a layout and a scroll per batch, whatever the batch's size: one batch per log.
    std::vector<std::pair<int, QStringList>> logs;
    for (size_t i = from; i < to; ++i) {
        const int number = events[i].number;
        auto log =
            std::find_if(logs.begin(), logs.end(), [number](const auto &entry) { return entry.first == number; });
        if (log == logs.end())
            log = logs.insert(logs.end(), {number, {}});
        log->second.append(events[i].text);
    }
    for (const auto &[number, lines] : logs)
        Q_EMIT logLines(number, lines);
}

} // namespace rs
