#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace rs {

class MainWindow;

// A second window start on a data folder that a window uses brings that window to the front. The window listens
// on a local socket named after its data folder; the second start, finding the folder taken, asks it to come
// forward there and ends.
class SecondStartListener final : public QObject
{
    Q_OBJECT

public:
    explicit SecondStartListener(const QString &dataDir, QObject *parent = nullptr);

    bool isListening() const;

Q_SIGNALS:
    void raiseRequested();

private:
    void onNewConnection();

    QLocalServer *m_server;
};

// The window listens for second starts on its data folder and comes to the front (from the tray too) when asked.
void listenForSecondStarts(MainWindow &window, const QString &dataDir);

// Asks the window that uses the data folder to come to the front. False when no window answered.
bool raiseRunningWindow(const QString &dataDir);

// The local socket's name: the user and the data folder's canonical path, hashed (socket names are short).
QString secondStartServerName(const QString &dataDir);

} // namespace rs
