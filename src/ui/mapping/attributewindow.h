#pragma once

#include "mapping/catalogstore.h"
#include "ui/main/windowhost.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace rs {

class AttributeDownload;
class AttributeUpdateOptions;
class DownloadButtons;
class Engine;
class LogTabs;
class MappingGrid;
class WindowPrompter;

// "阿里巴巴类目所对应的属性" and "淘宝类目所对应的属性": the stored attributes of one category with the values of the
// current attribute beside them, and the download of that category's attributes with one worker (start,
// pause/continue, stop, its options and log).
class AttributeWindow final : public QWidget
{
    Q_OBJECT

public:
    AttributeWindow(Engine &engine, WindowPrompter &prompter, Site site, QWidget *parent = nullptr);
    ~AttributeWindow() override;

    Site site() const { return m_site; }
    // Shows the category with the site id cid. While a download runs the window stays with its category.
    void showCategory(qint64 cid);
    // Starts the download of the shown category's attributes (as "&D下载属性").
    void start();
    bool isDownloading() const;

    MappingGrid *attributeGrid() const { return m_attributeGrid; }
    MappingGrid *valueGrid() const { return m_valueGrid; }

Q_SIGNALS:
    // A download of the category's attributes has ended (by itself or stopped); what it stored is in the database.
    void attributesReady(rs::Site site, qint64 cid);
    void minimiseRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pause();
    void resume();
    void stop();
    void onFinished(const AttributeDownload *download);
    void endRun();
    void reopenAttributes(qint64 currentId);

    Engine &m_engine;
    WindowPrompter &m_prompter;
    const Site m_site;
    qint64 m_cid = 0;
    qint64 m_categoryRow = 0; // 0: the category is not stored
    QLabel *m_heading;
    MappingGrid *m_attributeGrid;
    MappingGrid *m_valueGrid;
    AttributeUpdateOptions *m_options;
    DownloadButtons *m_buttons;
    LogTabs *m_logs;
    WindowHost m_host;
    std::unique_ptr<AttributeDownload> m_download;
};

} // namespace rs
