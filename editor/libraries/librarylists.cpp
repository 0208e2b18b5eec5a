#include "editor/libraries/librarylists.h"

#include "editor/model/editorcontext.h"
#include "platform/base/cobject.h"

namespace hmi {

void ListMarks::Restore(CObList& list, size_t i) const {
    while (list.GetCount() > m_counts[i]) delete list.RemoveTail();
}

ProjectVersionScope::ProjectVersionScope(int version) : m_saved(g_context.g_projectVersion) {
    g_context.g_projectVersion = version;
}

ProjectVersionScope::~ProjectVersionScope() { g_context.g_projectVersion = m_saved; }

}  // namespace hmi
