// Shared pieces of the project compiler's tests: the bytes of a file and
// small objects made field by field.
#pragma once

#include <vector>

#include "editor/compiler/macroobject.h"
#include "editor/model/dib.h"
#include "editor/model/drawobject.h"
#include "editor/model/partobject.h"
#include "platform/base/cfile.h"

namespace compilertest {

// Every byte of a file, read from its start.
std::vector<BYTE> Bytes(CFile& file);

CDrawObject* MakeDrawing(BYTE type, CRect rect);
CPartObject* MakePart(BYTE type, CRect rect);
CMacroObject* MakeMacro(WORD id, LONG downloaded, const char* name, const char* source);
// An 8-bit grey bitmap whose rows, top first, hold the bytes 1, 2, ...
CDIB* MakeDib(int width, int height);

}  // namespace compilertest
