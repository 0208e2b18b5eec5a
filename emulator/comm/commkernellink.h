// The PLC communication as the kernel sees it: the KernelLink calls answered
// by the link core, the panel network and the port object. The driver and
// protocol dispatch is reached through g_stLinkHooks.
#pragma once

#include "emulator/kernel/kernellink.h"

// Installs the communication as the kernel's link and fills the hooks the
// core needs of the panel network and the port object.
void InstallCommKernelLink();
KernelLink& CommKernelLink();
