// The projects of the editor's Window Copy and Find/Replace run under Xvfb
// (scripts/xvfb_windowtools.sh), and the check of what it compiled.
//
//   windowtools_e2e_fixture make PROGRAM_DIR WORK_DIR
//     writes WORK_DIR/main.qpj (window 10 with a bit lamp at X100, Window
//     Copy's destination 12) and WORK_DIR/source.qpj (window 11 "COPIED"
//     with a rectangle and bit lamps at X100 and X1010), X being the first
//     bit device of the PLC type
//   windowtools_e2e_fixture check PROGRAM_DIR WORK_DIR
//     decompiles WORK_DIR/main.qob and checks that window 12 holds the
//     copies and that "10" became "20" in every address (X100 X200, X1010
//     X2020)
#include <cstdio>
#include <string>
#include <vector>

#include "editor/model/drawobject.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "tests/editor/e2e/e2efixture.h"

namespace {

using e2e::Expect;

// The PLC type's first bit device and its name.
struct Plc : e2e::Plc {
    // Zero until the constructor body has asked the loaded type for its first bit device.
    BYTE bitDevice = 0;
    CString bitName;
    explicit Plc(const std::string& programDir) : e2e::Plc(programDir) {
        // The base class is built first, so its lookups already work here. The name is looked up
        // from the code just stored, so the two lines must keep this order.
        bitDevice = Device(0, 0);
        bitName = DeviceName(bitDevice);
    }
};

// Appends a bit lamp to window `w` with its address in slot 0, written as device code plus text.
// The document's list holds the raw pointer from then on.
CPartObject* Lamp(CKDDoc& doc, int w, const Plc& plc, const CRect& r, const char* address) {
    auto* lamp = new CPartObject;
    lamp->m_type = hmi::kBitLamp;
    lamp->m_rect = r;
    // The count is read before AddTail, so the id equals the lamp's position in the list: in
    // window 11, behind the attribute object and the rectangle, the two lamps get 2 and 3.
    lamp->m_objectId = DWORD(doc.m_windowObjects[size_t(w)].GetCount());
    lamp->m_addrDevice[0] = plc.bitDevice;
    lamp->m_addrText[0] = address;
    doc.m_windowObjects[size_t(w)].AddTail(lamp);
    return lamp;
}

int Make(const std::string& programDir, const std::string& work) {
    Plc plc(programDir);
    // Covers the addresses before and after the replacement. A PLC type that refuses one of them
    // shows up here instead of as a puzzling failure after the compile.
    for (const char* address : {"100", "200", "1010", "2020"}) {
        BYTE bit = 0;
        DWORD value = 0;
        Expect(plc.lib.CheckAddress(1, bit, value, address, plc.slot, plc.bitDevice, 0) == 1,
               std::string("the PLC type takes the bit address ") + address);
    }
    {
        CKDDoc main;
        e2e::Prepare(main, plc);
        // Despite its name, this field holds the window that the dialog offers as the destination.
        main.m_windowCopySource = 12;
        Lamp(main, 10, plc, CRect(20, 20, 60, 50), "100");
        Expect(e2e::Write(main, work + "/main.qpj"), "main.qpj written");
    }
    {
        CKDDoc source;
        e2e::Prepare(source, plc);
        source.SetWindowExists(11, 1);
        source.SetWindowName(11, "COPIED");
        source.SetWindowSize(11, 640, 480);
        auto* attributes = new CPartObject;
        // Window 11 needs an attribute object of its own, so window 10's is copied rather than
        // shared between two lists. GetHead requires that Prepare has left window 10 with at least
        // one object.
        attributes->CopyFrom(*static_cast<CBaseObject*>(source.m_windowObjects[10].GetHead()));
        source.m_windowObjects[11].AddTail(attributes);
        auto* box = new CDrawObject;
        box->m_type = hmi::kRectangle;
        // Check finds the copy by this left 10 and top 100, so change both places together.
        box->m_rect = CRect(10, 100, 110, 160);
        source.m_windowObjects[11].AddTail(box);
        Lamp(source, 11, plc, CRect(120, 100, 160, 130), "100");
        // Contains "10" twice, so a replacement that stops at the first match would leave 2010
        // instead of 2020.
        Lamp(source, 11, plc, CRect(170, 100, 210, 130), "1010");
        Expect(e2e::Write(source, work + "/source.qpj"), "source.qpj written");
    }
    std::printf("%s\n", static_cast<const char*>(plc.bitName));
    return e2e::Result();
}

// Compares order as well as content, and puts both lists into the message so that a failure shows
// what was found.
void ExpectAddresses(const std::vector<std::string>& found, const std::vector<std::string>& expected,
                     const std::string& what) {
    std::string list;
    for (const std::string& address : found) list += " " + address;
    std::string wanted;
    for (const std::string& address : expected) wanted += " " + address;
    Expect(found == expected, what + " are at" + list + ", not at" + wanted);
}

std::vector<std::string> Addresses(CKDDoc& doc, int w, const Plc& plc) {
    std::vector<std::string> out;
    for (POSITION pos = doc.m_windowObjects[size_t(w)].GetHeadPosition(); pos;) {
        const auto* object = static_cast<const CBaseObject*>(doc.m_windowObjects[size_t(w)].GetNext(pos));
        // The list mixes drawings and parts, so the type must be tested before the cast to
        // CPartObject below.
        if (object->m_type != hmi::kBitLamp) continue;
        const auto* lamp = static_cast<const CPartObject*>(object);
        out.emplace_back(std::string(plc.DeviceName(lamp->m_addrDevice[0])) + std::string(lamp->m_addrText[0]));
    }
    return out;
}

int Check(const std::string& programDir, const std::string& work) {
    Plc plc(programDir);
    auto decompiled = e2e::DecompileCompiled(plc, work);
    if (!decompiled) return e2e::Result();
    CKDDoc& rebuilt = decompiled->GetDocument();
    const std::string x(plc.bitName);
    Expect(rebuilt.WindowExists(12) != 0, "window 12 is compiled");
    Expect(rebuilt.GetWindowName(12) == "COPIED", "window 12 has the copied name");
    bool rectangle = false;
    for (POSITION pos = rebuilt.m_windowObjects[12].GetHeadPosition(); pos;) {
        const auto* object = static_cast<const CBaseObject*>(rebuilt.m_windowObjects[12].GetNext(pos));
        if (object->m_type == hmi::kRectangle && object->m_rect.left == 10 && object->m_rect.top == 100) rectangle = true;
    }
    Expect(rectangle, "window 12 holds the copied rectangle");
    ExpectAddresses(Addresses(rebuilt, 12, plc), {x + "200", x + "2020"}, "window 12's lamps");
    // Window 10's own lamp must have changed too, which shows that the replacement was not limited
    // to the copied window.
    ExpectAddresses(Addresses(rebuilt, 10, plc), {x + "200"}, "window 10's lamp");
    return e2e::Result();
}

}  // namespace

int main(int argc, char** argv) {
    e2e::SetProgramName("windowtools_e2e_fixture");
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s make|check PROGRAM_DIR WORK_DIR\n", argv[0]);
        return 2;
    }
    // Comes before both modes, since each of them handles model objects stored in project files.
    RegisterModelClasses();
    const std::string mode = argv[1];
    if (mode == "make") return Make(argv[2], argv[3]);
    if (mode == "check") return Check(argv[2], argv[3]);
    return 2;
}
