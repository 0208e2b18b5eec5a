/*
 * Keeps an application's named settings in one of two forms, an ini file or a RegistryFile text,
 * and picks the form on each call by whether a company name is set. Nothing is cached: a
 * registry-form read loads and parses the whole file again, and a registry-form write hands its
 * edit to Change, which loads, edits and replaces the file. The lock serialises only these writes;
 * reads take none and rely on the replacement being atomic. File names in both forms go through
 * FileSafeName.
 */
#include "platform/base/profilestore.h"

#include <optional>
#include <string>

#include "platform/base/locations.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/base/registryfile.h"
#include "platform/base/wholefile.h"

namespace {

constexpr size_t kMaxStoreBytes = 16 * 1024 * 1024;
// The buffer the ini form reads strings into.
constexpr DWORD kIniStringLimit = 4096;

// A company or application name as one file name: no separators, no hidden or
// relative names, ASCII only, so any name maps to one file and back.
std::string FileSafeName(std::string_view name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(name[i]);
    // A space is plain only inside the name, and a dot only after the first byte. '%' is escaped
    // too, so an escape cannot be mistaken for plain text: ".a/b" becomes "%2Ea%2Fb".
    const bool plain = (b > 0x20 && b < 0x7F && b != '/' && b != '\\' && b != '%' && !(i == 0 && b == '.')) ||
                       (b == ' ' && i > 0 && i + 1 < name.size());
    if (plain) {
      out += char(b);
    } else {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  // A lone "%" stands for the empty name; no other name gives it, since an escape has two digits
  // after its '%'.
  return out.empty() ? "%" : out;
}

// Parses whatever bytes came back without looking at the read status; Change reads the file itself
// because it has to stop on a failure.
hmi::RegistryFile LoadRegistry(const std::string& path) {
  return hmi::RegistryFile(hmi::ReadWholeFile(path, kMaxStoreBytes).bytes);
}

}  // namespace

CProfileStore::CProfileStore(std::string_view application) : application_(application) {}

void CProfileStore::SetRegistryKey(std::string_view company) { company_ = company; }

std::string CProfileStore::IniName() const { return FileSafeName(application_) + ".ini"; }

std::string CProfileStore::FilePath() const {
  if (!UsesRegistry()) return hmi::PrivateProfilePath(IniName());
  return hmi::RegistryDirectory() + "/" + FileSafeName(company_) + "/" + FileSafeName(application_) + ".reg";
}

UINT CProfileStore::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) const {
  if (!UsesRegistry()) return GetPrivateProfileInt(section, entry, defaultValue, IniName().c_str());
  if (!section || !entry) return UINT(defaultValue);
  const hmi::RegistryFile file = LoadRegistry(FilePath());
  const hmi::RegistryFile::Value* value = file.Find(section, entry);
  // A negative default comes back in unsigned form, -1 as 4294967295.
  return value && value->type == hmi::RegistryFile::Type::kNumber ? value->number : UINT(defaultValue);
}

CString CProfileStore::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) const {
  if (!UsesRegistry()) {
    std::string buffer(kIniStringLimit, '\0');
    const DWORD n = GetPrivateProfileString(section, entry, defaultValue ? defaultValue : "", buffer.data(),
                                            kIniStringLimit, IniName().c_str());
    buffer.resize(n);
    return CString(std::move(buffer));
  }
  if (section && entry) {
    const hmi::RegistryFile file = LoadRegistry(FilePath());
    const hmi::RegistryFile::Value* value = file.Find(section, entry);
    if (value && value->type == hmi::RegistryFile::Type::kString) return CString(value->bytes);
  }
  return CString(defaultValue);
}

bool CProfileStore::GetProfileBinary(LPCSTR section, LPCSTR entry, std::vector<BYTE>& data) const {
  data.clear();
  if (!section || !entry) return false;
  if (!UsesRegistry()) {
    std::optional<std::string> bytes = hmi::HexDecode(GetProfileString(section, entry).view());
    // A missing entry reads as empty text, which decodes to no bytes, so in this form an empty
    // binary value counts as missing; the registry form returns true for one.
    if (!bytes || bytes->empty()) return false;
    data.assign(bytes->begin(), bytes->end());
    return true;
  }
  const hmi::RegistryFile file = LoadRegistry(FilePath());
  const hmi::RegistryFile::Value* value = file.Find(section, entry);
  if (!value || value->type != hmi::RegistryFile::Type::kBinary) return false;
  data.assign(value->bytes.begin(), value->bytes.end());
  return true;
}

bool CProfileStore::Change(const std::function<void(hmi::RegistryFile&)>& change) {
  // Held from the read to the replacement, so two threads writing through this store cannot start
  // from the same old text and lose one change.
  std::lock_guard<std::mutex> lock(writeLock_);
  const std::string path = FilePath();
  hmi::FileBytes old = hmi::ReadWholeFile(path, kMaxStoreBytes);
  if (old.status == hmi::FileBytes::kFailed) return false;  // never replace what could not be read
  hmi::RegistryFile file(old.bytes);
  change(file);
  const std::string text = file.Text();
  // Text leaves out comment lines, so a file that has them is rewritten even when the edit did
  // nothing.
  if (text == old.bytes) return true;  // nothing changed, or nothing to delete
  return hmi::MakeDirectories(hmi::PathDirectory(path)) && hmi::WriteWholeFileAtomic(path, text);
}

bool CProfileStore::WriteProfileInt(LPCSTR section, LPCSTR entry, int value) {
  if (!UsesRegistry()) return WriteProfileString(section, entry, std::to_string(value).c_str());
  if (!section || !entry) return false;
  return Change([&](hmi::RegistryFile& file) {
    // A negative value is stored as its 32-bit pattern, -1 as dword:ffffffff.
    file.Set(section, entry, {hmi::RegistryFile::Type::kNumber, DWORD(value), {}});
  });
}

bool CProfileStore::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) {
  if (!UsesRegistry()) return WritePrivateProfileString(section, entry, value, IniName().c_str()) != FALSE;
  if (!section) return false;
  return Change([&](hmi::RegistryFile& file) {
    if (!entry)
      file.DeleteSection(section);
    else if (!value)
      file.Delete(section, entry);
    else
      file.Set(section, entry, {hmi::RegistryFile::Type::kString, 0, value});
  });
}

bool CProfileStore::WriteProfileBinary(LPCSTR section, LPCSTR entry, const BYTE* data, UINT size) {
  if (!section || !entry || (!data && size > 0)) return false;
  std::string bytes = size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
  if (!UsesRegistry()) return WriteProfileString(section, entry, hmi::HexEncode(bytes).c_str());
  return Change([&](hmi::RegistryFile& file) {
    // The captured bytes may be moved from because Change runs the edit at most once, before it
    // returns.
    file.Set(section, entry, {hmi::RegistryFile::Type::kBinary, 0, std::move(bytes)});
  });
}
