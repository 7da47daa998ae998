#pragma once

#include <QString>

namespace rs {

// The log lines of the list workers' stages. Each starts with the local time; N is the worker's number.
namespace ListStage {

QString readingFirstPage(int workerNo, int retryNo);                      // 3
QString redirecting(int workerNo);                                        // -1
QString redirected(int workerNo, const QString &address);                 // -2
QString rangeKnown(int workerNo, int firstPage, int lastPage);            // 4
QString readingPage(int workerNo, int pageNo, int lastPage, int retryNo); // 1
QString pageStored(int workerNo, int listedTotal);                        // 2
QString attemptFailed(int workerNo, const QString &error);                // 42

} // namespace ListStage
} // namespace rs
