// The catalogue of PLC types and their address types (devices): filled once at
// start-up from the PLC type file and the text part of every driver package,
// then read by the whole editor. Besides the lookups it validates PLC address
// texts into the 32-bit address values the object file carries and turns such
// values back into texts.
#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "editor/model/objectservices.h"
#include "formats/plctypefile.h"
#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

// The open project's values the address operations and the package name
// lookups read. The document reports them when it opens a project and again
// whenever its system parameters change them.
struct PlcProjectSettings {
    WORD addressMode = 0;     // 0 standard, 1 extended (addresses may carry "n#")
    WORD plcStation = 0;      // station of an extended address without "n#"
    WORD compilerLevel = 0;   // 0 or 1
    SHORT plcTypeIndex = 0;   // slot of the project's PLC type
    SHORT auxTypeIndex = -1;  // slot of the auxiliary device type, -1 none
};

// Screen objects reach the address texts through CAddressCodec, because the
// model cannot depend on this library.
class CPLCTypeLIB : public CObject, public CAddressCodec {
    DECLARE_SERIAL(CPLCTypeLIB)

public:
    static constexpr int kMaxPlcTypes = hmi::plctype::kMaxPlcTypes;
    static constexpr int kMaxRows = hmi::plctype::kMaxRows;
    static constexpr int kMaxDriverNames = 200;
    static constexpr int kFieldMax = 98;      // characters a field keeps
    static constexpr WORD kNoPlcId = 0xFFFF;  // id of "no such slot"; never found

    // Message codes of the address operations.
    static constexpr int kNoSuchDevice = -32;
    static constexpr int kOutOfRange = -33;
    static constexpr int kTypeMismatch = -36;
    static constexpr int kBadStation = -37;

    using ErrorReporter = std::function<void(const CString& text, const CString& title)>;

    CPLCTypeLIB();

    // Shows a start-up error (the missing PLC type file); without a reporter
    // it goes through hmi::ReportMessage (code -2).
    void SetErrorReporter(ErrorReporter reporter) { m_reportError = std::move(reporter); }
    void SetActiveProject(const PlcProjectSettings& settings) { m_project = settings; }
    const PlcProjectSettings& GetActiveProject() const { return m_project; }

    // Source 0 reads the PLC type file at `path`; source 1 reads `size` bytes
    // of package text at `block`, whose types get the auxiliary flag
    // `driverFlag`. Blocks are appended from slot m_plcCount on.
    void ParseTypeText(int source, const CString& path, const BYTE* block, DWORD size, DWORD driverFlag);

    // Driver packages: list Drivers\*.pds, then read each one's text part.
    void ScanDriverFiles(const CString& folder);
    void LoadDriverFiles();
    // Base names of the packages of the open project's PLC type and auxiliary
    // device type; "" when the slot came from no package.
    CString GetDriverFileName() const;
    CString GetAuxDriverFileName() const;
    CString GetSlotDriverFileName(int p) const;

    // Lookups by slot p, row d and device code.
    CString GetPLCName(WORD p) const;
    WORD GetPLCId(WORD p) const;
    int FindPLCIndexById(WORD id, int auxOnly) const;
    CString GetDeviceName(WORD p, WORD d) const;
    BYTE GetDeviceKind(WORD p, WORD d) const;
    BYTE FindDeviceIndex(WORD p, WORD code) const;
    BYTE GetDeviceCodeByKindIndex(WORD p, WORD n, BYTE kind) const;
    BYTE GetKindIndexOfDevice(WORD p, WORD code, BYTE kind) const;
    int FindDeviceCodeByName(WORD p, const CString& name) const;
    BYTE GetDeviceDataType(WORD p, const CString& name) const;
    BYTE GetDeviceFormat(WORD p, WORD code) const;
    BYTE GetDeviceRadix(WORD p, WORD code) const;
    BYTE GetDeviceRadixChecked(WORD p, WORD code) const;
    LONG GetDeviceOffset(WORD p, WORD code) const;
    LONG GetDeviceWordOffset(WORD p, WORD code) const;

    // Address texts. CheckAddress answers 1 with `value` (and `bit` for bit
    // devices) or a message code; `bit` also carries the caller's bit value in
    // (the double-word check reads it). FormatAddress answers 1 or -32; its
    // last argument is unused.
    int CheckAddress(BYTE strict, BYTE& bit, DWORD& value, const CString& text, WORD p, WORD code,
                     BYTE auxiliary) const override;
    int FormatAddress(BYTE bit, DWORD value, CString& text, WORD p, WORD code, int unused = 0) const override;
    // Extended mode: station from bits 24..31, address from bits 0..23; false
    // (no station shown) in standard mode, where the auxiliary bit is dropped.
    bool SplitStation(DWORD value, DWORD& station, DWORD& address) const;

    // Per slot.
    std::array<WORD, kMaxPlcTypes> m_plcIds{};
    std::array<BYTE, kMaxPlcTypes> m_auxFlags{};
    std::array<CString, kMaxPlcTypes> m_plcNames;
    std::array<CString, kMaxPlcTypes> m_driverBinaries;

    // Per slot and row.
    template <class T>
    using RowTable = std::vector<std::array<T, kMaxRows>>;
    RowTable<CString> m_deviceNames;
    RowTable<WORD> m_deviceCodes;
    RowTable<BYTE> m_deviceKinds;
    RowTable<BYTE> m_deviceRadix;
    RowTable<DWORD> m_deviceMax;
    RowTable<DWORD> m_deviceMin;
    RowTable<BYTE> m_deviceFormats;
    RowTable<LONG> m_deviceOffsets;
    RowTable<LONG> m_deviceWordOffsets;

    int m_plcCount = 0;
    int m_firstDriverIndex = 0;
    int m_driverCount = 0;
    std::array<CString, kMaxDriverNames> m_driverNames;

private:
    struct ScanState;
    void ParseText(std::string_view text, BYTE auxFlag);
    void StoreHeaderField(ScanState& s, std::string_view field, BYTE auxFlag);
    void StoreRowField(ScanState& s, std::string_view field);
    void ClearRows(int p);
    void SetBuiltInType();
    void ReportMissingFile(const CString& path) const;

    // A row of slot p holding the code, or -1: the first non-free row with it
    // (`orRow`: else row number `code`). Out-of-range arguments give -1.
    int RowOfCode(WORD p, WORD code, bool orRow = false) const;
    bool IsFilledSlot(int p) const { return p < m_plcCount || !m_plcNames[p].IsEmpty(); }

    PlcProjectSettings m_project;
    ErrorReporter m_reportError;
    CString m_driverFolder;
    // Index into m_driverNames of the package each slot's block came from, -1
    // for the PLC type file.
    std::array<SHORT, kMaxPlcTypes> m_slotDriver{};
};
