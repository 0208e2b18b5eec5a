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

CString UnreadLibrariesText(const CString& files, int count) {
    return CString(count == 1 ? "Kaldor can not read this library file, so it is not attached :\n\n"
                              : "Kaldor can not read these library files, so they are not attached :\n\n") +
           files;
}

}  // namespace hmi
