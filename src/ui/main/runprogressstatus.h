#pragma once

#include "run/finishrate.h"
#include "run/runprogress.h"
#include "shell/runcontrol.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace rs {

class WindowHost;

// The progress of the run in the window's status bar: a list run's pages read of the pages to read and the
// products found; a product run's products finished of the products to do with the count of each outcome, the
// pace over the last minute, the time left and the pictures. "已暂停" while paused; after a run its summary
// figures stay until the next run starts. The figures come from the run host and are shown at most four times a
// second.
class RunProgressStatus final : public QWidget
{
    Q_OBJECT

public:
    RunProgressStatus(RunControl &control, WindowHost &host, QWidget *parent = nullptr);

private:
    void onStateChanged();
    void onProgress(const RunProgress &progress);
    void refresh();

    RunControl &m_control;
    QProgressBar *m_bar;
    QLabel *m_figures;
    QTimer m_refresh;
    QElapsedTimer m_clock;
    FinishRate m_rate;
    RunProgress m_progress;
    RunMode m_mode = RunMode::Idle;
    bool m_paused = false;
};

} // namespace rs
