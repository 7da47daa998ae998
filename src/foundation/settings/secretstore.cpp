/*
 * Keeps secrets either in a mutex-guarded in-memory hash or in the desktop secret service through
 * QtKeychain. The keychain store mirrors into its own session store every value it writes and
 * every value it reads successfully. When a service request fails or times out, it switches under
 * its mutex to session-only mode and goes on answering from that copy. runJob runs each keychain
 * request synchronously: it spins a local event loop until the job finishes or the time-out fires,
 * then maps the outcome to done, not found or failed.
 */
#include "foundation/settings/secretstore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace rs {

std::optional<QString> SessionSecretStore::read(const QString &key)
{
    const QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

void SessionSecretStore::write(const QString &key, const QString &value)
{
    const QMutexLocker lock(&m_mutex);
    m_values.insert(key, value);
}

void SessionSecretStore::remove(const QString &key)
{
    const QMutexLocker lock(&m_mutex);
    m_values.remove(key);
}

namespace {

enum class JobResult { Done, NotFound, Failed };

// Runs a keychain job to its end or to the time-out, in a local event loop, and deletes it. A job that has not
// finished by the time-out is left to finish on its own and delete itself then. `onDone` reads the result of a
// job that succeeded.
template <class Job, class OnDone = void (*)(Job *)>
JobResult runJob(
    Job *job, std::chrono::milliseconds timeout, QString *reason, OnDone onDone = [](Job *) {})
{
    // Keeps the job alive after finished so the result can be read below. Deletion is then handled
    // explicitly, by the unique_ptr or by deleteLater.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    // The timer also quits the loop, so this flag is what tells a finished job apart from a
    // time-out.
    bool finished = false;
    {
        QEventLoop loop;
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
            finished = true;
            loop.quit();
        });
        // Both the timer and the connection use the loop as their context, so they are dropped
        // when the loop leaves scope and a late finished signal cannot reach it.
        QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
        job->start();
        // A job that finishes inside start() has already set the flag, and entering the loop then
        // would wait out the whole time-out.
        if (!finished)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!finished) {
        // The job may still emit finished later, so it deletes itself at that point instead of
        // here.
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        *reason = u"the secret service did not answer"_s;
        return JobResult::Failed;
    }
    const std::unique_ptr<Job> owner(job);
    switch (job->error()) {
    case QKeychain::NoError:
        onDone(job);
        return JobResult::Done;
    case QKeychain::EntryNotFound:
        return JobResult::NotFound;
    default:
        *reason = job->errorString().isEmpty() ? u"the secret service failed"_s : job->errorString();
        return JobResult::Failed;
    }
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, std::chrono::milliseconds timeout)
    : m_service(std::move(service)), m_timeout(timeout)
{
    if (!QCoreApplication::instance())
        fallBack(u"no application event loop"_s);
}

KeychainSecretStore::~KeychainSecretStore() = default;

bool KeychainSecretStore::isPersistent() const
{
    const QMutexLocker lock(&m_mutex);
    return m_persistent;
}

QString KeychainSecretStore::fallbackReason() const
{
    const QMutexLocker lock(&m_mutex);
    return m_reason;
}

void KeychainSecretStore::fallBack(const QString &reason)
{
    const QMutexLocker lock(&m_mutex);
    m_persistent = false;
    m_reason = reason;
}

std::optional<QString> KeychainSecretStore::read(const QString &key)
{
    if (!isPersistent())
        return m_session.read(key);
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    QString reason;
    QString value;
    const JobResult result =
        runJob(job, m_timeout, &reason, [&value](QKeychain::ReadPasswordJob *done) { value = done->textData(); });
    // A value fetched from the service is copied into the session store so it stays readable after
    // a later fall-back.
    if (result == JobResult::Done) {
        m_session.write(key, value);
        return value;
    }
    // A missing entry is answered without consulting the session store.
    if (result == JobResult::NotFound)
        return std::nullopt;
    fallBack(reason);
    return m_session.read(key);
}

void KeychainSecretStore::write(const QString &key, const QString &value)
{
    // Written to the session first so the value survives if the service request below fails.
    m_session.write(key, value);
    if (!isPersistent())
        return;
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    QString reason;
    if (runJob(job, m_timeout, &reason) == JobResult::Failed)
        fallBack(reason);
}

void KeychainSecretStore::remove(const QString &key)
{
    m_session.remove(key);
    if (!isPersistent())
        return;
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    QString reason;
    if (runJob(job, m_timeout, &reason) == JobResult::Failed)
        fallBack(reason);
}

std::shared_ptr<SecretStore> makeDesktopSecretStore()
{
    return std::make_shared<KeychainSecretStore>(u"ruoshan"_s);
}

} // namespace rs
