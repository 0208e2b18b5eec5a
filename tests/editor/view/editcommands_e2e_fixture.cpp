// The project of the editor's drawing and editing runs under Xvfb
// (scripts/xvfb_editcommands.sh, scripts/xvfb_placement.sh), and the check of
// what they compiled.
//
//   editcommands_e2e_fixture make PROGRAM_DIR WORK_DIR
//     writes WORK_DIR/main.qpj: an empty window 10 on the PLC type with id 4
//   editcommands_e2e_fixture make-swapped PROGRAM_DIR WORK_DIR [older]
//     writes WORK_DIR/main.qpj on the PLC type with id 10009 that a driver
//     package of PROGRAM_DIR brings: window 10 holds a bit lamp on device 3
//     at (100, 100)-(155, 155); "older" writes it as the older build saves
//   editcommands_e2e_fixture check PROGRAM_DIR WORK_DIR OBJECT...
//     decompiles WORK_DIR/main.qob and checks that window 10 holds exactly
//     the objects given, in any order: rectangle@L,T,R,B or animation@L,T,R,B
//     (the whole rectangle) or lamp@L,T (a bit lamp with its top left corner
//     there)
#include <cstdio>
#include <string>
#include <vector>

#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctables.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/partobject.h"
#include "editor/model/objecttypes.h"
#include "tests/editor/e2e/e2efixture.h"

namespace {

struct Wanted {
    BYTE type = 0;
    CRect rect;
    bool corner = false;  // only the top left corner counts
};

bool Parse(const std::string& text, Wanted& wanted) {
    int l = 0, t = 0, r = 0, b = 0;
    if (std::sscanf(text.c_str(), "rectangle@%d,%d,%d,%d", &l, &t, &r, &b) == 4) {
        wanted = {hmi::kRectangle, CRect(l, t, r, b), false};
        return true;
    }
    if (std::sscanf(text.c_str(), "animation@%d,%d,%d,%d", &l, &t, &r, &b) == 4) {
        wanted = {hmi::kAnimation, CRect(l, t, r, b), false};
        return true;
    }
    if (std::sscanf(text.c_str(), "lamp@%d,%d", &l, &t) == 2) {
        wanted = {hmi::kBitLamp, CRect(l, t, l, t), true};
        return true;
    }
    return false;
}

std::string Describe(const CBaseObject& object) {
    const CRect& r = object.m_rect;
    return "type " + std::to_string(object.m_type) + " at " + std::to_string(r.left) + "," + std::to_string(r.top) +
           "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

int Make(const std::string& programDir, const std::string& work) {
    e2e::Plc plc(programDir);
    CKDDoc doc;
    e2e::Prepare(doc, plc);
    e2e::Expect(e2e::Write(doc, work + "/main.qpj"), "main.qpj written");
    return e2e::Result();
}

int MakeSwapped(const std::string& programDir, const std::string& work, bool older) {
    constexpr WORD kSwappedId = 10009;
    if (older) hmi::SelectBuild(hmi::kKaldorProfile);
    CPLCTypeLIB lib;
    CPLCDefault defaults;
    LoadPlcTables(lib, defaults, CString(programDir.c_str()));
    g_context.m_plcTypeLib = &lib;
    const int slot = lib.FindPLCIndexById(kSwappedId, 0);
    e2e::Expect(slot >= 0, "no PLC type with id 10009 in the driver packages of " + programDir);
    if (slot < 0) return e2e::Result();
    CKDDoc doc;
    doc.m_plcTypeId = kSwappedId;
    doc.m_plcTypeIndex = SHORT(slot);
    doc.m_externalDriver = 1;
    auto* lamp = new CPartObject;
    lamp->m_type = hmi::kBitLamp;
    lamp->m_rect = CRect(100, 100, 155, 155);
    lamp->m_stateCount = 2;
    lamp->m_addrDevice[0] = 3;
    lamp->m_addrText[0] = "0";
    doc.AssignObjectId(lamp, 10);
    doc.m_windowObjects[10].AddTail(lamp);
    e2e::Expect(e2e::Write(doc, work + "/main.qpj"), "main.qpj written");
    return e2e::Result();
}

int Check(const std::string& programDir, const std::string& work, int count, char** objects) {
    e2e::Plc plc(programDir);
    auto decompiled = e2e::DecompileCompiled(plc, work);
    if (!decompiled) return e2e::Result();
    const std::vector<CBaseObject*> found = e2e::ObjectsOf(decompiled->GetDocument(), 10);
    for (const CBaseObject* object : found) std::printf("window 10: %s\n", Describe(*object).c_str());
    e2e::Expect(int(found.size()) == count,
                "window 10 holds " + std::to_string(found.size()) + " objects, not " + std::to_string(count));
    // The compiled window keeps its objects by kind, so each wanted object
    // is looked for among those not yet matched.
    std::vector<bool> used(found.size(), false);
    for (int i = 0; i < count; ++i) {
        Wanted wanted;
        if (!Parse(objects[i], wanted)) {
            e2e::Expect(false, std::string("cannot read the object ") + objects[i]);
            continue;
        }
        bool matched = false;
        for (size_t n = 0; n < found.size() && !matched; ++n) {
            const CBaseObject& object = *found[n];
            const bool at =
                wanted.corner ? object.m_rect.TopLeft() == wanted.rect.TopLeft() : object.m_rect == wanted.rect;
            if (used[n] || object.m_type != wanted.type || !at) continue;
            used[n] = matched = true;
        }
        e2e::Expect(matched, std::string("window 10 holds no ") + objects[i]);
    }
    return e2e::Result();
}

}  // namespace

int main(int argc, char** argv) {
    e2e::SetProgramName("editcommands_e2e_fixture");
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s make|make-swapped|check PROGRAM_DIR WORK_DIR [OBJECT...]\n", argv[0]);
        return 2;
    }
    RegisterModelClasses();
    const std::string mode = argv[1];
    if (mode == "make") return Make(argv[2], argv[3]);
    if (mode == "make-swapped") return MakeSwapped(argv[2], argv[3], argc > 4 && std::string(argv[4]) == "older");
    if (mode == "check") return Check(argv[2], argv[3], argc - 4, argv + 4);
    return 2;
}
