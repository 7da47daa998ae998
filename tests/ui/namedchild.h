#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>

namespace rs::test {

// The child of `root` of type T with the object name `name`. A missing control fails the test that asked for it
// (the exception ends the test) instead of crashing the test program.
template <typename T> T *namedChild(const QObject *root, const QString &name)
{
    T *found = root->findChild<T *>(name);
    if (!found)
        throw std::runtime_error("no control named " + name.toStdString());
    return found;
}

} // namespace rs::test
