// A GigE Vision camera at a known address: whether it answers, through which local address, and
// how large a packet that local interface carries. Nothing here depends on Aravis's device list,
// so a camera that was restarted is found at once, and one that is gone costs a bounded wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace yol::genicam {

// True for a dotted IPv4 address.
bool isIPv4Address(const std::string& text);

// Sends a discovery to `address` alone (never a broadcast), repeated until the camera answers or
// `timeout` has passed; 0 with the local address that reaches it, or 4001.
int32_t locateGigECamera(const std::string& address, std::chrono::milliseconds timeout,
                         std::string& localAddress);

// The MTU of the local interface that holds `localAddress`, or 0 when none does.
int interfaceMtu(const std::string& localAddress);

}  // namespace yol::genicam
