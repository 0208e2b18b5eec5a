// The project's macros as a working list of records, and the object file's
// macro section "ME" compiled from them.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "editor/compiler/macroplclookup.h"
#include "editor/compiler/macrorecord.h"
#include "platform/base/clist.h"
#include "platform/base/cstring.h"

class CFile;

// One macro as copied out of the document's list.
struct MacroSource {
    WORD id = 0;
    BYTE downloaded = 0;
    CString name;
    CString source;
};

class CMacroManager {
public:
    static constexpr int kFailureSlots = 1000;
    static constexpr WORD kSectionTag = 0x454D;  // "ME"
    static constexpr WORD kHeaderConstant = 0x0800;

    CMacroManager();
    virtual ~CMacroManager();
    CMacroManager(const CMacroManager&) = delete;
    CMacroManager& operator=(const CMacroManager&) = delete;

    void SetPlcLookup(const MacroPlcLookup* lookup, const MacroPlcSettings& settings);

    // The document's macro list (of CMacroObject) in list order.
    static std::vector<MacroSource> CopyDocumentMacros(const CObList& macroList);
    void CreateRecords(const std::vector<MacroSource>& macros);
    // Replaces the list's elements by objects made from the records; the
    // caller marks its document modified.
    void ApplyToDocument(CObList& macroList) const;
    MacroRecord* FindByName(const CString& name) const;
    bool AddRecord(std::unique_ptr<MacroRecord> record);
    void DeleteByName(const CString& name);
    void FreeRecords() { m_records.clear(); }
    int GetRecordCount() const { return int(m_records.size()); }
    MacroRecord* GetRecord(int i) const { return m_records[size_t(i)].get(); }

    // Compiles every downloaded macro of the list and writes the "ME" section:
    // nothing when none is downloaded, else the head and one entry per macro
    // that compiled; the head counts the entries written. Returns that count.
    int WriteMacroSection(const CObList& macroList, CFile& out);

    std::array<int, kFailureSlots> m_failedIds;
    std::array<CString, kFailureSlots> m_failedNames;

private:
    bool CompileRecord(MacroRecord& record) const;

    std::vector<std::unique_ptr<MacroRecord>> m_records;
    const MacroPlcLookup* m_plc = nullptr;
    MacroPlcSettings m_plcSettings;
};
