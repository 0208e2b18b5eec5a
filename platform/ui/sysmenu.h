// Window icons (platform/ui/icon.h) and the system commands of a window's system menu (CWnd::GetSystemMenu) as they
// reach CWnd::OnSysCommand.
#pragma once

#include "platform/base/types.h"

constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;

namespace hmi::ui {
struct IconResource;
}
using HICON = const hmi::ui::IconResource*;
