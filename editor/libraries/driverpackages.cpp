// Driver packages: each Drivers\*.pds adds the PLC type block of its text part
// to the library, and the package's base name is remembered for the slot the
// block landed in, so the compiler and the simulation start find the package
// of a project's PLC type again.
#include <cstdint>
#include <fstream>
#include <string>

#include "editor/libraries/plctypelib.h"
#include "formats/driverpackage.h"
#include "platform/base/paths.h"

namespace {

// The text part of a package: empty when the file cannot be read, is shorter
// than its header, or names parts that run past its end.
struct PackageText {
    bool ok = false;
    hmi::pds::Header header;
    std::string text;
};

PackageText ReadPackageText(const std::string& path) {
    PackageText result;
    std::ifstream in(hmi::ResolvePath(path), std::ios::binary | std::ios::ate);
    if (!in) return result;
    const uint64_t length = uint64_t(in.tellg());
    if (length < hmi::pds::kHeaderSize) return result;
    BYTE head[hmi::pds::kHeaderSize];
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return result;
    result.header = hmi::pds::ReadHeader(head);
    if (!result.header.FitsIn(length)) return result;
    result.text.resize(result.header.textSize);
    if (!in.read(result.text.data(), std::streamsize(result.text.size()))) return result;
    result.ok = true;
    return result;
}

}  // namespace

void CPLCTypeLIB::ScanDriverFiles(const CString& folder) {
    m_firstDriverIndex = m_plcCount;
    m_driverFolder = folder;
    m_driverCount = 0;
    for (const std::string& file : hmi::FindFiles(hmi::JoinPath(folder.view(), "*.pds"))) {
        // Only the extension as ".pds" or ".PDS" marks a package.
        size_t dot = file.find(".pds");
        if (dot == std::string::npos) dot = file.find(".PDS");
        if (dot == std::string::npos) continue;
        if (m_driverCount >= kMaxDriverNames) break;
        m_driverNames[m_driverCount++] = CString(file.substr(0, dot));
    }
}

void CPLCTypeLIB::LoadDriverFiles() {
    for (int k = 0; k < m_driverCount; ++k) {
        std::string name = m_driverNames[k].str() + hmi::pds::kExtension;
        PackageText package = ReadPackageText(hmi::JoinPath(m_driverFolder.view(), name));
        // A package that cannot be read adds no type; its name keeps its place.
        if (!package.ok) continue;
        const int before = m_plcCount;
        ParseTypeText(1, CString(), reinterpret_cast<const BYTE*>(package.text.data()), DWORD(package.text.size()),
                      package.header.IsAuxiliary() ? 1 : 0);
        for (int slot = before; slot < m_plcCount; ++slot) m_slotDriver[slot] = SHORT(k);
    }
}

CString CPLCTypeLIB::GetSlotDriverFileName(int p) const {
    if (p < 0 || p >= kMaxPlcTypes || m_slotDriver[p] < 0) return CString();
    return m_driverNames[m_slotDriver[p]];
}

CString CPLCTypeLIB::GetDriverFileName() const { return GetSlotDriverFileName(m_project.plcTypeIndex); }

CString CPLCTypeLIB::GetAuxDriverFileName() const { return GetSlotDriverFileName(m_project.auxTypeIndex); }
