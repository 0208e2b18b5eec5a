// Resource and control ids of the transfer program's dialogs.
#pragma once

namespace hmi::transfer {

enum TransferIds : unsigned {
  IDD_TRANSFER = 2102,  // 102 in the original numbering, taken by the launcher in the shared template registry
  IDD_UPLOAD_PASSWORD = 130,
  IDC_PROGRESS = 1000,
  IDC_STATUS = 1001,
  IDC_PASSWORD = 1000,
};

}  // namespace hmi::transfer
