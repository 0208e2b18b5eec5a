// The project of the older build's Tree Bar run under Xvfb
// (scripts/xvfb_kaldor.sh), and the check of what the run saved.
//
//   kaldor_e2e_fixture make PROGRAM_DIR WORK_DIR
//     writes WORK_DIR/main.qpj as the older build saves it (version 35):
//     window 10 with bit lamps of ids 3 (X100) and 5 (X200), X being the
//     first bit device of the PLC type; and shows the Tree Bar in the older
//     build's settings ($HMI_REGISTRY)
//   kaldor_e2e_fixture check PROGRAM_DIR WORK_DIR
//     reads WORK_DIR/main.qpj as Kaldor70 does: still version 35, the lamp
//     picked in the Objects tree and deleted is gone, the other is there
#include <cstdio>
#include <string>

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/carchive.h"
#include "platform/base/cexception.h"
#include "platform/base/cfile.h"
#include "platform/base/profilestore.h"

namespace {

constexpr WORD kPlcId = 4;
int g_failures = 0;

void Expect(bool condition, const std::string& what) {
    if (condition) return;
    std::fprintf(stderr, "kaldor_e2e_fixture: %s\n", what.c_str());
    ++g_failures;
}

struct Plc {
    CPLCTypeLIB lib;
    WORD slot = 0;
    BYTE bitDevice = 0;
    explicit Plc(const std::string& programDir) {
        lib.ParseTypeText(0, CString((programDir + "/PLCType.plb").c_str()), nullptr, 0, 0);
        slot = WORD(lib.FindPLCIndexById(kPlcId, 0));
        bitDevice = lib.GetDeviceCodeByKindIndex(slot, 0, 0);
        g_context.m_plcTypeLib = &lib;
    }
};

void Lamp(CKDDoc& doc, const Plc& plc, DWORD id, const CRect& r, const char* address) {
    auto* lamp = new CPartObject;
    lamp->m_type = hmi::kBitLamp;
    lamp->m_rect = r;
    lamp->m_objectId = id;
    lamp->m_addrDevice[0] = plc.bitDevice;
    lamp->m_addrText[0] = address;
    doc.m_windowObjects[10].AddTail(lamp);
}

int Make(const std::string& programDir, const std::string& work) {
    hmi::SelectBuild(hmi::kKaldorProfile);
    Plc plc(programDir);
    CKDDoc doc;
    doc.m_plcTypeId = kPlcId;
    doc.m_plcTypeIndex = SHORT(plc.slot);
    // The window's own attribute part goes; the lamps are its only parts.
    while (!doc.m_windowObjects[10].IsEmpty()) delete doc.m_windowObjects[10].RemoveHead();
    Lamp(doc, plc, 3, CRect(40, 40, 120, 100), "100");
    Lamp(doc, plc, 5, CRect(200, 40, 280, 100), "200");
    CFile file;
    Expect(file.Open(CString((work + "/main.qpj").c_str()), CFile::modeCreate | CFile::modeWrite), "main.qpj opens");
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = &doc;
    doc.Serialize(ar);
    ar.Close();
    file.Close();
    CProfileStore settings("Kaldor");
    settings.SetRegistryKey(hmi::kKaldorProfile.startup.registryKey);
    Expect(settings.WriteProfileInt("Kaldor", "bViewTreeBar", 1) != 0, "the Tree Bar is shown");
    return g_failures ? 1 : 0;
}

int Check(const std::string& programDir, const std::string& work) {
    Plc plc(programDir);
    CKDDoc doc;
    g_context.m_quietLoad = 1;
    CFile file;
    Expect(file.Open(CString((work + "/main.qpj").c_str()), CFile::modeRead), "main.qpj is there");
    try {
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        Expect(false, "Kaldor70 reads the project Kaldor saved");
    }
    Expect(doc.m_formatVersion == 35, "the project was saved as version 35");
    bool picked = false, other = false;
    for (POSITION pos = doc.m_windowObjects[10].GetHeadPosition(); pos;) {
        const auto* object = static_cast<const CBaseObject*>(doc.m_windowObjects[10].GetNext(pos));
        if (object->m_type != hmi::kBitLamp) continue;
        if (object->m_objectId == 3) picked = true;
        if (object->m_objectId == 5) other = true;
    }
    Expect(!picked, "the lamp picked in the Objects tree was selected and deleted");
    Expect(other, "the other lamp is still there");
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
