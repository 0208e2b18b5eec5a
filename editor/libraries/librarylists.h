// What the bitmap, shape and group library sets share: undoing a failed read
// of a slot, so a damaged file leaves the slot as it was before, the record
// layout their objects are read and written in, the check of a library's
// name, and the messages that name library files.
#pragma once

#include <vector>

#include "platform/base/clist.h"
#include "editor/model/librarynames.h"
#include "platform/base/cstring.h"

namespace hmi {

// Counts of a set of object lists, taken before a read appends to them.
class ListMarks {
public:
    void Mark(const CObList& list) { m_counts.push_back(list.GetCount()); }
    // Deletes what was appended to the i-th marked list since its mark.
    void Restore(CObList& list, size_t i) const;

private:
    std::vector<int> m_counts;
};

// The project format version of the newest record layout.
inline constexpr int kCurrentProjectVersion = 10;

// Holds the editor-wide project format version, which object records
// consult, at a library file's value while it lives.
class ProjectVersionScope {
public:
    explicit ProjectVersionScope(int version);
    ~ProjectVersionScope();
    ProjectVersionScope(const ProjectVersionScope&) = delete;
    ProjectVersionScope& operator=(const ProjectVersionScope&) = delete;

private:
    int m_saved;
};

// The message naming library files that are there but could not be read
// (damaged, cut short or of another kind), `count` of them, one a line in
// `files`; such a library is not attached.
CString UnreadLibrariesText(const CString& files, int count);

// Whether a library name can be the name of a file in the Library folder:
// it holds no '/', '\', ':' or control character, is not "." or "..", and
// does not end in '.' or a blank, which a file name would lose. Every road
// by which a name reaches a slot takes this one check; the empty name is an
// empty slot.
bool IsPlainLibraryName(const CString& name);

// Whether the library `name`, whose file is `path`, is the attached library
// `attached`, whose file is `attachedPath`: the names are equal without regard
// to case (a slot not yet written has no file, and a name differing in case
// only would find the other's file once it is), or both paths name one file.
// Two slots on one file would each write it over the other.
bool IsAttachedLibrary(const CString& name, const CString& path, const CString& attached,
                       const CString& attachedPath);

// The messages refusing a name for a new library: one that is not plain, and
// one whose file is the file of the attached library `attached`.
CString NotALibraryNameText(const CString& name);
CString AttachedLibraryText(const CString& name, const CString& attached);

}  // namespace hmi
