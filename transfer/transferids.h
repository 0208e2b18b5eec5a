// Resource and control ids of the transfer program's dialogs.
#pragma once

namespace hmi::transfer {

enum TransferIds : unsigned {
  IDD_TRANSFER = 2102,  // 102 in the original numbering, taken by the launcher in the shared template registry
  IDD_UPLOAD_PASSWORD = 130,
  IDD_FERNLOE_ABOUT = 2100,  // 100 in the original numbering (see IDD_TRANSFER)
  IDS_ABOUTBOX = 101,
  IDM_ABOUTBOX = 0x0010,
  IDR_FERNLOE_ICON = 128,
  IDC_PROGRESS = 1000,
  IDC_STATUS = 1001,
  IDC_PASSWORD = 1000,
};

}  // namespace hmi::transfer
