// Command-line texts and line-setting texts come from other programs and
// settings files: split, rebuild and parse them without crashing, and check
// that a text handed to a child is given back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sys/commandline.h"
#include "platform/sys/serialtypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));  // what a C string can carry
  std::vector<std::string> argv{"/bin/program"};
  for (std::string& word : hmi::sys::SplitCommandLine(text)) argv.push_back(word);
  if (hmi::sys::CommandLineFor(argv, text.c_str()) != text) std::abort();
  // The same text read with its first word as the program: what follows that
  // word is the end of the text and holds the other words.
  if (argv.size() > 1) {
    std::vector<std::string> program(argv.begin() + 1, argv.end());
    program.front() = "/bin/program";
    const std::string arguments = hmi::sys::CommandLineArguments(program, text.c_str());
    if (arguments.size() > text.size() || text.compare(text.size() - arguments.size(), arguments.size(), arguments) != 0)
      std::abort();
    if (hmi::sys::SplitCommandLine(arguments) != std::vector<std::string>(program.begin() + 1, program.end()))
      std::abort();
  }
  if (hmi::sys::CommandLineArguments(argv, text.c_str()) != text) std::abort();
  DCB dcb;
  BuildCommDCB(text.c_str(), &dcb);
  return 0;
}
