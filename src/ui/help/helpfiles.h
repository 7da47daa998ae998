#pragma once

#include <QUrl>

namespace rs {

// The address of one of the help pages that ship inside the program ("help/Help.asp#AddressFormat"), for a
// browser: the page written into a folder private to this run of the program (made by mkdtemp, mode 0700, removed
// when the program ends), the file created afresh without following links. Where that cannot be done, the page's
// address inside the program, which only the program's own help window shows.
QUrl helpFileUrl(const QString &page);

} // namespace rs
