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
//
// The older build's backup of an older project (scripts/xvfb_kaldor_backup.sh):
//
//   kaldor_e2e_fixture older PROGRAM_DIR WORK_DIR VERSION
//     writes WORK_DIR/Line<VERSION>.qpj in the layout of that version (19 to
//     34), windows 10 and 11 holding a part of every type whose record
//     changes with the version, and the same bytes as Line<VERSION>.orig
//   kaldor_e2e_fixture backup PROGRAM_DIR WORK_DIR VERSION
//     reads Line<VERSION>bak.qpj as Kaldor and as Kaldor70 do: the whole file,
//     its version, its windows and every object's record in the layout of the
//     version as in Line<VERSION>.orig; and Line<VERSION>.qpj as version 35
//
// Kaldor70's group libraries (scripts/xvfb_librarynames.sh):
//
//   kaldor_e2e_fixture libraries PROGRAM_DIR WORK_DIR
//     writes WORK_DIR/Library/Good.glb, a Broken.glb cut short, an
//     Other.glb of something else and a повреждена.glb of its first 40
//     bytes, a whole library WORK_DIR/up.glb beside the Library folder, and
//     names Good, Broken, Absent, Other, повреждена and ../up in Kaldor70's
//     settings ($HMI_REGISTRY)
//   kaldor_e2e_fixture samelibrary PROGRAM_DIR WORK_DIR
//     writes WORK_DIR/Library/Good.glb and names Good, good and Good in
//     slots 0 to 2 of Kaldor70's settings (scripts/xvfb_samelibrary.sh)
//   kaldor_e2e_fixture samecheck PROGRAM_DIR WORK_DIR
//     Good.glb holds its group "pump" and a group 0 saved into it; the
//     settings name Good in slot 0 and nothing in slots 1 and 2
//   kaldor_e2e_fixture libname PROGRAM_DIR WORK_DIR NAME
//     a group library slot of Kaldor70's settings holds NAME, and
//     WORK_DIR/Library/NAME.glb is there
//   kaldor_e2e_fixture pictures PROGRAM_DIR WORK_DIR
//     writes WORK_DIR/a.bmp (4 x 2) and WORK_DIR/маленький8.bmp (6 x 2)
//   kaldor_e2e_fixture picturecheck PROGRAM_DIR WORK_DIR NAME
//     the bitmap library WORK_DIR/Library/NAME.blb holds a picture 6 wide
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/document/systemmessages.h"
#include "editor/libraries/bitmaplib.h"
#include "editor/libraries/grouplib.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/buildprofile.h"
#include "editor/model/dib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/carchive.h"
#include "platform/base/cexception.h"
#include "platform/base/cfile.h"
#include "platform/base/cmemfile.h"
#include "platform/base/paths.h"
#include "platform/base/profilestore.h"
#include "tests/editor/document/projectfilebuilder.h"
#include "tests/support/bmpbuilder.h"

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

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int MakeOlder(const std::string& programDir, const std::string& work, int version) {
    hmi::SelectBuild(hmi::kKaldorProfile);
    Plc plc(programDir);
    doctest::ProjectFile file;
    file.version = DWORD(version);
    file.leadingByte = BYTE(kPlcId);
    file.plcTypeId = kPlcId;
    file.reservedMarks = false;
    file.windowNames[10] = "MAIN";
    file.windowNames[11] = "NEXT";
    DWORD id = 1;
    for (int w : {10, 11}) {
        int n = 0;
        for (CPartObject* part : doctest::VersionGatedParts()) {
            // Side by side in rows of six, on the PLC type's first bit device.
            part->m_objectId = id++;
            part->m_rect = CRect(20 + 80 * (n % 6), 40 + 120 * (n / 6), 90 + 80 * (n % 6), 140 + 120 * (n / 6));
            part->m_addrDevice[0] = plc.bitDevice;
            ++n;
            file.objects[w].push_back(part);
        }
    }
    const std::string bytes = doctest::Build(file);
    const std::string base = work + "/Line" + std::to_string(version);
    std::ofstream(base + ".qpj", std::ios::binary) << bytes;
    std::ofstream(base + ".orig", std::ios::binary) << bytes;
    return 0;
}

