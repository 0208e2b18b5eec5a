// A dialog for the keyboard rules: label mnemonics, tab stops, a radio group,
// Enter on push buttons; its modeless form deletes itself when cancelled.
#pragma once

#include "platform/ui/dialog.h"

enum : int {
  IDD_KEYS = 9500,
  IDC_KEYS_NAME = 9501,
  IDC_KEYS_SKIPPED = 9502,
  IDC_KEYS_CHECK = 9503,
  IDC_KEYS_LOW = 9504,
  IDC_KEYS_MID = 9505,
  IDC_KEYS_HIGH = 9506,
  IDC_KEYS_APPLY = 9507,
  IDC_KEYS_NOTE = 9508,
};
