#include "tests/editor/e2e/e2efixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "platform/base/carchive.h"
#include "platform/base/cfile.h"

namespace e2e {

namespace {
std::string g_program = "e2e_fixture";
int g_failures = 0;
}  // namespace

void SetProgramName(const char* name) { g_program = name; }

void Expect(bool condition, const std::string& what) {
    if (condition) return;
    std::fprintf(stderr, "%s: %s\n", g_program.c_str(), what.c_str());
    ++g_failures;
}

// Limited to 1, since a process exit status keeps only eight bits and a count of 256 would read as
// 0.
int Result() { return g_failures ? 1 : 0; }

Plc::Plc(const std::string& programDir) {
    lib.ParseTypeText(0, CString((programDir + "/PLCType.plb").c_str()), nullptr, 0, 0);
    slot = WORD(lib.FindPLCIndexById(kPlcId, 0));
    g_context.m_plcTypeLib = &lib;
}

// The library takes the index before the kind, the reverse of this method's order.
BYTE Plc::Device(int kind, int n) const { return lib.GetDeviceCodeByKindIndex(slot, WORD(n), BYTE(kind)); }

CString Plc::DeviceName(BYTE code) const { return lib.GetDeviceName(slot, lib.FindDeviceIndex(slot, code)); }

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
    // The archive buffers its output, so it is closed while the file is still open.
    ar.Close();
    return true;
}

std::unique_ptr<CProjectDecompiler> DecompileCompiled(const Plc& plc, const std::string& work) {
    std::ifstream in(work + "/main.qob", std::ios::binary);
    // A file that cannot be opened yields no bytes, so it is handled like an empty one.
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Expect(!bytes.empty(), "main.qob was compiled");
    if (bytes.empty()) return nullptr;
    g_context.m_startDir = CString(work.c_str());
    std::filesystem::create_directories(work + "/Library");
    auto decompiler = std::make_unique<CProjectDecompiler>(&plc.lib, 1);
    decompiler->m_projectPath = CString((work + "/rebuilt.qpj").c_str());
    const bool decompiled = decompiler->Decompile(bytes);
    // Reset before the result is tested, so a failed run leaves it at 0 too.
    g_context.m_quietLoad = 0;
    Expect(decompiled, "main.qob decompiles");
    if (!decompiled) return nullptr;
    return decompiler;
}

std::vector<CBaseObject*> ObjectsOf(CKDDoc& doc, int window) {
    std::vector<CBaseObject*> out;
    CObList& list = doc.m_windowObjects[size_t(window)];
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // GetNext returns the current entry and moves pos on; pos is null after the last.
        auto* object = static_cast<CBaseObject*>(list.GetNext(pos));
        if (object->m_type != hmi::kWindowAttribute) out.push_back(object);
    }
    return out;
}

}  // namespace e2e
