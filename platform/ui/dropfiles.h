// Files dropped on a window that accepts them (CWnd::DragAcceptFiles): the
// window's OnDropFiles gets the handle and reads the names with
// DragQueryFile. Only local files travel; the handle lives for the call.
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

struct DropFiles {
  std::vector<CString> files;
  CPoint point;  // where the drop happened, in the window's client area
};
using HDROP = DropFiles*;

// index 0xFFFFFFFF: the number of files. Otherwise the length of file
// `index` (0 for an index past the end); with a buffer, its name is copied
// (at most size - 1 characters, then a terminating zero) and the number of
// characters copied is returned.
UINT DragQueryFile(HDROP drop, UINT index, LPTSTR buffer, UINT size);
// The drop point in client coordinates; TRUE as the drop was in the client area.
BOOL DragQueryPoint(HDROP drop, LPPOINT point);
// Ends the use of the handle (the files stay with the caller of OnDropFiles).
void DragFinish(HDROP drop);
