// The library bitmaps and shapes that the project's objects use, compiled
// into the records of the resource part's "BL" and "SL" sections. Each used
// item of an attached slot becomes one record, in slot then item order, and
// takes the next compiled number; an item whose record cannot be written
// whole gets no record and no number, so its references read "none".
#pragma once

#include <array>

#include "editor/compiler/stateimage.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CBitmapLIB;
class CCompileLog;
class CDIB;
class CEditorContext;
class CFile;
class CItemStream;
class CLibraryNumbers;
class CShapeLIB;

class CLibraryCompiler {
public:
    using SlotNames = std::array<CString, 20>;

    CLibraryCompiler(CLibraryNumbers& numbers, CItemStream& items, CCompileLog& log, const CEditorContext& context);

    void CompileBitmaps(const CBitmapLIB& library, const SlotNames& names, CFile& out);
    void CompileShapes(const CShapeLIB& library, const SlotNames& names, CFile& out);

    // What the compile reads of a library bitmap.
    static hmi::compiler::StateImageSource ImageOf(const CDIB& dib);

private:
    CLibraryNumbers& m_numbers;
    CItemStream& m_items;
    CCompileLog& m_log;
    const CEditorContext& m_context;
};
