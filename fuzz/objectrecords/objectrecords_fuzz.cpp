// Screen-object records over arbitrary bytes (the input's layout is in
// objectrecordinput.h). A record that loads must store again.
#include <cstddef>
#include <cstdint>

#include "editor/model/modelclasses.h"
#include "fuzz/objectrecords/objectrecordinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterModelClasses(), true);
    (void)registered;
    std::unique_ptr<CBaseObject> object = fuzzrecords::ReadRecordInput(data, size);
    if (!object) return 0;
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    object->Serialize(ar);
    ar.Close();
    return 0;
}
