#pragma once

#include "ui/mapping/mappingwindows.h"

#include <QPointer>

#include <functional>

class QWidget;

namespace rs {

class AttributeWindow;
class CategoryUpdateWindow;
class Engine;
class WindowPrompter;

// The category download windows and the attribute windows, one of each per site, made when first opened and kept
// (a download goes on while its window is hidden). They are windows of their own owned by `owner`.
class DownloadWindows final : public MappingWindows
{
    Q_OBJECT

public:
    // minimise: puts the program into the notification area.
    DownloadWindows(Engine &engine, WindowPrompter &prompter, QWidget *owner, std::function<void()> minimise);

    void openCategoryUpdate(Site site) override;
    void openAttributes(Site site, qint64 cid, bool startDownload) override;

    CategoryUpdateWindow *categoryUpdateWindow(Site site);
    AttributeWindow *attributeWindow(Site site);

Q_SIGNALS:
    // The stored category tree of the site changed, or its window asked to show it again.
    void categoryTreeChanged(rs::Site site);
    // The attributes of a category were downloaded (the conversion window's notice).
    void attributesReady(rs::Site site, qint64 cid);

private:
    static int index(Site site) { return site == Site::Alibaba ? 0 : 1; }
    void minimise(QWidget *window);

    Engine &m_engine;
    WindowPrompter &m_prompter;
    QWidget *m_owner;
    std::function<void()> m_minimise;
    QPointer<CategoryUpdateWindow> m_categoryWindows[2];
    QPointer<AttributeWindow> m_attributeWindows[2];
};

} // namespace rs
