#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace rs {

// The cookies a signed-in fetcher collected: lines "name=value" in the order they first arrived, one per name.
class CookieStore final
{
public:
    // Merges the value of one Set-Cookie header: the text is cut at every ";", pieces holding "Expires", "Path",
    // "Domain" or "uc1=cookie14" are dropped, and each remaining name=value piece is added unless its name is
    // already there (the first value stays).
    void capture(QByteArrayView headerValue);
    void clear() { m_lines.clear(); }
    const QStringList &lines() const { return m_lines; }
    // The Cookie header text: every line followed by ";".
    QString header() const;

private:
    QStringList m_lines;
};

} // namespace rs
