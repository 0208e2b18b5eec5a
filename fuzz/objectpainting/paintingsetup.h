// What the fuzz targets that paint screen objects share: a project with no
// labels whose libraries hold only the built-in shapes, and the editor
// context set for painting without fonts and without messages.
#pragma once

#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objectservices.h"

namespace fuzzpaint {

class BuiltinOnlyProject : public CObjectProject {
public:
    bool GetLabelText(CString&, const CString&, int, int) const override { return false; }
    int GetLanguageCount() const override { return 4; }
    WORD GetPLCTypeIndex() const override { return 0; }
    BYTE GetLibraryBitmapCount(BYTE l, BYTE) const override { return l == 80 || l == 81 ? 2 : 0; }
    BYTE GetLibraryShapeStateCount(BYTE l, BYTE) const override { return l == 80 || l == 81 ? 2 : 0; }
};

// `owner` stands for the active document; painting only tests for one.
inline bool SetUpPainting(void* owner) {
    RegisterModelClasses();
    g_context.BuildPalette(0);
    // Every byte a single-byte character: no font rendering outside the panel fonts.
    g_context.m_characterMode = 4;
    static BuiltinOnlyProject project;
    hmi::SetObjectProject(&project);
    g_context.SetActiveDoc(static_cast<CKDDoc*>(owner), 10, 0, 0);
    hmi::SetMessageReporter([](int, int, const CString&) {});
    hmi::SetTextReporter([](const CString&, int) {});
    return true;
}

}  // namespace fuzzpaint
