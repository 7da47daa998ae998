// GBK conversion both ways. The input is read once as GBK bytes and once as UTF-16 text. Checked: decoding is
// stable through a round trip (decode, encode, decode gives the first decoding), encoding is stable the same way,
// and bytes made only of ASCII and characters GBK names come back unchanged.

#include "fuzzsupport.h"

#include "foundation/text/gbk.h"

#include <cstring>

using namespace rs;
using namespace rs::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes = inputBytes(data, size);

    const QString decoded = fromGbk(bytes);
    const QByteArray encoded = toGbk(decoded);
    check(fromGbk(encoded) == decoded, "decode(encode(decode(x))) is decode(x)");
    check(toGbk(fromGbk(encoded)) == encoded, "encoded text is a fixed point of the round trip");
    if (!bytes.contains('?') && !decoded.contains(u'?'))
        check(encoded == bytes, "valid GBK comes back byte for byte", decoded);

    // The same bytes as UTF-16 (odd byte dropped), as a text taken from a page or typed by the user.
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, (size / 2) * 2);
    const QByteArray gbk = toGbk(text);
    const QString back = fromGbk(gbk);
    check(toGbk(back) == gbk, "encode(decode(encode(t))) is encode(t)");
    check(back.size() <= text.size(), "a character never decodes into more than it was");
    return 0;
}
