#pragma once

// Helpers shared by the fuzz targets: cutting an input into its parts, decoding it the way the program decodes
// what it reads, and stopping with a clear message when a property does not hold.

#include "foundation/text/gbk.h"
#include "foundation/text/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace rs::fuzz {

inline QByteArrayView inputBytes(const uint8_t *data, size_t size)
{
    return {reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)};
}

// An input made of several texts keeps them apart with NUL bytes: a page, then its description, and so on. Missing
// parts are empty, so every input is usable.
inline QList<QByteArrayView> splitParts(QByteArrayView bytes, qsizetype count)
{
    QList<QByteArrayView> parts;
    while (parts.size() + 1 < count) {
        const qsizetype nul = bytes.indexOf('\0');
        if (nul < 0)
            break;
        parts.append(bytes.first(nul));
        bytes = bytes.sliced(nul + 1);
    }
    parts.append(bytes);
    while (parts.size() < count)
        parts.append(QByteArrayView());
    return parts;
}

// A property of the program that the input broke: the message goes to standard error and the process aborts, so
// that libFuzzer keeps the input as a crash.
[[noreturn]] inline void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "\nproperty broken: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

inline void check(bool holds, const char *what, const QString &detail = {})
{
    if (!holds)
        fail(what, detail);
}

// A step that has to succeed; its failure's text goes with the message.
template <typename T> void check(const Result<T> &result, const char *what)
{
    if (!result)
        fail(what, result.error());
}

// A folder for the files a target writes, removed at exit. It lies in memory where there is a memory file system:
// the program replaces its files atomically, and a sync to disk on every run would leave the fuzzer waiting.
inline const QTemporaryDir &scratchDir()
{
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                       ? QStringLiteral("/dev/shm/ruoshan-fuzz-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/ruoshan-fuzz-XXXXXX"));
    if (!dir.isValid())
        fail("no temporary folder");
    return dir;
}

// Leading option byte: the first byte of an input chooses options; the rest is the text.
struct OptionByte
{
    unsigned bits = 0;
    QByteArrayView rest;
};

inline OptionByte takeOptionByte(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    return {static_cast<unsigned char>(bytes.front()), bytes.sliced(1)};
}

} // namespace rs::fuzz
