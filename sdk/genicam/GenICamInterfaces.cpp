// The process's choice of Aravis interfaces; see GenICamInterfaces.h.
#include "GenICamInterfaces.h"

#include <arv.h>

#include <atomic>

namespace yol::genicam {
namespace {

std::atomic<bool> interfacesEnabled{true};

}  // namespace

void disableDeviceInterfaces() {
    interfacesEnabled.store(false);
    arv_disable_interface("GigEVision");
    arv_disable_interface("USB3Vision");
}

bool deviceInterfacesEnabled() {
    return interfacesEnabled.load();
}

}  // namespace yol::genicam
