#include "editor/compiler/projectdecompiler.h"

#include <cstring>
#include <string>

#include "editor/compiler/filecursor.h"
#include "editor/compiler/macroobject.h"
#include "editor/compiler/objectfiletables.h"
#include "editor/compiler/systemparameterreader.h"
#include "editor/document/kddoc.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

namespace of = hmi::objfile;
namespace sp = hmi::sysparam;
namespace dc = hmi::decompiler;

namespace {

constexpr int kDocumentWindows = CKDDoc::kWindows;
constexpr size_t kMaxItems = 10000;
// System-parameter byte whose value 10 marks texts compiled in the single-byte mode.
constexpr DWORD kSingleByteMarker = 86;
constexpr BYTE kSingleByteValue = 10;

// Versions 30 and above, and the current 10, carry the "WINDOW" head at 512.
bool CurrentLayout(int version) { return version >= 30 || version == 10; }

CString WindowName(int w, const CString& stored) {
    if (!stored.IsEmpty()) return stored;
    if (w == 2) return "Task Bar";
    if (w == 4) return "Fast Selection";
    if (w == 6) return "Common Window";
    return CString(("Window_" + std::to_string(w - 9)).c_str());
}

}  // namespace

CProjectDecompiler::CProjectDecompiler(const CPLCTypeLIB* types, WORD characterMode)
    : m_doc(std::make_unique<CKDDoc>()), m_types(types), m_characterMode(characterMode) {}

CProjectDecompiler::~CProjectDecompiler() = default;

bool CProjectDecompiler::Decompile(const std::vector<BYTE>& file) {
    m_fileBytes = file;
    Reset();
    ReadTables();
    IndexItems();
    ReadParameters();
    if (m_success && ReadWindowStreamHead())
        for (WORD w = 0; w < m_windowCount && m_success; ++w) RebuildWindow();
    return m_success != 0;
}

void CProjectDecompiler::Reset() {
    m_libraries = dc::LibraryMaps();
    m_characters = dc::CharacterTable();
    m_labelCounter = 0;
    m_windowAt = 0;
    m_items.reset();
    m_records.reset();
}

void CProjectDecompiler::ReadTables() {
    m_success = 1;
    dc::ObjectFileTables tables;
    if (!dc::ReadObjectFileTables(m_fileBytes, tables)) {
        m_success = 0;
        return;
    }
    m_imageStart = tables.imageStart;
    m_windowNames = tables.windowNames;
    for (const MacroSource& source : tables.macros) {
        auto* macro = new CMacroObject;
        macro->m_id = source.id;
        macro->m_downloaded = source.downloaded;
        macro->m_name = source.name;
        macro->m_source = source.source;
        m_doc->m_macroList.AddTail(macro);
    }
    m_lines.Add("");
    m_lines.Add("Libraries including :");
    for (CObList& objects : m_doc->m_windowObjects)
        while (!objects.IsEmpty()) delete objects.RemoveHead();
}

void CProjectDecompiler::IndexItems() {
    if (!m_success) return;
    m_itemPositions = dc::IndexItems(m_fileBytes, m_imageStart, kMaxItems);
}

void CProjectDecompiler::ReadParameters() {
    if (!m_success) return;
    dc::FileCursor at(m_fileBytes, m_imageStart);
    const BYTE* block = at.Take(sp::kBlockSize);
    if (!block) {
        m_success = 0;
        return;
    }
    dc::ReadSystemParameters(block, *m_doc);
    m_version = int(m_doc->m_formatVersion);
    m_singleByteText = block[kSingleByteMarker] == kSingleByteValue;
    // The character table lies in the resource part, after the glyph and library sections.
    m_characters = dc::ReadCharacterTable(m_fileBytes, of::kPlainHeadSize);
    m_addresses.types = m_types;
    m_addresses.plcTypeId = m_doc->m_plcTypeId;
    m_addresses.auxTypeId = WORD(m_doc->m_auxTypeIndex);
    m_addresses.addressMode = m_doc->m_addressMode;
    m_items = std::make_unique<dc::CItemReader>(m_fileBytes, m_itemPositions, m_characters, m_doc->m_labelList,
                                                m_singleByteText, m_characterMode != 4);
    m_items->m_labelCounter = m_labelCounter;
    m_records = std::make_unique<dc::CRecordReader>(m_addresses, *m_items, m_libraries, m_version);
}

bool CProjectDecompiler::ReadWindowStreamHead() {
    size_t at = m_imageStart;
    if (CurrentLayout(m_version)) {
        at += sp::kBlockSize;
        dc::FileCursor head(m_fileBytes, at);
        if (!head.Marker(of::kWindowMarker, of::kMarkerSize)) {
            m_success = 0;
            return false;
        }
        head.U32();
        m_windowCount = head.U16();
        m_windowAt = head.At();
        return head.Ok() || (m_success = 0, false);
    }
    for (; at + of::kMarkerSize + 2 <= m_fileBytes.size(); at += 4) {
        if (std::memcmp(&m_fileBytes[at], of::kWindowMarker, of::kMarkerSize) == 0) {
            dc::FileCursor head(m_fileBytes, at + of::kMarkerSize);
            m_windowCount = head.U16();
            m_windowAt = head.At();
            return true;
        }
    }
    m_success = 0;
    return false;
}

bool CProjectDecompiler::RebuildWindow() {
    if (!m_records) return false;
    dc::FileCursor at(m_fileBytes, m_windowAt);
    if (at.U16() != of::kTagWindow || !at.Ok()) return false;
    const WORD w = at.U16();
    const WORD width = at.U16();
    const WORD height = at.U16();
    const WORD count = at.U16();
    const bool known = w < kDocumentWindows;
    if (count != 0 && known) {
        m_doc->SetWindowExists(w, 1);
        m_doc->SetWindowName(w, WindowName(w, m_windowNames[w]));
        m_doc->SetWindowSize(w, width, height);
    }
    if (m_version >= 29 || m_version == 10) {
        for (int k = 0; k < CKDDoc::kUnderlayWindows; ++k) {
            const WORD under = at.U16();
            if (known) m_doc->SetUnderlayWindow(w, k, under);
        }
        at.Take(4);
    }
    for (WORD r = 0; r < count; ++r) {
        const WORD tag = at.U16();
        std::unique_ptr<CBaseObject> object;
        const dc::CRecordReader::Result result = m_records->Read(tag, at, object);
        if (result == dc::CRecordReader::kUnknownTag || result == dc::CRecordReader::kDamaged || !at.Ok()) {
            const char text[3] = {char(tag & 0xFF), char(tag >> 8), 0};
            m_messages.Add(result == dc::CRecordReader::kUnknownTag ? CString("Undefined object : ") + text
                                                                    : CString("Damaged object : ") + text);
            m_success = 0;
            m_windowAt = at.At();
            return false;
        }
        if (!object || !known) continue;
        if (object->m_type >= hmi::kFirstPartType) {
            m_doc->m_currentWindow = w;
            m_doc->AssignObjectId(object.get(), w);
        }
        m_doc->m_windowObjects[w].AddTail(object.release());
    }
    m_windowAt = at.At();
    m_lines.Add(CString(("Window_" + std::to_string(w) + "  finished").c_str()));
    return true;
}
