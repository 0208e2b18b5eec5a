#include "platform/sys/commandline.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace hmi::sys {

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::string CommandLineFor(const std::vector<std::string>& argv, const char* givenText) {
  if (givenText && !argv.empty()) {
    std::vector<std::string> words = SplitCommandLine(givenText);
    std::vector<std::string> args(argv.begin() + 1, argv.end());
    // A text handed down from a grandparent would not match this process's arguments.
    if (words == args || (words.size() == args.size() + 1 && std::equal(args.begin(), args.end(), words.begin() + 1)))
      return givenText;
  }
  std::string text;
  for (const std::string& arg : argv) {
    if (!text.empty()) text += ' ';
    bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
    text += quote ? '"' + arg + '"' : arg;
  }
  return text;
}

std::string_view SwitchValue(std::string_view text, std::size_t start) {
  if (start >= text.size()) return {};
  const std::size_t end = text.find(" -", start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string_view TrimmedSwitchValue(std::string_view text, std::size_t start) {
  std::string_view value = SwitchValue(text, start);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return value;
}

}  // namespace hmi::sys

LPCSTR GetCommandLine() {
  static const std::string text = [] {
    // The kernel keeps the argument vector; reading it here spares main from passing it on.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> argv;
    size_t start = 0;
    for (size_t end; (end = raw.find('\0', start)) != std::string::npos; start = end + 1)
      argv.push_back(raw.substr(start, end - start));
    return hmi::sys::CommandLineFor(argv, std::getenv(hmi::sys::kCommandLineVariable));
  }();
  return text.c_str();
}
