#pragma once

#include "mapping/catalogstore.h"
#include "ui/main/windowhost.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace rs {

class CategoryDownload;
class CategoryUpdateOptions;
class DownloadButtons;
class Engine;
class LogTabs;
class WindowPrompter;

// "更新阿里巴巴所有类目..." and "更新淘宝所有类目...": the download of a site's whole category tree with its options,
// start, pause/continue and stop, the summary log and, when chosen, one log page per second-phase worker. The
// Alibaba window signs in with the member account of its "会员账号" group, offers to continue a download that was
// stopped, and asks before a close ends a running download; the Taobao window hides on close and its download
// goes on.
class CategoryUpdateWindow final : public QWidget
{
    Q_OBJECT

public:
    CategoryUpdateWindow(Engine &engine, WindowPrompter &prompter, Site site, QWidget *parent = nullptr);
    ~CategoryUpdateWindow() override;

    Site site() const { return m_site; }
    bool isDownloading() const;
    LogTabs *logs() const { return m_logs; }

Q_SIGNALS:
    // The stored tree changed (a download ended) or "&L刷新类目" was clicked: the tree window reloads it.
    void categoryTreeChanged(rs::Site site);
    void minimiseRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void start();
    // The member account the Alibaba sign-in needs; false (and a message) when it is not given.
    bool checkMemberAccount();
    // Whether to skip the top-level categories the last, stopped download finished; nothing when cancelled.
    std::optional<bool> askResume();
    void pause();
    void resume();
    void stop();
    void onFinished(const CategoryDownload *download);
    void endRun();
    void onLogLines(int logNo, const QStringList &lines);

    Engine &m_engine;
    WindowPrompter &m_prompter;
    const Site m_site;
    CategoryUpdateOptions *m_options;
    DownloadButtons *m_buttons;
    LogTabs *m_logs;
    WindowHost m_host;
    std::unique_ptr<CategoryDownload> m_download;
};

} // namespace rs
