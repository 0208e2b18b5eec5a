// The decompiler's run over a plain object file into a new project document:
// the window-name and macro tables, the item index, the character table, the
// object file's format version, PLC type ids and text mode from the system
// parameters, then window by window the compiled records back into objects.
// The file is outside input: every read is bounded by it, and a damaged
// record ends its window's reading with the run marked failed.
#pragma once

#include <memory>
#include <vector>

#include "editor/compiler/addresstexts.h"
#include "editor/compiler/itemreader.h"
#include "editor/compiler/recordreader.h"
#include "platform/base/carray.h"
#include "platform/base/cobject.h"
#include "platform/base/cstring.h"

#include <array>

class CKDDoc;
class CPLCTypeLIB;

class CProjectDecompiler : public CObject {
public:
    // `types` turns compiled addresses back into texts; `characterMode` is
    // the editor's (4: bytes above 126 stand for themselves).
    CProjectDecompiler(const CPLCTypeLIB* types, WORD characterMode);
    ~CProjectDecompiler() override;
    CProjectDecompiler(const CProjectDecompiler&) = delete;
    CProjectDecompiler& operator=(const CProjectDecompiler&) = delete;

    // The rebuild document.
    CKDDoc& GetDocument() { return *m_doc; }

    // The whole run: every step in order. True when nothing failed.
    bool Decompile(const std::vector<BYTE>& file);

    // The steps, in this order; each reads `m_file`.
    void Reset();
    void ReadTables();
    void IndexItems();
    void ReadParameters();
    bool ReadWindowStreamHead();
    bool RebuildWindow();

    int m_success = 0;
    WORD m_windowCount = 0;
    // The lines the Decompiling dialog lists, and the message boxes' texts.
    CStringArray m_lines;
    CStringArray m_messages;

private:
    std::vector<BYTE> m_fileBytes;
    std::unique_ptr<CKDDoc> m_doc;
    const CPLCTypeLIB* m_types;
    WORD m_characterMode;
    DWORD m_imageStart = 0;
    int m_version = 10;
    bool m_singleByteText = false;
    size_t m_windowAt = 0;
    std::array<CString, 2000> m_windowNames;
    std::vector<DWORD> m_itemPositions;
    hmi::decompiler::CharacterTable m_characters;
    hmi::decompiler::AddressTextContext m_addresses;
    hmi::decompiler::LibraryMaps m_libraries;
    std::unique_ptr<hmi::decompiler::CItemReader> m_items;
    std::unique_ptr<hmi::decompiler::CRecordReader> m_records;
    int m_labelCounter = 0;
};
