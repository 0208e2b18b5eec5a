// A dialog for the keyboard rules: label mnemonics, tab stops, a radio group,
// Enter on push buttons, Escape and Enter wherever the focus is (a
// multi-line edit, a combo box, a window that paints itself, a list whose
// labels are edited in place); its modeless
// form deletes itself when cancelled.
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
  IDC_KEYS_LINES = 9509,
  IDC_KEYS_LIST = 9510,
  IDC_KEYS_SWATCH = 9511,
  IDC_KEYS_ROWS = 9512,
};
