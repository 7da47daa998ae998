#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QTextBrowser;

namespace rs {

// Opens an address with the desktop: through xdg-open where there is one (waiting a few seconds for its verdict,
// since it reports a missing browser only by its exit status), else through Qt's own launcher. False when the
// desktop could not open it.
bool openWithDesktop(const QUrl &url);

// "帮助": one of the program's help pages, shown in a window of the program for a desktop that cannot open it.
class HelpViewer final : public QDialog
{
    Q_OBJECT

public:
    explicit HelpViewer(QWidget *parent = nullptr);

    // Shows the page (a local file, with its anchor) and scrolls to the anchor.
    void showPage(const QUrl &url);
    QUrl page() const;
    QTextBrowser *browser() const { return m_browser; }

private:
    void followLink(const QUrl &url);

    QTextBrowser *m_browser;
};

// Opens a help page with `desktopOpener` (openWithDesktop unless a test gives another); when it cannot, in the
// program's help window: beside `parent` (or the dialog that is modal at the time, so that it can be read while
// the dialog waits), or modal when no window of the program is visible, so that it is seen before the program
// ends. Never nothing.
void openHelpPage(const QUrl &url, QWidget *parent,
                  const std::function<bool(const QUrl &)> &desktopOpener = openWithDesktop);

} // namespace rs
