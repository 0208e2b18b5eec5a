// Command-line texts and line-setting texts come from other programs and
// settings files: split, rebuild and parse them without crashing, and check
// that a text handed to a child is given back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sys/commandline.h"
#include "platform/sys/serialtypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));  // what a C string can carry
  std::vector<std::string> argv{"/bin/program"};
  for (std::string& word : hmi::sys::SplitCommandLine(text)) argv.push_back(word);
  if (hmi::sys::CommandLineFor(argv, text.c_str()) != text) std::abort();
  DCB dcb;
  BuildCommDCB(text.c_str(), &dcb);
  return 0;
}
