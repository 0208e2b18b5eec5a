// Long inputs of the kinds that once cost the settings files' readers and the
// macro compiler time growing with the square of their size (a list searched
// whole for every entry, a line's offset counted from the start). Shared by
// the tests that check their cost grows linearly and by the benchmarks.
#pragma once

#include <string>

#include "platform/base/falsewarnings.h"

namespace hmi::test {

// A registry store file of n sections "[Kn]" of one value.
inline std::string RegistrySections(int n) {
  std::string text;
  HMI_LITERAL_JOIN(for (int i = 0; i < n; ++i) text += "[K" + std::to_string(i) + "]\nA=str:x\n";)
  return text;
}

// A registry store file of one section of n values.
inline std::string RegistryKeys(int n) {
  std::string text = "[K]\n";
  HMI_LITERAL_JOIN(for (int i = 0; i < n; ++i) text += "A" + std::to_string(i) + "=str:x\n";)
  return text;
}

// An INI file of one section repeated n times.
inline std::string RepeatedSections(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "[S]\r\nk=v\r\n";
  return text;
}

// An INI file with a key repeated n times in a section followed by one of n
// keys.
inline std::string RepeatedKeys(int n) {
  std::string text = "[S]\r\n";
  for (int i = 0; i < n; ++i) text += "k=v\r\n";
  text += "[T]\r\n";
  HMI_LITERAL_JOIN(for (int i = 0; i < n; ++i) text += "k" + std::to_string(i) + "=v\r\n";)
  return text;
}

// A macro of n procedures (each looked up as it is defined) and its entry.
inline std::string ProcedureMacro(int procedures) {
  std::string source;
  for (int n = 0; n < procedures; ++n) source += "Sub s" + std::to_string(n) + "()\r\nEnd Sub\r\n";
  return source + "Macro_Command main()\r\ns0()\r\nEnd Macro_Command\r\n";
}

// A loop end without its loop on every line: one error a line.
inline std::string ErrorMacro(int lines) {
  std::string source = "Macro_Command main()\r\n";
  for (int n = 0; n < lines; ++n) source += "Wend\r\n";
  return source;
}

}  // namespace hmi::test
