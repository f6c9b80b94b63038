// GigE Vision cameras by address; see GigELink.h.
#include "GigELink.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "ErrorCodes.h"

namespace yol::genicam {
namespace {

// Finds a camera with one small UDP exchange and looks up the MTU of the interface that leads to
// it. locateGigECamera() connects a socket to the camera, notes which local address the system
// chose, and repeats a discovery through askOnce() until isAck() accepts a reply or the time is
// up. The local address it hands back is the key interfaceMtu() searches the interface list for.
// Nothing is kept between calls.
constexpr uint16_t ControlPort = 3956;
constexpr auto Resend = std::chrono::milliseconds(100);

// A GVCP discovery command that asks for an acknowledge.
constexpr uint8_t Discovery[8] = {0x42, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01};
constexpr uint16_t DiscoveryAck = 0x0003;

struct Socket {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ~Socket() {
        if (fd >= 0)
            close(fd);
    }
};

// The size is signed so that recv()'s -1 fails the first test, before unwritten reply bytes are
// read. Bytes 2 and 3 are big-endian: 00 03 gives 3.
bool isAck(const uint8_t* reply, ssize_t size) {
    return size >= 8 && reply[0] == 0 && reply[1] == 0 &&
           (reply[2] << 8 | reply[3]) == DiscoveryAck;
}

// Sends one discovery and waits up to `wait` for its acknowledge.
bool askOnce(int fd, std::chrono::milliseconds wait) {
    if (send(fd, Discovery, sizeof Discovery, MSG_NOSIGNAL) != ssize_t(sizeof Discovery))
        return false;
    pollfd ready{fd, POLLIN, 0};
    // A timeout (0) and a poll error (-1) both count as no answer, and the caller decides whether
    // to ask again.
    if (poll(&ready, 1, int(wait.count())) <= 0)
        return false;
    uint8_t reply[512];
    // poll() can report a datagram that the kernel then drops, so the read must not block.
    return isAck(reply, recv(fd, reply, sizeof reply, MSG_DONTWAIT));
}

}  // namespace

bool isIPv4Address(const std::string& text) {
    in_addr ignored{};
    return inet_pton(AF_INET, text.c_str(), &ignored) == 1;
}

int32_t locateGigECamera(const std::string& address, std::chrono::milliseconds timeout,
                         std::string& localAddress) {
    sockaddr_in camera{};
    camera.sin_family = AF_INET;
    camera.sin_port = htons(ControlPort);
    // The connected socket also receives only datagrams from the camera's own address and port, so
    // another device's reply is not mistaken for this one's.
    Socket s;
    // Connecting a datagram socket sends nothing: it picks the route and the local address.
    if (s.fd < 0 || inet_pton(AF_INET, address.c_str(), &camera.sin_addr) != 1 ||
        connect(s.fd, reinterpret_cast<sockaddr*>(&camera), sizeof camera) != 0)
        return err::CameraNotFound;
    sockaddr_in local{};
    socklen_t size = sizeof local;
    char text[INET_ADDRSTRLEN] = {};
    if (getsockname(s.fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 ||
        !inet_ntop(AF_INET, &local.sin_addr, text, sizeof text))
        return err::CameraNotFound;
    // The end is fixed once, so slow rounds do not stretch the total. With a silent camera, 250 ms
    // is spent as waits of about 100, 100 and 50. A timeout of zero or less sends nothing.
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (auto left = timeout; left.count() > 0;
         left = std::chrono::duration_cast<std::chrono::milliseconds>(
             end - std::chrono::steady_clock::now())) {
        if (askOnce(s.fd, std::min(left, Resend))) {
            localAddress = text;
            return err::Ok;
        }
    }
    return err::CameraNotFound;
}

int interfaceMtu(const std::string& localAddress) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    int mtu = 0;
    for (const ifaddrs* i = list; i && mtu == 0; i = i->ifa_next) {
        // An interface may have no address at all, so the null test has to come before the family
        // test.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) || localAddress != text)
            continue;
        ifreq request{};
        // The request starts zeroed and its last byte is never written, so the name stays
        // terminated.
        std::strncpy(request.ifr_name, i->ifa_name, IFNAMSIZ - 1);
        Socket s;
        if (s.fd >= 0 && ioctl(s.fd, SIOCGIFMTU, &request) == 0)
            mtu = request.ifr_mtu;
    }
    freeifaddrs(list);
    return mtu;
}

}  // namespace yol::genicam
