// Window and control style bits, show commands, mouse and key codes, with the
// values the system's code and dialog templates use.
#pragma once

#include "platform/base/types.h"

using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LPINT = int*;
using LPBOOL = BOOL*;

// Zero, so it cannot be tested with &; a window is overlapped when neither WS_POPUP nor WS_CHILD
// is set.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_BORDER = 0x00800000;
// Contains the WS_BORDER bit (0x00C00000 & 0x00800000 is nonzero), so a caption is present only
// when both bits are set: compare the masked value with WS_CAPTION itself.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// The caption, system menu and thick frame bits plus 0x00030000. Those last two bits are WS_GROUP
// and WS_TABSTOP on a child control, but the minimize and maximize boxes on a top-level window.
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
// Belongs to the extended style word. In the plain style word the same bit means something else,
// such as TCS_MULTILINE on a tab control.
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

// The button types are numbers in the low four bits, not flags: BS_AUTOCHECKBOX (3) has the bits
// of both BS_DEFPUSHBUTTON and BS_CHECKBOX. Mask with BS_TYPEMASK and compare for equality.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
constexpr DWORD BS_TYPEMASK = 0xF;
// Outside BS_TYPEMASK, so it combines with a type: 0x8B still masks to BS_OWNERDRAW (0xB).
constexpr DWORD BS_BITMAP = 0x80;

constexpr DWORD ES_LEFT = 0x0;
constexpr DWORD ES_CENTER = 0x1;
constexpr DWORD ES_RIGHT = 0x2;
constexpr DWORD ES_MULTILINE = 0x4;
constexpr DWORD ES_PASSWORD = 0x20;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_READONLY = 0x800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

// The kinds are numbers, not flags: SS_ETCHEDFRAME (0x12) holds the SS_RIGHT bit (0x2), so a plain
// & test would take a frame for right-aligned text.
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_ETCHEDFRAME = 0x12;
constexpr DWORD SS_NOPREFIX = 0x80;  // '&' is shown, not a mnemonic

constexpr DWORD CBS_DROPDOWN = 0x2;
// Includes the CBS_DROPDOWN bit (3 & 2 is 2), so test for the list form by comparing both bits.
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD CBS_SORT = 0x100;

constexpr DWORD LBS_NOTIFY = 0x1;
constexpr DWORD LBS_SORT = 0x2;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x20;
constexpr DWORD LBS_HASSTRINGS = 0x40;
constexpr DWORD LBS_MULTIPLESEL = 0x8;
constexpr DWORD LBS_USETABSTOPS = 0x80;
constexpr DWORD LBS_EXTENDEDSEL = 0x800;

// From here on the same low bits recur with other meanings: 0x2 is TBS_VERT, UDS_SETBUDDYINT,
// LVS_SMALLICON or TCS_BOTTOM. A value can be read only together with the kind of control it was
// given to.
constexpr DWORD SBS_HORZ = 0x0;
constexpr DWORD SBS_VERT = 0x1;
constexpr DWORD TBS_AUTOTICKS = 0x1;
constexpr DWORD TBS_VERT = 0x2;
constexpr DWORD TBS_NOTICKS = 0x10;
constexpr DWORD PBS_SMOOTH = 0x1;
constexpr DWORD PBS_VERTICAL = 0x4;
constexpr DWORD UDS_WRAP = 0x1;
constexpr DWORD UDS_SETBUDDYINT = 0x2;
constexpr DWORD UDS_ALIGNRIGHT = 0x4;
constexpr DWORD UDS_ALIGNLEFT = 0x8;
constexpr DWORD UDS_AUTOBUDDY = 0x10;
constexpr DWORD UDS_ARROWKEYS = 0x20;
constexpr DWORD UDS_HORZ = 0x40;
constexpr DWORD UDS_NOTHOUSANDS = 0x80;
// The four views are the numbers 0 to 3 under LVS_TYPEMASK; LVS_LIST equals LVS_REPORT |
// LVS_SMALLICON, so compare the masked value.
constexpr DWORD LVS_ICON = 0x0;
constexpr DWORD LVS_REPORT = 0x1;
constexpr DWORD LVS_SMALLICON = 0x2;
constexpr DWORD LVS_LIST = 0x3;
constexpr DWORD LVS_TYPEMASK = 0x3;
constexpr DWORD LVS_SINGLESEL = 0x4;
constexpr DWORD LVS_SHOWSELALWAYS = 0x8;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x400;
// Tab control styles: the row of tabs at the bottom; several rows allowed.
constexpr DWORD TCS_BOTTOM = 0x2;
constexpr DWORD TCS_MULTILINE = 0x200;
constexpr DWORD TVS_HASBUTTONS = 0x1;
constexpr DWORD TVS_HASLINES = 0x2;
constexpr DWORD TVS_LINESATROOT = 0x4;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x10;
constexpr DWORD TVS_SHOWSELALWAYS = 0x20;
constexpr DWORD ES_SAVESEL = 0x8000;
constexpr DWORD ES_NOHIDESEL = 0x100;

// Commands, not bits. SW_SHOWNORMAL and SW_NORMAL are both 1, SW_SHOWMAXIMIZED and SW_MAXIMIZE
// both 3, so one switch cannot have a case for each name of a pair.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// These are bits and add up: the left button with Ctrl held is 0x9.
constexpr UINT MK_LBUTTON = 0x1;
constexpr UINT MK_RBUTTON = 0x2;
constexpr UINT MK_SHIFT = 0x4;
constexpr UINT MK_CONTROL = 0x8;
constexpr UINT MK_MBUTTON = 0x10;

// Key codes are plain numbers to compare with ==; VK_RETURN (0x0D) shares bits with VK_BACK
// (0x08).
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
// The Alt key.
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
// The other function keys follow in order, so F5 is 0x74.
constexpr UINT VK_F1 = 0x70;

// Scroll codes serve both directions: on a horizontal bar SB_LINEUP means a step left and
// SB_PAGEDOWN a page right.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_ENDSCROLL = 8;
// These name a window's bar and are no scroll codes, though the values coincide with SB_LINEUP and
// SB_LINEDOWN.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
