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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/compiler/projectdecompiler.h"
#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/carchive.h"
#include "platform/base/cfile.h"

namespace {

constexpr WORD kPlcId = 4;
int g_failures = 0;

void Expect(bool condition, const std::string& what) {
    if (condition) return;
    std::fprintf(stderr, "windowtools_e2e_fixture: %s\n", what.c_str());
    ++g_failures;
}

struct Plc {
    CPLCTypeLIB lib;
    WORD slot = 0;
    BYTE bitDevice = 0;
    CString bitName;
    explicit Plc(const std::string& programDir) {
        lib.ParseTypeText(0, CString((programDir + "/PLCType.plb").c_str()), nullptr, 0, 0);
        slot = WORD(lib.FindPLCIndexById(kPlcId, 0));
        bitDevice = lib.GetDeviceCodeByKindIndex(slot, 0, 0);
        bitName = lib.GetDeviceName(slot, lib.FindDeviceIndex(slot, bitDevice));
        g_context.m_plcTypeLib = &lib;
    }
};

CPartObject* Lamp(CKDDoc& doc, int w, const Plc& plc, const CRect& r, const char* address) {
    auto* lamp = new CPartObject;
    lamp->m_type = hmi::kBitLamp;
    lamp->m_rect = r;
    lamp->m_objectId = DWORD(doc.m_windowObjects[size_t(w)].GetCount());
    lamp->m_addrDevice[0] = plc.bitDevice;
    lamp->m_addrText[0] = address;
    doc.m_windowObjects[size_t(w)].AddTail(lamp);
    return lamp;
}

void Prepare(CKDDoc& doc, const Plc& plc) {
    doc.m_plcTypeId = kPlcId;
    doc.m_plcTypeIdByte = BYTE(kPlcId);
    doc.m_plcTypeIndex = SHORT(plc.slot);
}

bool Write(CKDDoc& doc, const std::string& path) {
    CFile file;
    if (!file.Open(CString(path.c_str()), CFile::modeCreate | CFile::modeWrite)) return false;
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = &doc;
    doc.Serialize(ar);
    ar.Close();
    return true;
}

int Make(const std::string& programDir, const std::string& work) {
    Plc plc(programDir);
    for (const char* address : {"100", "200", "1010", "2020"}) {
        BYTE bit = 0;
        DWORD value = 0;
        Expect(plc.lib.CheckAddress(1, bit, value, address, plc.slot, plc.bitDevice, 0) == 1,
               std::string("the PLC type takes the bit address ") + address);
    }
    {
        CKDDoc main;
        Prepare(main, plc);
        main.m_windowCopySource = 12;
        Lamp(main, 10, plc, CRect(20, 20, 60, 50), "100");
        Expect(Write(main, work + "/main.qpj"), "main.qpj written");
    }
    {
        CKDDoc source;
        Prepare(source, plc);
        source.SetWindowExists(11, 1);
        source.SetWindowName(11, "COPIED");
        source.SetWindowSize(11, 640, 480);
        auto* attributes = new CPartObject;
        attributes->CopyFrom(*static_cast<CBaseObject*>(source.m_windowObjects[10].GetHead()));
        source.m_windowObjects[11].AddTail(attributes);
        auto* box = new CDrawObject;
        box->m_type = hmi::kRectangle;
        box->m_rect = CRect(10, 100, 110, 160);
        source.m_windowObjects[11].AddTail(box);
        Lamp(source, 11, plc, CRect(120, 100, 160, 130), "100");
        Lamp(source, 11, plc, CRect(170, 100, 210, 130), "1010");
        Expect(Write(source, work + "/source.qpj"), "source.qpj written");
    }
    std::printf("%s\n", static_cast<const char*>(plc.bitName));
    return g_failures ? 1 : 0;
}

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
        if (object->m_type != hmi::kBitLamp) continue;
        const auto* lamp = static_cast<const CPartObject*>(object);
        out.emplace_back(std::string(plc.lib.GetDeviceName(plc.slot, plc.lib.FindDeviceIndex(plc.slot, lamp->m_addrDevice[0]))) +
                         std::string(lamp->m_addrText[0]));
    }
    return out;
}

int Check(const std::string& programDir, const std::string& work) {
    Plc plc(programDir);
    std::ifstream in(work + "/main.qob", std::ios::binary);
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Expect(!bytes.empty(), "main.qob was compiled");
    g_context.m_startDir = CString(work.c_str());
    std::filesystem::create_directories(work + "/Library");
    CProjectDecompiler decompiler(&plc.lib, 1);
    decompiler.m_projectPath = CString((work + "/rebuilt.qpj").c_str());
    Expect(decompiler.Decompile(bytes), "main.qob decompiles");
    CKDDoc& rebuilt = decompiler.GetDocument();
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
    ExpectAddresses(Addresses(rebuilt, 10, plc), {x + "200"}, "window 10's lamp");
    g_context.m_quietLoad = 0;
    return g_failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s make|check PROGRAM_DIR WORK_DIR\n", argv[0]);
        return 2;
    }
    RegisterModelClasses();
    const std::string mode = argv[1];
    if (mode == "make") return Make(argv[2], argv[3]);
    if (mode == "check") return Check(argv[2], argv[3]);
    return 2;
}
