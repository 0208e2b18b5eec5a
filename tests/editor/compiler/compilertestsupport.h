// Shared pieces of the project compiler's tests: the bytes of a file and
// small objects made field by field.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "editor/compiler/addressconverter.h"
#include "editor/compiler/compilelog.h"
#include "editor/compiler/glyphmaker.h"
#include "editor/compiler/itemstream.h"
#include "editor/compiler/librarynumbers.h"
#include "editor/compiler/macroobject.h"
#include "editor/compiler/windowobjectcompiler.h"
#include "editor/model/objectservices.h"
#include "platform/base/cmemfile.h"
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
// An 8-bit grey bitmap whose pixel (x, y), top row first, is grey(x, y).
CDIB* MakeDib(int width, int height, const std::function<BYTE(int x, int y)>& grey);

// Addresses as decimal texts: a device below 8 is a bit device whose text is
// word x 16 + bit (the bit position lands in the detail byte), 8 to 199 a
// word device (the detail byte is left as it was), 200 and above unknown.
class RecordCodec : public CAddressCodec {
public:
    int CheckAddress(BYTE, BYTE& bit, DWORD& value, const CString& text, WORD p, WORD code, BYTE aux) const override;
    int FormatAddress(BYTE, DWORD, CString&, WORD, WORD, int) const override { return 1; }
};

// The object pass of one 640 x 480 window over in-memory item and glyph
// streams; windows 10 to 29 exist, and the macro list is the fixture's.
class WindowObjectFixture {
public:
    WindowObjectFixture();
    ~WindowObjectFixture();

    CWindowObjectCompiler::Records Compile(WORD layout);
    // Adds an object to the window's list.
    template <class T>
    T* Add(T* object) {
        objects.AddTail(object);
        return object;
    }
    std::vector<BYTE> Items() { return Bytes(itemFile); }

    std::array<CString, 4> fonts;
    CMemFile font16, font24, itemFile;
    CObList tags, macros, objects;
    RecordCodec codec;
    CCompileLog log;
    CGlyphMaker glyphs;
    CItemStream items;
    CLibraryNumbers libraries;
    CAddressConverter addresses;
    CWindowObjectCompiler compiler;
};

}  // namespace compilertest
