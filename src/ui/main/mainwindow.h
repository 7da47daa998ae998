#pragma once

#include "shell/runcontrol.h"
#include "ui/main/windowhost.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;

namespace rs {

class AddressComboBox;
class DownloadWindows;
class Engine;
class LogTabs;
class OptionsPage;
class PowerActions;
class ProductListView;
class WindowPrompter;

// The main window: the address and keyword boxes, the product list view and the log tabs, the save file, the
// buttons that start, pause, resume and stop the runs, the "选项" page, the tray icon and the close sequence.
// Every behaviour goes through the engine: RunControl for the runs, its product list for the list, the settings
// store for the settings.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(Engine &engine, WindowPrompter &prompter, PowerActions &power, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The start-up steps of the window: options into the controls and the default save file, the leftover links,
    // the address history, the idle state, the relabelling and the list view. False when the options could not
    // be shown (the message is shown; the window must not be).
    bool start();

    RunControl &runControl() { return m_control; }
    // The category and attribute download windows.
    DownloadWindows &downloadWindows() { return *m_downloadWindows; }
    WindowHost &host() { return m_host; }
    QString saveFile() const;
    void setSaveFile(const QString &fileName);

    // Asked at each minimise, since a tray can come and go with the desktop's panel; the system's answer unless set.
    void setTrayCheck(std::function<bool()> check);
    bool trayAvailable() const;
    // Hides the window into the tray, or minimises it to the task bar where the desktop has no tray.
    void minimiseToTray();
    void restoreFromTray();
    // The tray menu's "退出(&X)": ends the program at once, without the close sequence.
    void quitFromTray();

    void downloadList();
    void downloadProducts();
    void togglePause();
    void stopRun();
    void browseSaveFile();
    void clearList();
    void addProducts();
    void manageAddresses();
    void showProxyDialog();
    void showOtherOptions();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void closeNow(QCloseEvent *event);
    QWidget *buildTopBar();
    QWidget *buildDownloadPage();
    void buildTray();
    void applyRunState();
    void onStateChanged();
    void onProductRunEnded(int finishTask);
    void onListRowsChanged(qint64 lastId);
    void onSaveFileEdited();
    void onKeywordEdited();
    void onSinglePageToggled(bool on);
    // "单页下载" shows the stored choice, without asking.
    void showSinglePage();
    void onPageChanged(int index);
    void reloadProductList(qint64 keepId = 0);
    void fillAddressHistory();
    Result<void> writeSaveFileSection();

    Engine &m_engine;
    WindowPrompter &m_prompter;
    PowerActions &m_power;
    WindowHost m_host;
    RunControl m_control;

    AddressComboBox *m_addressComboBox;
    QLineEdit *m_keywordLineEdit;
    QPushButton *m_downloadListButton;
    QPushButton *m_addProductButton;
    QPushButton *m_clearListButton;
    QCheckBox *m_singlePageCheckBox;
    QTabWidget *m_pageTabWidget;
    ProductListView *m_listView;
    LogTabs *m_logTabs;
    QLineEdit *m_saveFileLineEdit;
    QPushButton *m_browseButton;
    QPushButton *m_downloadProductsButton;
    QPushButton *m_pauseButton;
    QPushButton *m_stopButton;
    QPushButton *m_minimiseButton;
    DownloadWindows *m_downloadWindows;
    QPushButton *m_quitButton;
    OptionsPage *m_optionsPage;
    QSystemTrayIcon *m_trayIcon = nullptr; // made at the first minimise into a tray
    std::function<bool()> m_trayCheck;
    QPointer<QDialog> m_proxyDialog;
    QPointer<QDialog> m_otherOptionsDialog;

    RunMode m_shownMode = RunMode::Idle;
    bool m_shownPaused = false;
    bool m_started = false;
    bool m_relabelBlocked = false;
    bool m_forcedStopDone = false; // the forced stop of the close sequence happens once; the close waits for it
    bool m_closing = false;
};

} // namespace rs
