#pragma once

#include <QList>

namespace rs {

// The progress slot of one worker of a run. A worker marks its slot done, with the number of items it gave up,
// as its last act.
struct WorkerSlot
{
    int workerNo = 0;
    bool done = false;
    int failed = 0;
};

// One slot per worker of the current run, in worker order. Guarded by the run's RunLock.
using RunCounters = QList<WorkerSlot>;

} // namespace rs
