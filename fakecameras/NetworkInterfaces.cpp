// The network interfaces the fake cameras would reach; see NetworkInterfaces.h.
#include "NetworkInterfaces.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace yol {

namespace {

// A device that is down sends nothing: the fallback tunnels (sit0, tunl0) that a kernel with
// their modules loaded puts, down, into every new network namespace.
bool isUp(int socket, const char* name) {
    struct ifreq request {};
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    return socket < 0 || ::ioctl(socket, SIOCGIFFLAGS, &request) != 0 ||
           (request.ifr_flags & IFF_UP) != 0;
}

}  // namespace

QStringList networkInterfaceNames() {
    QStringList names;
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    struct if_nameindex* list = if_nameindex();
    for (struct if_nameindex* i = list; i && i->if_index != 0; ++i)
        if (isUp(socket, i->if_name))
            names << QString::fromLocal8Bit(i->if_name);
    if_freenameindex(list);
    if (socket >= 0)
        ::close(socket);
    return names;
}

bool loopbackOnly() {
    return networkInterfaceNames() == QStringList{QStringLiteral("lo")};
}

}  // namespace yol
