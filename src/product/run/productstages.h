#pragma once

#include <QString>

namespace rs {

// The log lines of a product worker's stages: `main` for the main log, `own` for the worker's own log (either
// may be empty when the stage writes only to the other).
struct StageLines
{
    QString main;
    QString own;
};

namespace ProductStageLine {

StageLines starting(int workerNo, int retryNo);                                                       // 7
StageLines downloading(int workerNo, int productNo, qint64 total, int retryNo, const QString &title); // 5
StageLines descriptionStart();                                                                        // 20
StageLines descriptionDone();                                                                         // 21
StageLines mainImagesDone();                                                                          // 26
StageLines saleImagesDone();                                                                          // 29
StageLines writing();                                                                                 // 27
StageLines written(int workerNo);                                                                     // 6
StageLines attemptFailed(int workerNo, const QString &error);                                         // 36
StageLines claimFailed(int workerNo, const QString &error);                                           // 37
StageLines workerEnded(int workerNo, int claimed, int written, int failed);                           // 8

} // namespace ProductStageLine
} // namespace rs
