// What screen objects need from layers above the model: the open project's
// labels, languages and PLC type, and the PLC address texts of the PLC type
// library. The model cannot include those layers (they build on it), so they
// implement these interfaces and register themselves here.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CDC;
class CDIB;

class CObjectProject {
public:
    virtual ~CObjectProject() = default;
    // Text of label `name` for language l and state s; false when the
    // project has no such label.
    virtual bool GetLabelText(CString& out, const CString& name, int l, int s) const = 0;
    virtual int GetLanguageCount() const = 0;
    // Slot of the project's PLC type in the PLC type library.
    virtual WORD GetPLCTypeIndex() const = 0;

    // The project's bitmap and shape library sets, for painting parts:
    // bitmaps in group g of library l, used states of shape n, one bitmap,
    // and a shape state painted into a rectangle. A project without
    // libraries answers 0 and draws nothing.
    virtual BYTE GetLibraryBitmapCount(BYTE, BYTE) const { return 0; }
    virtual CDIB* GetLibraryBitmap(BYTE, BYTE, BYTE) const { return nullptr; }
    virtual BYTE GetLibraryShapeStateCount(BYTE, BYTE) const { return 0; }
    virtual void DrawLibraryShape(CDC*, RECT, BYTE, BYTE, BYTE) {}
};

// Reads and prints address texts; the PLC type library implements it with
// the same signatures and results (1, or a negative message code).
class CAddressCodec {
public:
    virtual ~CAddressCodec() = default;
    virtual int CheckAddress(BYTE strict, BYTE& bit, DWORD& value, const CString& text, WORD p, WORD code,
                             BYTE auxiliary) const = 0;
    virtual int FormatAddress(BYTE bit, DWORD value, CString& text, WORD p, WORD code,
                              int unused = 0) const = 0;
};

namespace hmi {

// The document registers itself when it becomes the active one, and clears
// the registration when it goes away.
void SetObjectProject(CObjectProject* project);
// The registered project, only while the context has an active document.
CObjectProject* ActiveObjectProject();

void SetAddressCodec(const CAddressCodec* codec);
const CAddressCodec* GetAddressCodec();

}  // namespace hmi
