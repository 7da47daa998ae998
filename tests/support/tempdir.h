#pragma once

#include <QString>
#include <QTemporaryDir>

namespace rs::test {

// A fresh folder for one test, removed with it.
class TempDir final
{
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace rs::test
