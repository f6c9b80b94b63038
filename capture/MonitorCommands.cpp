// The sync monitor's window, opened and closed from the panes' menu and with F2.
#include "frmMain.h"

void frmMain::toggleSyncMonitor() {}
