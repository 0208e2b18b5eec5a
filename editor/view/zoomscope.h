// Holds the editor zoom at a value while it lives, then gives the previous
// one back (dialogs and library operations that work in panel pixels).
#pragma once

#include "editor/model/editorcontext.h"

namespace hmi::view {

class ZoomScope {
public:
    explicit ZoomScope(int zoom) : m_saved(g_context.m_zoom) { g_context.m_zoom = zoom; }
    ~ZoomScope() { g_context.m_zoom = m_saved; }
    ZoomScope(const ZoomScope&) = delete;
    ZoomScope& operator=(const ZoomScope&) = delete;

private:
    int m_saved;
};

}  // namespace hmi::view
