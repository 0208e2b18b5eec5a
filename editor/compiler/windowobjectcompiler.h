// The object pass of one window: one compiled record per object, in the
// order the project's part layout asks for, each a two-letter tag and a body
// of the fixed size the object file's record table gives. Fields that point
// elsewhere (texts, vertex lists, library bitmaps and shapes) are built on
// the way through the item stream and the library numbers.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/clist.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CBaseObject;
class CCompileLog;
class CItemStream;
class CLibraryNumbers;
class CPartObject;

class CWindowObjectCompiler {
public:
    // Takes a surplus object out of the window's list and deletes it.
    using RemoveObject = std::function<void(POSITION, CBaseObject*)>;

    struct Records {
        std::vector<BYTE> bytes;
        WORD count = 0;  // records in `bytes`: the window header's object count
    };

    CWindowObjectCompiler(CItemStream& items, const CLibraryNumbers& libraries, CCompileLog& log);

    // `partLayout` 0 (control) writes drawings and static items first, then
    // the other parts, then moving shapes and animations; any other value
    // writes every object where it stands. Only the first window attribute
    // object of the window is kept: later ones are removed.
    Records CompileWindowObjects(CObList& objects, CSize window, WORD partLayout, const RemoveObject& remove);

    // Objects whose record kinds this compiler does not write yet; they get
    // no record rather than a partial one.
    int GetSkippedCount() const { return m_skipped; }

private:
    class RecordBuffer;

    void CompileObject(CBaseObject& object, Records& out);
    void CompileDrawing(CBaseObject& object, RecordBuffer& r);
    void CompileScale(CBaseObject& object, RecordBuffer& r);
    void CompileTextItem(CBaseObject& object, RecordBuffer& r);
    void CompileBitmap(CPartObject& part, RecordBuffer& r);
    void CompileShape(CPartObject& part, RecordBuffer& r);
    void CompileScreenAttributes(CPartObject& part, RecordBuffer& r);
    void CompileWindowAttribute(CPartObject& part, RecordBuffer& r);
    CRect ClampedRect(const CBaseObject& object) const;

    CItemStream& m_items;
    const CLibraryNumbers& m_libraries;
    CCompileLog& m_log;
    CSize m_window;
    bool m_windowFull = false;
    int m_skipped = 0;
};
