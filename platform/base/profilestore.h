// The profile behind an application's GetProfile*/WriteProfile* calls; the
// application object owns one and forwards its members to it.
//
// Until SetRegistryKey is called the profile is the private profile file
// "<application>.ini" in the Windows directory, as for a program that sets no
// registry key. After it, the profile is the registry-style file
// <$HMI_REGISTRY>/<company>/<application>.reg (a RegistryFile), where values
// keep their type: a number read as a string, or the other way round, gives the
// default. Binary values are hexadecimal text in either form. Every write
// replaces the file atomically.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/registryfile.h"
#include "platform/base/types.h"

class CProfileStore {
 public:
  explicit CProfileStore(std::string_view application);

  void SetRegistryKey(std::string_view company);
  bool UsesRegistry() const { return !company_.empty(); }
  // The file-system path of the profile file.
  std::string FilePath() const;

  UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) const;
  CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr) const;
  // False (and data emptied) when the value is missing or not binary.
  bool GetProfileBinary(LPCSTR section, LPCSTR entry, std::vector<BYTE>& data) const;

  bool WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
  // A NULL value deletes the entry, a NULL entry the whole section.
  bool WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
  bool WriteProfileBinary(LPCSTR section, LPCSTR entry, const BYTE* data, UINT size);

 private:
  std::string IniName() const;
  // Read, change and atomically replace the registry-style file.
  bool Change(const std::function<void(hmi::RegistryFile&)>& change);

  std::string application_;
  std::string company_;
  std::mutex writeLock_;
};
