// A later start's command line, as the running editor is handed it: the
// path it names is taken out, made absolute, taken out again unchanged, and
// checked before any project would be closed. A relative path is taken
// from a folder of this run's own; the checks only ask the file system
// about a path and open a regular file for reading.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/frame/handedproject.h"
#include "fuzz/fuzzfolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = fuzzfolder::Make("handedproject");
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));  // what a command line can carry
  const CString cmdLine(text.c_str());
  const CString path = hmi::ProjectPathOf(cmdLine);
  const CString handed = hmi::HandedProjectText(cmdLine, folder);
  if (path.IsEmpty() != handed.IsEmpty()) std::abort();
  if (handed.IsEmpty()) return 0;
  // What was handed over names the same file, from wherever it was started.
  const CString taken = hmi::ProjectPathOf(handed);
  if (taken.IsEmpty() || taken.Right(path.GetLength()) != path) std::abort();
  const CString why = hmi::WhyNotAProjectFile(taken);
  if (!why.IsEmpty() && why.Find("Cannot open ") != 0) std::abort();
  return 0;
}
