// Command lines. The system's programs read their command line as one text
// (switches are found by searching it, blanks count), so a program started
// through StartProcess gets the exact text in $HMI_CMDLINE beside its argument
// vector, and GetCommandLine gives it back. Started any other way (from a
// shell), the text is rebuilt from the arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

// The process's command line text; stable for the life of the process.
LPCSTR GetCommandLine();

namespace hmi::sys {

inline constexpr const char* kCommandLineVariable = "HMI_CMDLINE";

// The words of a command line text: runs of blanks and tabs separate them; a
// part in double quotes keeps its blanks and loses the quotes. Backslashes are
// ordinary characters (they separate folders).
std::vector<std::string> SplitCommandLine(std::string_view text);

// The command line text for a process with these arguments (argv[0] first):
// the given text when its words are the arguments after argv[0] (with or
// without the program word first), else the arguments joined by blanks as
// they are, without quotes, so that a switch after a blank is found whether
// or not the shell quoted the argument that holds it.
std::string CommandLineFor(const std::vector<std::string>& argv, const char* givenText);
// The same text after the program word and the blanks that follow it (all
// of it when the given text has no program word): what an application
// object keeps as its command line, so every program reads one line.
std::string CommandLineArguments(const std::vector<std::string>& argv, const char* givenText);

// A switch's value as the suite's programs read their lines: from `start` up
// to the next blank followed by '-' (where the next switch begins) or the end
// of the text. A '-' inside a word ("plant-2") stays part of the value.
std::string_view SwitchValue(std::string_view text, std::size_t start);
// The same without the blanks and tabs at its end (the launcher's and the
// emulator's paths: "-fPlant.qob  -zPlant.pds" gives "Plant.qob").
std::string_view TrimmedSwitchValue(std::string_view text, std::size_t start);

}  // namespace hmi::sys
