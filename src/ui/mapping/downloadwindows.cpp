/*
 * Makes and keeps one category download window and one attribute window per site, passes their
 * signals on, and hides a window before the program is minimised. Each window is made on first
 * request and reused afterwards, because its QPointer turns null only once the window is
 * destroyed.
 */
#include "ui/mapping/downloadwindows.h"

#include "ui/mapping/attributewindow.h"
#include "ui/mapping/categoryupdatewindow.h"

namespace rs {

namespace {

void bringUp(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

DownloadWindows::DownloadWindows(Engine &engine, WindowPrompter &prompter, QWidget *owner,
                                 std::function<void()> minimise)
    : MappingWindows(owner), m_engine(engine), m_prompter(prompter), m_owner(owner), m_minimise(std::move(minimise))
{
}

CategoryUpdateWindow *DownloadWindows::categoryUpdateWindow(Site site)
{
    // The reference lets a new window be stored in its slot; index maps Alibaba to 0 and every
    // other site to 1.
    QPointer<CategoryUpdateWindow> &window = m_categoryWindows[index(site)];
    if (!window) {
        window = new CategoryUpdateWindow(m_engine, m_prompter, site, m_owner);
        connect(window, &CategoryUpdateWindow::categoryTreeChanged, this, &DownloadWindows::categoryTreeChanged);
        connect(window, &CategoryUpdateWindow::minimiseRequested, this,
                [this, site] { minimise(m_categoryWindows[index(site)]); });
    }
    return window;
}

AttributeWindow *DownloadWindows::attributeWindow(Site site)
{
    QPointer<AttributeWindow> &window = m_attributeWindows[index(site)];
    if (!window) {
        window = new AttributeWindow(m_engine, m_prompter, site, m_owner);
        connect(window, &AttributeWindow::attributesReady, this, &DownloadWindows::attributesReady);
        // One attributesReady feeds two signals: this object's own notice and
        // MappingWindows::attributesArrived.
        connect(window, &AttributeWindow::attributesReady, this, &MappingWindows::attributesArrived);
        connect(window, &AttributeWindow::minimiseRequested, this,
                [this, site] { minimise(m_attributeWindows[index(site)]); });
    }
    return window;
}

void DownloadWindows::minimise(QWidget *window)
{
    // The whole program goes to the notification area; a download of the window goes on.
    if (window)
        window->hide();
    m_minimise();
}

void DownloadWindows::openCategoryUpdate(Site site)
{
    bringUp(categoryUpdateWindow(site));
}

void DownloadWindows::openAttributes(Site site, qint64 cid, bool startDownload)
{
    AttributeWindow *window = attributeWindow(site);
    // The category is set before the window is raised, and a download starts only when asked.
    window->showCategory(cid);
    bringUp(window);
    if (startDownload)
        window->start();
}

} // namespace rs
