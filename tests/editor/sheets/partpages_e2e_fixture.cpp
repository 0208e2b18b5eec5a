// The project of the numeric input run under Xvfb (scripts/xvfb_partpages.sh)
// and the check of what it compiled.
//
//   partpages_e2e_fixture make PROGRAM_DIR WORK_DIR [placed]
//     writes WORK_DIR/main.qpj: an empty window 10 on the PLC type with id
//     4; with "placed", a numeric input already covering most of window 10
//     (for a run that opens it by a double click instead of placing it)
//   partpages_e2e_fixture check PROGRAM_DIR WORK_DIR
//     decompiles WORK_DIR/main.qob and checks the numeric input the pages
//     made: format "Mask", 4 digits, input range 5 to 500, read address 123
//     on the PLC type's second word device
#include <cstdio>
#include <string>

#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "tests/editor/e2e/e2efixture.h"

namespace {

using e2e::Expect;

int Make(const std::string& programDir, const std::string& work, bool placed) {
    e2e::Plc plc(programDir);
    CKDDoc doc;
    e2e::Prepare(doc, plc);
    if (placed) {
        auto* numeric = new CPartObject;
        numeric->m_type = hmi::kNumericInput;
        numeric->m_rect = CRect(0, 0, 600, 440);
        numeric->m_objectId = DWORD(doc.m_windowObjects[10].GetCount());
        numeric->m_addrDevice[0] = plc.Device(1, 0);
        numeric->m_hasText = 1;
        numeric->m_stateText[0] = "####";
        doc.m_windowObjects[10].AddTail(numeric);
    }
    Expect(e2e::Write(doc, work + "/main.qpj"), "main.qpj written");
    return e2e::Result();
}

int Check(const std::string& programDir, const std::string& work) {
    e2e::Plc plc(programDir);
    auto decompiled = e2e::DecompileCompiled(plc, work);
    if (!decompiled) return e2e::Result();
    CKDDoc& rebuilt = decompiled->GetDocument();
    const CPartObject* numeric = nullptr;
    for (POSITION pos = rebuilt.m_windowObjects[10].GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(rebuilt.m_windowObjects[10].GetNext(pos));
        if (object->m_type == hmi::kNumericInput) numeric = static_cast<const CPartObject*>(object);
    }
    Expect(numeric != nullptr, "window 10 holds a numeric input");
    if (numeric) {
        std::fprintf(stdout, "format %d digits %d low %d high %d device %d address %s\n", numeric->m_format,
                     numeric->m_digits, int(numeric->m_limitLow), int(numeric->m_limitHigh), numeric->m_addrDevice[0],
                     static_cast<LPCTSTR>(numeric->m_addrText[0]));
        Expect(numeric->m_format == 3, "the format is Mask");
        Expect(numeric->m_digits == 4, "4 digits above the point");
        Expect(int(numeric->m_limitLow) == 5 && int(numeric->m_limitHigh) == 500, "the input range is 5 to 500");
        Expect(numeric->m_addrDevice[0] == plc.Device(1, 1), "the read device is the second word device");
        Expect(numeric->m_addrText[0] == "123", "the read address is 123");
    }
    return e2e::Result();
}

}  // namespace

int main(int argc, char** argv) {
    e2e::SetProgramName("partpages_e2e_fixture");
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s make|check PROGRAM_DIR WORK_DIR [placed]\n", argv[0]);
        return 2;
    }
    RegisterModelClasses();
    const std::string mode = argv[1];
    if (mode == "make") return Make(argv[2], argv[3], argc > 4 && std::string(argv[4]) == "placed");
    if (mode == "check") return Check(argv[2], argv[3]);
    return 2;
}
