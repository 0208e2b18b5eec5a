// The kernel's global state around a test that runs it: emptied and given
// the test's host and link before, stopped and let go after.
#pragma once

#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/touchintake.h"
#include "emulator/objects/objecttables.h"

// No image, the kernel stopped and not halted, on the test's host and link.
inline void AttachKernel(KernelHost& host, KernelLink& link) {
  KernelImageClear();
  KernelRunning = 0;
  KernelHalted = 0;
  SetKernelHost(&host);
  SetKernelLink(&link);
}

// The kernel services and the object handler and open tables emptied, the
// real object tables and screen manager installed; then AttachKernel.
inline void ResetKernel(KernelHost& host, KernelLink& link) {
  g_stKernelServices = KernelServices{};
  for (ObjectHandler& handler : ObjectHandlerTable) handler = nullptr;
  for (ObjectOpenInit& init : ObjectOpenInitTable) init = nullptr;
  InstallObjectTables();
  InstallScreenManager();
  AttachKernel(host, link);
}

// The memories, timers, PLC connection and touch intake that touches go through.
inline void InstallTouchChain() {
  InstallPanelMemory();
  InstallKernelTimers();
  InstallPlcConnection();
  InstallTouchIntake();
}

// The kernel stopped, its files closed, its pools freed, the resource tables
// and the screen manager reset, the services emptied, host and link let go.
inline void StopKernel() {
  KernelRunning = 0;
  KernelFilesClose();
  PoolFreeAll();
  ResourceTablesReset();
  ScreenManagerInit();
  g_stKernelServices = KernelServices{};
  SetKernelHost(nullptr);
  SetKernelLink(nullptr);
}
