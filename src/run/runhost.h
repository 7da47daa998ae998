#pragma once

#include "run/runprogress.h"

#include <QString>
#include <QtGlobal>

namespace rs {

// What a run hands to the face of the program: the window implements it with queued calls to the GUI thread, the
// command line by printing, tests by recording. Every method may be called from any worker thread; lines of one
// worker arrive in the order that worker wrote them.
class RunHost
{
public:
    virtual ~RunHost() = default;

    // A line for a log box: 0 is the main log, n the own log of product worker n. The line is complete (it starts
    // with its time and may end with CR LF where the line itself says so).
    virtual void appendLog(int logNo, const QString &line) = 0;
    // Rows were added to or removed from the product list; lastId is the newest row's ID, 0 when none.
    virtual void listChanged(qint64 lastId) = 0;
    // A redirected address replaces the text of the address box.
    virtual void addressChanged(const QString &address) = 0;
    // An unexpected error inside a worker step: shown in an error box with the window title as caption.
    virtual void showError(const QString &text) = 0;

    // A product run starts its workers: one own log (and tab) per worker, numbered from 1.
    virtual void productWorkersStarted(int count) { Q_UNUSED(count); }
    // A product worker starts (busy) or finishes (not busy) a product; the window marks its tab.
    virtual void productWorkerBusy(int workerNo, bool busy)
    {
        Q_UNUSED(workerNo);
        Q_UNUSED(busy);
    }
    // The run's figures changed: a snapshot, sent where a run changes its counters (a product or page finished)
    // and by the run control when a run starts and when it has ended (`ended`, before its summary).
    virtual void progressChanged(const RunProgress &progress) { Q_UNUSED(progress); }
};

} // namespace rs
