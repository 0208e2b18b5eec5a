// The transfer program's application: one transfer dialog, run modally; the
// process ends with it.
#pragma once

#include "platform/ui/winapp.h"

namespace hmi::transfer {

class CTransferApp : public CWinApp {
 public:
  CTransferApp();
  BOOL InitInstance() override;
};

}  // namespace hmi::transfer
