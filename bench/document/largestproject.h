// The largest project the editor holds: all 2000 windows defined, 50 objects
// in each (lamps and rectangles with a state text).
#pragma once

#include <memory>

#include "editor/compiler/macroobject.h"
#include "editor/document/kddoc.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"

inline constexpr int kObjectsPerWindow = 50;

inline void Fill(CKDDoc& doc, int w, int count) {
    for (int i = 0; i < count; ++i) {
        CBaseObject* object;
        if (i % 2) {
            auto* part = new CPartObject;
            part->m_type = hmi::kWordLamp;
            part->m_description = "lamp";
            object = part;
        } else {
            object = new CDrawObject;
            object->m_type = hmi::kRectangle;
        }
        object->m_rect = CRect(i % 600, i % 400, i % 600 + 40, i % 400 + 20);
        object->m_stateText[0] = "State text";
        doc.m_windowObjects[size_t(w)].AddTail(object);
    }
}

// Registers the classes a project file names; libraries are not read.
inline void PrepareProjectLoad() {
    RegisterModelClasses();
    RegisterCompilerClasses();
    g_context.m_quietLoad = 1;
}

inline std::unique_ptr<CKDDoc> LargestProject() {
    PrepareProjectLoad();
    auto doc = std::make_unique<CKDDoc>();
    for (int w = 0; w < CKDDoc::kWindows; ++w) {
        doc->m_windowExists[w] = 1;
        doc->m_windowNames[w] = "WINDOW_" + CEditorContext::IntToString(w);
        Fill(*doc, w, kObjectsPerWindow);
    }
    return doc;
}
