#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace rs::test {

// Sets an environment variable for one test and puts the old value back; a null value unsets it.
class EnvVar final
{
public:
    EnvVar(const char *name, const QByteArray &value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvVar()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }
    EnvVar(const EnvVar &) = delete;
    EnvVar &operator=(const EnvVar &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_old;
};

} // namespace rs::test
