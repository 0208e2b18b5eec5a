/*
 * Works out the settings folders from environment variables, read anew on each call, and creates
 * folders on request. A variable that is set but empty counts as unset, and a computed path is not
 * checked for existence.
 */
#include "platform/base/locations.h"

#include <cstdlib>
#include <filesystem>

namespace hmi {

namespace {

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return (value && *value) ? std::string(value) : std::string();
}

std::string ConfigHome() {
  std::string base = FromEnvironment("XDG_CONFIG_HOME");
  if (base.empty()) {
    const std::string home = FromEnvironment("HOME");
    base = (home.empty() ? std::string("/tmp") : home) + "/.config";
  }
  return base + "/arvelon";
}

}  // namespace

std::string WindowsDirectory() {
  std::string dir = FromEnvironment("HMI_WINDIR");
  return dir.empty() ? ConfigHome() : dir;
}

std::string RegistryDirectory() {
  std::string dir = FromEnvironment("HMI_REGISTRY");
  return dir.empty() ? ConfigHome() + "/registry" : dir;
}

bool MakeDirectories(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  // The directory test alone decides the result, so a folder that was already there also gives
  // true.
  return std::filesystem::is_directory(path, error);
}

}  // namespace hmi
