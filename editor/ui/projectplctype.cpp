/*
 * Answers both lookups from the global editor context, with fallbacks so callers need no null
 * checks.
 */
#include "editor/ui/projectplctype.h"

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"

namespace hmi {

const CPLCTypeLIB& EditorPlcTypes() {
    // Static, so the returned reference outlives the call.
    static const CPLCTypeLIB empty;
    return g_context.m_plcTypeLib ? *g_context.m_plcTypeLib : empty;
}

WORD ActivePlcType() {
    const CKDDoc* doc = g_context.GetActiveDoc();
    return doc ? WORD(doc->m_plcTypeIndex) : WORD(0xFFFF);
}

}  // namespace hmi
