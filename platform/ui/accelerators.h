// Accelerator tables: key sequences (Qt's portable form, "Ctrl+N") bound to
// command ids, registered per program and loaded by a frame.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

class CFrameWnd;

namespace hmi::ui {

struct AccelEntry {
  LPCTSTR keys;
  UINT id;
};

struct AccelTable {
  UINT id;
  const AccelEntry* entries;
  std::size_t count;
};

void RegisterAccelerators(const AccelTable* table);
const AccelTable* FindAccelerators(UINT id);

struct AcceleratorRegistration {
  template <std::size_t N>
  AcceleratorRegistration(UINT id, const AccelEntry (&entries)[N]) : table{id, entries, N} {
    RegisterAccelerators(&table);
  }
  AccelTable table;
};

// Binds the table's keys to the frame: a key runs its command when the
// command's update handler leaves it enabled.
void InstallAccelerators(const AccelTable& table, CFrameWnd& frame);

}  // namespace hmi::ui
