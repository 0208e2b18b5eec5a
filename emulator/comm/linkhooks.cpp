/*
 * Defines the link's hook table, empty at start, and port settings.
 */
#include "emulator/comm/linkhooks.h"

LinkHooks g_stLinkHooks;

INT g_nByteWiseReceive = 0;
BYTE g_bOfflineSimulation = 0;
INT g_nOfflineBaudFactor = 1;
