/*
 * Lets a second start of the program raise the window already running on the same data folder,
 * over a local socket. The socket name comes from the user id and a hash of the folder path. The
 * running window's listener answers a "raise" line by emitting raiseRequested, which is tied to
 * restoreFromTray, and then writes a reply. raiseRunningWindow connects, sends the request and
 * returns true only if that exact reply comes back within the waits.
 */
#include "ui/main/secondstart.h"

#include "ui/main/mainwindow.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Both messages end in a newline so that canReadLine and endsWith can tell when a message is
// complete.
constexpr QByteArrayView RaiseRequest = "raise\n";
constexpr QByteArrayView RaisedAnswer = "raised\n";
constexpr int AnswerWaitMs = 3000;

} // namespace

QString secondStartServerName(const QString &dataDir)
{
    const QFileInfo folder(dataDir);
    // The canonical path makes different spellings of an existing folder, such as through links,
    // map to one name.
    const QString path = folder.exists() ? folder.canonicalFilePath() : folder.absoluteFilePath();
    // The 40-hex-digit SHA-1 is cut to 20 digits to keep the name short. The uid keeps the names
    // of different users apart.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return u"ruoshan-"_s + QString::number(::getuid()) + u'-' + QString::fromLatin1(hash);
}

SecondStartListener::SecondStartListener(const QString &dataDir, QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this))
{
    const QString name = secondStartServerName(dataDir);
    // Only the holder of the data folder listens, so a socket left by a killed window is stale.
    QLocalServer::removeServer(name);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SecondStartListener::onNewConnection);
    // The result of listen is not checked here; isListening reports it.
    m_server->listen(name);
}

bool SecondStartListener::isListening() const
{
    return m_server->isListening();
}

void SecondStartListener::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A partial line waits for more data. Once more bytes than the request's length have
            // arrived without a newline, the input cannot be the request, so the socket is
            // dropped.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > RaiseRequest.size())
                    socket->disconnectFromServer();
                return;
            }
            // readLine(64) reads at most 63 bytes. Any line other than the exact request gets no
            // reply and is simply disconnected.
            if (socket->readLine(64) == RaiseRequest.toByteArray()) {
                Q_EMIT raiseRequested();
                socket->write(RaisedAnswer.data(), RaisedAnswer.size());
            }
            socket->disconnectFromServer();
        });
    }
}

void listenForSecondStarts(MainWindow &window, const QString &dataDir)
{
    // The listener is parented to the window, so it lives as long as the window does.
    auto *listener = new SecondStartListener(dataDir, &window);
    QObject::connect(listener, &SecondStartListener::raiseRequested, &window, &MainWindow::restoreFromTray);
}

bool raiseRunningWindow(const QString &dataDir)
{
    QLocalSocket socket;
    socket.connectToServer(secondStartServerName(dataDir));
    // False when no window is listening or the connection takes longer than 3 s.
    if (!socket.waitForConnected(AnswerWaitMs))
        return false;
    socket.write(RaiseRequest.data(), RaiseRequest.size());
    if (!socket.waitForBytesWritten(AnswerWaitMs))
        return false;
    QByteArray answer;
    // Reading goes on until a newline arrives, a 3 s wait runs out or the server closes. The last
    // readAll picks up anything left.
    while (!answer.endsWith('\n') && socket.waitForReadyRead(AnswerWaitMs))
        answer += socket.readAll();
    answer += socket.readAll();
    return answer == RaisedAnswer.toByteArray();
}

} // namespace rs