// Reads a project from its bytes as the build's editor opens it; true when
// the reader took the whole file.
bool LoadWhole(CKDDoc& doc, std::string bytes) {
    CMemFile mem(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
    try {
        CArchive ar(&mem, CArchive::load);
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
        char rest;
        return ar.Read(&rest, 1) == 0;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

// Every window's name and object records in the layout of `version`.
std::vector<std::string> Contents(CKDDoc& doc, int version) {
    std::vector<std::string> out;
    const int saved = g_context.g_projectVersion;
    g_context.g_projectVersion = version;
    for (int w = 0; w < 256; ++w) {  // the windows every version holds
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            ar.m_pDocument = &doc;
            ar << doc.GetWindowName(w);
            doc.m_windowObjects[size_t(w)].Serialize(ar);
            ar.Close();
        }
        const ULONGLONG length = mem.GetLength();
        BYTE* bytes = mem.Detach();
        out.emplace_back(reinterpret_cast<const char*>(bytes), size_t(length));
        free(bytes);
    }
    g_context.g_projectVersion = saved;
    return out;
}

int CheckBackup(const std::string& programDir, const std::string& work, int version) {
    const std::string base = work + "/Line" + std::to_string(version);
    g_context.m_quietLoad = 1;
    hmi::SelectBuild(hmi::kKaldorProfile);
    Plc plc(programDir);
    CKDDoc original;
    Expect(LoadWhole(original, ReadBytes(base + ".orig")), "the original reads");
    const std::vector<std::string> expected = Contents(original, version);
    const std::string backup = ReadBytes(base + "bak.qpj");
    for (const hmi::BuildProfile* build : {&hmi::kKaldorProfile, &hmi::kKaldor70Profile}) {
        hmi::SelectBuild(*build);
        const std::string who = build == &hmi::kKaldorProfile ? "Kaldor" : "Kaldor70";
        CKDDoc doc;
        Expect(LoadWhole(doc, backup), who + " reads the whole backup");
        Expect(int(doc.m_formatVersion) == version, who + " reads the backup's version");
        const std::vector<std::string> got = Contents(doc, version);
        // The editor gives a project the system messages it lacks when it
        // opens it: the backup holds them in their window.
        for (size_t w = 0; w < got.size(); ++w)
            if (int(w) != hmi::kSystemMessageWindow)
                Expect(got[w] == expected[w], who + " reads window " + std::to_string(w) + " as the original holds it");
        Expect(!doc.m_windowObjects[hmi::kSystemMessageWindow].IsEmpty(), who + " reads the system messages");
    }
    CKDDoc saved;
    Expect(LoadWhole(saved, ReadBytes(base + ".qpj")), "Kaldor70 reads the saved project");
    Expect(saved.m_formatVersion == 35, "the project was saved as version 35");
    Expect(saved.m_windowObjects[10].GetCount() == 7, "the saved project holds the parts");
    g_context.m_quietLoad = 0;
    return g_failures ? 1 : 0;
}

// Kaldor70's group libraries at start (scripts/xvfb_librarynames.sh): Good
// reads, Broken is cut short, Absent has no file, Other holds something else,
// повреждена is damaged too, and ../up names a file outside the Library
// folder, which is not to be read.
// Writes WORK_DIR/Library/Good.glb, its group 4 named "pump", and names
// `names` in the group library slots of Kaldor70's settings from slot 0 on.
void WriteGoodAndSlots(const std::string& work, const std::vector<std::string>& names) {
    CGroupLIB good;
    good.SetGroupName("pump", 0, 4);
    Expect(good.SerializeLibrary(CString((work + "/Library/Good.glb").c_str()), 1, 0) == 1, "Good.glb is written");
    CProfileStore settings("Kaldor70");
    settings.SetRegistryKey(hmi::kKaldor70Profile.startup.registryKey);
    for (size_t slot = 0; slot < names.size(); ++slot)
        Expect(settings.WriteProfileString("Kaldor262", ("GroupLIB" + std::to_string(slot)).c_str(),
                                           names[slot].c_str()) != 0,
               "the profile names the libraries");
}

int MakeLibraries(const std::string& programDir, const std::string& work) {
    Plc plc(programDir);
    WriteGoodAndSlots(work, {"Good", "Broken", "Absent", "Other", "повреждена", "../up"});
    const std::string bytes = ReadBytes(work + "/Library/Good.glb");
    std::ofstream(work + "/Library/Broken.glb", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(work + "/Library/Other.glb", std::ios::binary) << "not a library";
    std::ofstream(work + "/Library/повреждена.glb", std::ios::binary) << bytes.substr(0, 40);
    std::ofstream(work + "/up.glb", std::ios::binary) << bytes;
    return g_failures ? 1 : 0;
}

// After a run on the settings of "samelibrary": Good.glb holds its group 4
// "pump" and a group 0 of objects, and the settings name Good in slot 0 and
// no library in slots 1 and 2.
int CheckSameLibrary(const std::string& programDir, const std::string& work) {
    Plc plc(programDir);
    CGroupLIB good;
    Expect(good.SerializeLibrary(CString((work + "/Library/Good.glb").c_str()), 0, 0) == 1, "Good.glb reads");
    Expect(std::string(good.GetGroupName(0, 4)) == "pump", "Good.glb lost its group \"pump\"");
    Expect(!good.IsGroupEmpty(0, 0), "Good.glb does not hold the group saved into it");
    CProfileStore settings("Kaldor70");
    settings.SetRegistryKey(hmi::kKaldor70Profile.startup.registryKey);
    const auto slot = [&](int n) {
        return std::string(settings.GetProfileString("Kaldor262", ("GroupLIB" + std::to_string(n)).c_str(), "?"));
    };
    Expect(slot(0) == "Good", "slot 0 of the settings is \"" + slot(0) + "\", not Good");
    for (int n = 1; n <= 2; ++n)
        Expect(slot(n).empty(), "slot " + std::to_string(n) + " of the settings still names \"" + slot(n) + "\"");
    return g_failures ? 1 : 0;
}

// A group library slot of Kaldor70's profile is named `name`, and its file
// is in the Library folder.
int CheckLibraryName(const std::string& work, const std::string& name) {
    CProfileStore settings("Kaldor70");
    settings.SetRegistryKey(hmi::kKaldor70Profile.startup.registryKey);
    bool held = false;
    for (int slot = 0; slot < CEditorContext::kGroupLibSlots; ++slot)
        if (std::string(settings.GetProfileString("Kaldor262", ("GroupLIB" + std::to_string(slot)).c_str(), "")) ==
            hmi::TextForStore(name))
            held = true;
    Expect(held, "the profile holds the name");
    std::ifstream file(work + "/Library/" + name + ".glb");
    Expect(file.good(), "the library's file is named after it");
    return g_failures ? 1 : 0;
}

// Two 8-bit grey pictures for the Get Bitmap Graphics page: WORK_DIR/a.bmp
// 4 x 2 and WORK_DIR/маленький8.bmp 6 x 2.
int MakePictures(const std::string& work) {
    for (const auto& [name, width] : {std::pair<std::string, int>{"a.bmp", 4}, {"маленький8.bmp", 6}}) {
        hmi::test::BmpImage image;
        image.width = width;
        image.height = 2;
        for (int i = 0; i < 256; ++i) image.colors.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
        std::ofstream(work + "/" + name, std::ios::binary) << hmi::test::BuildBmp(image);
    }
    return 0;
}

// The bitmap library WORK_DIR/Library/NAME.blb holds a picture of width 6.
int CheckPictures(const std::string& work, const std::string& name) {
    CBitmapLIB lib;
    Expect(lib.SerializeLibrary(CString((work + "/Library/" + name + ".blb").c_str()), 0, 0) == 1,
           "the bitmap library reads");
    bool found = false;
    for (int g = 0; g < CBitmapLIB::kGroups; ++g)
        for (int st = 0; st < lib.GetBitmapCount(0, BYTE(g)); ++st)
            if (const CDIB* dib = lib.GetBitmap(0, BYTE(g), BYTE(st)); dib && dib->GetDimensions().cx == 6) found = true;
    Expect(found, "the library holds the picture of the path typed in another alphabet");
    return g_failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool versioned = mode == "older" || mode == "backup" || mode == "libname" || mode == "picturecheck";
    if (argc != (versioned ? 5 : 4)) {
        std::fprintf(stderr,
                     "usage: %s make|check|libraries|samelibrary|samecheck|pictures PROGRAM_DIR WORK_DIR\n"
                     "       %s older|backup PROGRAM_DIR WORK_DIR VERSION\n"
                     "       %s libname|picturecheck PROGRAM_DIR WORK_DIR NAME\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    RegisterModelClasses();
    if (mode == "make") return Make(argv[2], argv[3]);
    if (mode == "check") return Check(argv[2], argv[3]);
    if (mode == "libraries") return MakeLibraries(argv[2], argv[3]);
    if (mode == "samelibrary") {
        WriteGoodAndSlots(argv[3], {"Good", "good", "Good"});
        return g_failures ? 1 : 0;
    }
    if (mode == "samecheck") return CheckSameLibrary(argv[2], argv[3]);
    if (mode == "older") return MakeOlder(argv[2], argv[3], std::stoi(argv[4]));
    if (mode == "backup") return CheckBackup(argv[2], argv[3], std::stoi(argv[4]));
    if (mode == "libname") return CheckLibraryName(argv[3], argv[4]);
    if (mode == "pictures") return MakePictures(argv[3]);
    if (mode == "picturecheck") return CheckPictures(argv[3], argv[4]);
    return 2;
}
