/*
 * Looks for a module under several file names in one or two folders and returns the first path
 * that is a regular file.
 */
#include "platform/sys/modulefile.h"

#include <sys/stat.h>

#include "platform/base/nocase.h"
#include "platform/base/paths.h"

namespace hmi::sys {

namespace {
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::string FindModuleFile(std::string_view folder, const std::vector<std::string>& fileNames) {
  std::vector<std::string> folders;
  if (!folder.empty())
    folders.emplace_back(folder);
  else
    folders = {ProgramDirectory(), CurrentDirectory()};
  // The folder outranks the name: a later name in the program directory wins over the first name
  // in the current one.
  for (const std::string& dir : folders) {
    for (const std::string& name : fileNames) {
      if (name.empty()) continue;
      std::string path = ResolvePath(JoinPath(dir, name));
      if (IsRegularFile(path)) return path;
    }
  }
  return {};
}

std::string WithoutSuffix(std::string_view name, std::string_view suffix) {
  // A name that is nothing but the suffix stays whole: ".dll" gives ".dll", not an empty name.
  if (name.size() <= suffix.size()) return std::string(name);
  if (!EqualNoCase(name.substr(name.size() - suffix.size()), suffix)) return std::string(name);
  return std::string(name.substr(0, name.size() - suffix.size()));
}

}  // namespace hmi::sys
