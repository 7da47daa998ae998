#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace rs {

// Where passwords and other secrets of the settings live instead of settings.ini. Implementations never log
// the values they hold.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // True when secrets outlive the program (a desktop secret service); false when they are kept for this
    // session only, which the dialogs that take a secret tell the user.
    virtual bool isPersistent() const = 0;

    // Nothing when no secret is stored under the key.
    virtual std::optional<QString> read(const QString &key) = 0;
    virtual void write(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
};

// Secrets kept in memory for the session only.
class SessionSecretStore final : public SecretStore
{
public:
    bool isPersistent() const override { return false; }
    std::optional<QString> read(const QString &key) override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_values;
};

// Secrets kept in the desktop's secret service through QtKeychain. Each request waits for the service at most
// `timeout`; when the service is missing, does not answer or fails, the store keeps its secrets for the session
// only from then on (isPersistent() turns false), holding what it already knew. It needs a QCoreApplication
// (requests run in a local event loop); without one it is session-only from the start.
class KeychainSecretStore final : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    ~KeychainSecretStore() override;

    bool isPersistent() const override;
    std::optional<QString> read(const QString &key) override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

    // Why the store fell back to the session, empty while it has not.
    QString fallbackReason() const;

private:
    void fallBack(const QString &reason);

    QString m_service;
    std::chrono::milliseconds m_timeout;
    mutable QMutex m_mutex;
    bool m_persistent = true;
    QString m_reason;
    SessionSecretStore m_session;
};

// The secret store of the program: the desktop's secret service under the service name "ruoshan", falling back
// to the session when there is none.
std::shared_ptr<SecretStore> makeDesktopSecretStore();

} // namespace rs
