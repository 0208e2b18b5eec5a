// Tag and label library files over arbitrary bytes. The first byte picks the
// record class (even: tags, odd: labels); the rest is the file. A list that
// loads must store, and what it stores must load and store the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/model/labelobject.h"
#include "editor/model/modelclasses.h"
#include "editor/model/namedrecords.h"
#include "editor/model/tagobject.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"

namespace {

// The library commands' archive buffer.
constexpr int kBuffer = 3200;

bool Load(std::vector<BYTE> bytes, const CRuntimeClass* cls, CObList& list) {
    CMemFile in(bytes.data(), UINT(bytes.size()));
    try {
        CArchive ar(&in, CArchive::load, kBuffer);
        hmi::SerializeRecords(list, ar, cls);
    } catch (CException* e) {
        e->Delete();
        if (!list.IsEmpty()) std::abort();  // a failed read keeps nothing
        return false;
    }
    return true;
}

std::vector<BYTE> Store(CObList& list) {
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store, kBuffer);
        hmi::SerializeRecords(list, ar, nullptr);
        ar.Close();
    }
    std::vector<BYTE> bytes(size_t(out.GetLength()));
    out.SeekToBegin();
    out.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterModelClasses(), true);
    (void)registered;
    if (size < 1) return 0;
    const CRuntimeClass* cls = (data[0] & 1) ? RUNTIME_CLASS(CLabelObject) : RUNTIME_CLASS(CTagObject);
    CObList list;
    if (Load(std::vector<BYTE>(data + 1, data + size), cls, list)) {
        const std::vector<BYTE> first = Store(list);
        CObList again;
        if (!Load(first, cls, again) || Store(again) != first) std::abort();
        hmi::DeleteRecords(again);
    }
    hmi::DeleteRecords(list);
    return 0;
}
