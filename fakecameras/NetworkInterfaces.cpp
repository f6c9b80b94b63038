// The network interfaces the fake cameras would reach; see NetworkInterfaces.h.
#include "NetworkInterfaces.h"

#include <net/if.h>

namespace yol {

QStringList networkInterfaceNames() {
    QStringList names;
    struct if_nameindex* list = if_nameindex();
    for (struct if_nameindex* i = list; i && i->if_index != 0; ++i)
        names << QString::fromLocal8Bit(i->if_name);
    if_freenameindex(list);
    return names;
}

bool loopbackOnly() {
    return networkInterfaceNames() == QStringList{QStringLiteral("lo")};
}

}  // namespace yol
