#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

namespace rs {

// `account set LOGIN`: the Alibaba member account of the category download. The login goes to settings.ini, the
// password, read from `in` (never from an argument; without echo when `in` is a terminal), to the secret store.
// `arguments` starts with the command name.
int runAccountCommand(const QStringList &arguments, const QString &dataDir, std::FILE *in = stdin);

} // namespace rs
