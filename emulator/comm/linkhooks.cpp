#include "emulator/comm/linkhooks.h"

LinkHooks g_stLinkHooks;
