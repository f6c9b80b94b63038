// Where GigE fake cameras may be started: their discovery broadcasts on every interface, so the
// tests and the benchmark start them only where loopback is the only interface there is.
#pragma once

#include <QStringList>

namespace yol {

// The names of the network interfaces this process can send through: those that are up (one
// whose state cannot be read counts as up).
QStringList networkInterfaceNames();

// True where loopback ("lo") is the only interface up.
bool loopbackOnly();

}  // namespace yol
