// Window Copy: all objects of one window put into another window of the open
// project, taken from the same project or from another project file, which is
// read on the side into a document of its own that no view shows.
#pragma once

#include "platform/base/cstring.h"

class CKDDoc;

namespace hmi {

// Window `source` into window `dest` of the same project (two different
// windows of 0..1999): the destination's objects are deleted, copies of the
// source's objects appended (new ids, selected, each source group one new
// group of the destination), and the destination takes the source's name
// and size and becomes defined.
void CopyWindowWithinProject(CKDDoc& doc, int source, int dest);

enum class WindowCopyResult {
    kCopied,
    kUnreadable,      // the file could not be opened or read to its end
    kNoSourceWindow,  // the file does not define the source window
};

// Window `source` of the project file at `path` into window `dest` of doc,
// as above, except that only objects that end inside the destination's size
// are copied and the parts' bitmap and shape library slots are mapped onto
// doc's slots of the same library name (none when doc has no such library).
// Unless the answer is kCopied, doc is left as it was.
WindowCopyResult CopyWindowFromProject(CKDDoc& doc, const CString& path, int source, int dest);

}  // namespace hmi
