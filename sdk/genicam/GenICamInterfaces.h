// Which of Aravis's device interfaces this process may use. A process that opens only in-process
// fake cameras turns the network and USB interfaces off, so that no camera name it is given, by
// mistake or not, makes a lookup that leaves the machine.
#pragma once

namespace yol::genicam {

// Disables Aravis's GigE Vision and USB3 Vision interfaces for the rest of the process; from then
// on only fake:SERIAL cameras open, and every other name is not found (4001) without a lookup.
void disableDeviceInterfaces();
bool deviceInterfacesEnabled();

}  // namespace yol::genicam
