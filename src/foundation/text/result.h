#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>
#include <variant>

namespace rs {

// Why an operation failed, as the caller shows or logs it (callers put their own message in front).
struct Error final
{
    QString text;
};

inline Error fail(QString text)
{
    return Error{std::move(text)};
}

// What an operation gives back: its value, or the text of its failure. Nothing is thrown.
//
//     Result<qint64> stored = StoreCategory(...);
//     if (!stored)
//         return fail(u"写入类目失败: "_s + stored.error());
//     use(stored.value());
//
// Result<void> (the default) is "done, or the failure": a default-constructed one is done. Take a large value
// out with std::move(result).value() so that it is not copied.
template <typename T = void> class [[nodiscard]] Result final
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error.text)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() &
    {
        Q_ASSERT(ok());
        return *std::get_if<0>(&m_state);
    }
    const T &value() const &
    {
        Q_ASSERT(ok());
        return *std::get_if<0>(&m_state);
    }
    T &&value() &&
    {
        Q_ASSERT(ok());
        return std::move(*std::get_if<0>(&m_state));
    }
    // The value, or `fallback` after a failure.
    T valueOr(T fallback) const & { return ok() ? *std::get_if<0>(&m_state) : std::move(fallback); }

    // The failure's text; empty when the operation succeeded.
    const QString &error() const
    {
        if (const QString *text = std::get_if<1>(&m_state))
            return *text;
        static const QString none;
        return none;
    }

private:
    std::variant<T, QString> m_state;
};

template <> class [[nodiscard]] Result<void> final
{
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error.text)), m_ok(false) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    // The failure's text; empty when the operation succeeded.
    const QString &error() const { return m_error; }

private:
    QString m_error;
    bool m_ok = true;
};

} // namespace rs
