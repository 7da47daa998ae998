#include "web/privateaddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <cstring>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

bool isPrivateIpv4(std::uint32_t address)
{
    const auto within = [address](std::uint32_t network, int bits) {
        const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t(0) << (32 - bits);
        return (address & mask) == network;
    };
    return within(0x00000000, 8)      // "this network", 0.0.0.0
           || within(0x0A000000, 8)   // 10/8
           || within(0x64400000, 10)  // 100.64/10, shared by carrier networks
           || within(0x7F000000, 8)   // loopback
           || within(0xA9FE0000, 16)  // link-local
           || within(0xAC100000, 12)  // 172.16/12
           || within(0xC0A80000, 16); // 192.168/16
}

bool isPrivateIpv6(const in6_addr &address)
{
    const unsigned char *b = address.s6_addr;
    static constexpr unsigned char zeros[16] = {};
    if (std::memcmp(b, zeros, 15) == 0 && (b[15] == 0 || b[15] == 1)) // unspecified, loopback
        return true;
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) // link-local
        return true;
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) // site-local (withdrawn, still routed locally)
        return true;
    if ((b[0] & 0xFE) == 0xFC) // unique local
        return true;
    // An IPv4 address mapped (::ffff:a.b.c.d) or carried (::a.b.c.d) in IPv6 is judged as IPv4.
    const bool mapped = std::memcmp(b, zeros, 10) == 0 && b[10] == 0xFF && b[11] == 0xFF;
    const bool carried = std::memcmp(b, zeros, 12) == 0;
    if (mapped || carried) {
        const std::uint32_t v4 = (std::uint32_t(b[12]) << 24) | (std::uint32_t(b[13]) << 16) |
                                 (std::uint32_t(b[14]) << 8) | std::uint32_t(b[15]);
        return isPrivateIpv4(v4);
    }
    return false;
}

} // namespace

bool isPrivateAddress(const QString &address)
{
    const QByteArray text = address.trimmed().toLatin1();
    if (text.isEmpty())
        return false;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return isPrivateIpv6(v6);
    // inet_aton reads every IPv4 form a resolver takes for an address: dotted, shortened, decimal, octal and hex.
    in_addr v4{};
    if (inet_aton(text.constData(), &v4) != 0)
        return isPrivateIpv4(ntohl(v4.s_addr));
    return false;
}

bool namesPrivateHost(const QString &host)
{
    QString name = host.trimmed().toLower();
    if (name.endsWith(u'.'))
        name.chop(1);
    if (name == u"localhost"_s || name.endsWith(u".localhost"_s))
        return true;
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.sliced(1, name.size() - 2);
    if (const qsizetype zone = name.indexOf(u'%'); zone >= 0)
        name.truncate(zone);
    return isPrivateAddress(name);
}

} // namespace rs
