/*
 * Holds the helpers for library slots: rolling back a failed read, switching the global record
 * layout for a limited time, testing names and building messages.
 */
#include "editor/libraries/librarylists.h"

#include "editor/model/editorcontext.h"
#include "platform/base/cobject.h"
#include "platform/base/paths.h"

namespace hmi {

// Reads append at the tail, so removing from there until the marked count is reached leaves the
// older objects alone. The removed objects are deleted, so nothing else may still point to them.
void ListMarks::Restore(CObList& list, size_t i) const {
    while (list.GetCount() > m_counts[i]) delete list.RemoveTail();
}

ProjectVersionScope::ProjectVersionScope(int version) : m_saved(g_context.g_projectVersion) {
    g_context.g_projectVersion = version;
}

// Puts back the value found at construction, so nested scopes must end in reverse order.
ProjectVersionScope::~ProjectVersionScope() { g_context.g_projectVersion = m_saved; }

CString UnreadLibrariesText(const CString& files, int count) {
    return CString(count == 1 ? "Kaldor can not read this library file, so it is not attached :\n\n"
                              : "Kaldor can not read these library files, so they are not attached :\n\n") +
           files;
}

bool IsPlainLibraryName(const CString& name) {
    if (name.IsEmpty()) return true;
    if (name == "." || name == "..") return false;
    for (const char c : name.view()) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the control
        // character test without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F) return false;
    }
    // The empty name has returned already, so a last character exists.
    const char last = name[name.GetLength() - 1];
    return last != '.' && last != ' ';
}

bool IsAttachedLibrary(const CString& name, const CString& path, const CString& attached,
                       const CString& attachedPath) {
    // Empty slots are ruled out first, or two unnamed ones would match.
    return !attached.IsEmpty() &&
           (attached.CompareNoCase(name) == 0 || IsSameFile(path.view(), attachedPath.view()));
}

CString NotALibraryNameText(const CString& name) {
    return "\"" + CString(PathInText(name.view())) +
           "\" can not be a library name.\nA library name holds no '/', '\\', ':' or control character, is not "
           "\".\" or \"..\", and does not end in '.' or a blank.";
}

CString AttachedLibraryText(const CString& name, const CString& attached) {
    return "\"" + CString(PathInText(name.view())) + "\" names the file of the attached library \"" +
           CString(PathInText(attached.view())) + "\".\nEnter another name.";
}

}  // namespace hmi
