/*
 * Keeps a working list of macro records and turns the downloaded ones into the object file's macro
 * section. The document's objects are copied into plain sources and from there into records;
 * ApplyToDocument goes the other way and writes the list back as new objects. WriteMacroSection
 * uses the same list, so it discards whatever records were there, compiles the downloaded macros
 * through CompileRecord and leaves the list empty. SetPlcLookup has to come before that if macros
 * call the PLC.
 */
#include "editor/compiler/macromanager.h"

#include <algorithm>

#include "editor/compiler/macrocompiler.h"
#include "editor/compiler/macroobject.h"
#include "platform/base/bytes.h"
#include "platform/base/cfile.h"
#include "platform/base/nocase.h"

using namespace hmi::macro;

// An id of -1 marks a failure slot as unused.
CMacroManager::CMacroManager() { m_failedIds.fill(-1); }
CMacroManager::~CMacroManager() = default;

// Only the pointer to the lookup is kept, so it has to live as long as macros are compiled; the
// settings are copied.
void CMacroManager::SetPlcLookup(const MacroPlcLookup* lookup, const MacroPlcSettings& settings) {
    m_plc = lookup;
    m_plcSettings = settings;
}

std::vector<MacroSource> CMacroManager::CopyDocumentMacros(const CObList& macroList) {
    std::vector<MacroSource> out;
    for (POSITION pos = macroList.GetHeadPosition(); pos;) {
        const CObject* object = macroList.GetNext(pos);
        if (!object || !object->IsKindOf(RUNTIME_CLASS(CMacroObject))) continue;
        const auto* macro = static_cast<const CMacroObject*>(object);
        // Only a stored flag of exactly 1 counts as downloaded; other values become 0.
        out.push_back(MacroSource{macro->m_id, BYTE(macro->m_downloaded == 1 ? 1 : 0), macro->m_name, macro->m_source});
    }
    return out;
}

void CMacroManager::CreateRecords(const std::vector<MacroSource>& macros) {
    for (const MacroSource& m : macros) {
        auto record = std::make_unique<MacroRecord>();
        record->m_name = m.name;
        record->m_id = m.id;
        record->m_source = m.source;
        record->m_downloaded = m.downloaded;
        m_records.push_back(std::move(record));
    }
}

// The list owns its objects: the old ones are deleted before new ones are added, so pointers to
// them must not be kept across this call.
void CMacroManager::ApplyToDocument(CObList& macroList) const {
    while (!macroList.IsEmpty()) delete macroList.RemoveHead();
    for (const auto& record : m_records) {
        auto* macro = new CMacroObject;
        macro->m_downloaded = record->m_downloaded;
        macro->m_id = WORD(record->m_id);
        macro->m_name = record->m_name;
        macro->m_source = record->m_source;
        macroList.AddTail(macro);
    }
}

MacroRecord* CMacroManager::FindByName(const CString& name) const {
    for (const auto& record : m_records)
        if (hmi::EqualNoCase(record->m_name.view(), name.view())) return record.get();
    return nullptr;
}

bool CMacroManager::AddRecord(std::unique_ptr<MacroRecord> record) {
    if (!record) return false;
    for (const auto& r : m_records)
        if (r.get() == record.get()) return false;
    m_records.push_back(std::move(record));
    return true;
}

void CMacroManager::DeleteByName(const CString& name) {
    std::erase_if(m_records, [&](const auto& r) { return hmi::EqualNoCase(r->m_name.view(), name.view()); });
}

bool CMacroManager::CompileRecord(MacroRecord& record) const {
    record.FreeBuffers();
    CMacroCompiler compiler;
    compiler.SetPlcLookup(m_plc, m_plcSettings);
    compiler.SetSource(record.m_source);
    compiler.SetMacroName(record.m_name);
    compiler.Compile();
    // On errors the record keeps the empty buffers left by FreeBuffers, and no linking is
    // attempted.
    if (!compiler.HasNoErrors()) return false;
    const std::vector<MacroInstruction> code = compiler.Link();
    record.m_code.resize(code.size() * kInstructionSize);
    for (size_t i = 0; i < code.size(); ++i) EncodeInstruction(code[i], record.m_code.data() + i * kInstructionSize);
    record.m_instrCount = int(code.size());
    record.m_entry = compiler.GetEntryIndex();
    compiler.CopyResults(record);
    return true;
}

int CMacroManager::WriteMacroSection(const CObList& macroList, CFile& out) {
    FreeRecords();
    CreateRecords(CopyDocumentMacros(macroList));
    m_failedIds.fill(-1);
    int failures = 0;
    // The section head holds the count of compiled macros, so compiling is finished before the
    // first byte is written. The pointers stay valid because m_records does not change until
    // FreeRecords.
    std::vector<const MacroRecord*> compiled;
    bool anyDownloaded = false;
    for (const auto& record : m_records) {
        if (!record->m_downloaded) continue;
        anyDownloaded = true;
        // The head counts entries in 16 bits; a macro beyond that is a failure.
        if (compiled.size() < 0xFFFF && CompileRecord(*record)) {
            compiled.push_back(record.get());
        } else if (failures < kFailureSlots) {
            // Failures are listed from slot 0 up. m_failedNames is not cleared between runs, so a
            // name counts only where the id beside it is not -1.
            m_failedIds[size_t(failures)] = record->m_id;
            m_failedNames[size_t(failures)] = record->m_name;
            ++failures;
        }
    }
    // When downloaded macros exist but none of them compiled, the head is still written, with
    // count 0.
    if (anyDownloaded) {
        BYTE head[4];
        hmi::PutLE16(head, kSectionTag);
        hmi::PutLE16(head + 2, WORD(compiled.size()));
        out.Write(head, sizeof head);
        for (const MacroRecord* record : compiled) {
            BYTE header[16];
            hmi::PutLE16(header, WORD(record->m_id));
            hmi::PutLE16(header + 2, WORD(record->m_globalSize));
            hmi::PutLE16(header + 4, kHeaderConstant);
            hmi::PutLE16(header + 6, WORD(record->m_constLength));
            hmi::PutLE32(header + 8, DWORD(record->m_instrCount));
            hmi::PutLE32(header + 12, DWORD(record->m_entry));
            out.Write(header, sizeof header);
            if (!record->m_constPool.empty()) out.Write(record->m_constPool.data(), UINT(record->m_constPool.size()));
            if (!record->m_code.empty()) out.Write(record->m_code.data(), UINT(record->m_code.size()));
        }
    }
    const int stored = int(compiled.size());
    FreeRecords();
    return stored;
}
