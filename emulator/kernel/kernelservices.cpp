/*
 * Defines the shared handler and service tables, which start out null, and drops system messages
 * while no handler is set.
 */
#include "emulator/kernel/kernelservices.h"

ObjectHandler ObjectHandlerTable[kObjectTypeCount];
KernelServices g_stKernelServices;

void RaiseSystemMessage(INT code, INT param) {
  if (g_stKernelServices.pfnRaiseSystemMessage) g_stKernelServices.pfnRaiseSystemMessage(code, param);
}
