// The input messages an application's pre-filter sees: key and mouse
// presses in any of its windows, before the window handles them.
#pragma once

#include "platform/base/types.h"

class CWnd;

constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_MBUTTONDOWN = 0x0207;

struct MSG {
  CWnd* hwnd = nullptr;  // the window the input went to (nullptr: not one of ours)
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
