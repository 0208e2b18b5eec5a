#include "platform/sys/commandline.h"

#include <algorithm>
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

namespace {

// Where the arguments start in a text whose first word is the program.
std::size_t AfterProgramWord(std::string_view text) {
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string_view::npos) return text.size();
  for (bool quoted = false; at < text.size() && (quoted || (text[at] != ' ' && text[at] != '\t')); ++at)
    if (text[at] == '"') quoted = !quoted;
  at = text.find_first_not_of(" \t", at);
  return at == std::string_view::npos ? text.size() : at;
}

struct LineAndArguments {
  std::string text;
  std::size_t arguments;  // where the text after the program word starts
};

LineAndArguments LineFor(const std::vector<std::string>& argv, const char* givenText) {
  if (givenText && !argv.empty()) {
    std::vector<std::string> words = SplitCommandLine(givenText);
    std::vector<std::string> args(argv.begin() + 1, argv.end());
    // A text handed down from a grandparent would not match this process's arguments.
    if (words == args) return {givenText, 0};
    if (words.size() == args.size() + 1 && std::equal(args.begin(), args.end(), words.begin() + 1))
      return {givenText, AfterProgramWord(givenText)};
  }
  // The arguments as they are, quotes the shell took away not put back: the
  // programs find a switch after a blank, also inside an argument the shell
  // quoted ("-f/x/my proj/p.qob"), as on a line another program of the
  // suite starts them with.
  LineAndArguments line{{}, 0};
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (i > 0) line.text += ' ';
    if (i == 1) line.arguments = line.text.size();
    line.text += argv[i];
  }
  if (argv.size() < 2) line.arguments = line.text.size();
  return line;
}

}  // namespace

std::string CommandLineFor(const std::vector<std::string>& argv, const char* givenText) {
  return LineFor(argv, givenText).text;
}

std::string CommandLineArguments(const std::vector<std::string>& argv, const char* givenText) {
  LineAndArguments line = LineFor(argv, givenText);
  return line.text.substr(line.arguments);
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
