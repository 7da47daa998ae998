#pragma once

#include <QString>

namespace rs {

// Whether an IP address (IPv4 in any form the C library reads, "127.1" or "2130706433" too, or IPv6) belongs to
// this machine or a local network: unspecified, loopback, link-local, private (and shared) IPv4 ranges, unique-local
// and site-local IPv6, and IPv4 addresses carried in IPv6. Text that is no address gives false.
bool isPrivateAddress(const QString &address);

// Whether the host part of a web address names this machine or a local network by itself: a private address
// written out (IPv6 with or without its brackets and zone) or a localhost name. Other names give false: where they
// point is known only once resolved.
bool namesPrivateHost(const QString &host);

} // namespace rs
