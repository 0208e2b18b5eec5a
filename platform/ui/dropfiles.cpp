/*
 * Reads a drop's file names and point out of the DropFiles struct behind the handle; the handle is
 * only borrowed, so DragFinish has nothing to free.
 */
#include "platform/ui/dropfiles.h"

#include <algorithm>
#include <cstring>

UINT DragQueryFile(HDROP drop, UINT index, LPTSTR buffer, UINT size) {
  if (!drop) return 0;
  if (index == 0xFFFFFFFFu) return UINT(drop->files.size());
  if (index >= drop->files.size()) return 0;
  const CString& name = drop->files[index];
  const UINT length = UINT(name.GetLength());
  if (!buffer) return length;
  if (size == 0) return 0;
  // With size 4, "plot" is cut to "plo" plus the terminator.
  const UINT copied = std::min(length, size - 1);
  std::memcpy(buffer, name.GetString(), copied);
  buffer[copied] = '\0';
  return copied;
}

BOOL DragQueryPoint(HDROP drop, LPPOINT point) {
  if (!drop || !point) return FALSE;
  *point = drop->point;
  return TRUE;
}

void DragFinish(HDROP) {}
