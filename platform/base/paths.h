// Paths as the system holds them: the file system's spelling (UTF-8 on this
// system), from where a path is read (command line, file dialog, folder,
// listing) to where it is shown; '\' or '/' between components, names in any
// case ("PLCType.plb" and "PLCTYpe.plb" are one file). Code-page text (a
// library name of a project, a name from the profile) becomes part of a path
// only where it joins one, through PathFromStore. ResolvePath turns a path
// into the one the file system knows; every file opened by name goes through
// it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/codepage.h"

namespace hmi {

bool IsPathSeparator(char c);

// The file system's spelling of `path` ('/' separators). Each component that
// does not exist as written is matched against its folder's entries without
// regard to case (ASCII letters). Components after the first one that matches
// nothing are kept as written, so the result also names a file to be created.
// The bytes are never converted: a path is held as the file system spells it.
std::string ResolvePath(std::string_view path);

// Code-page stores (the profile, a project's library names): what a store
// gets for a name or path as the file system spells it is its text in the
// ANSI code page when the code page holds every letter of it, else the name
// as the file system spells it (never '?', so it still names its file; the
// older tree wrote such names so too).
std::string TextForStore(std::string_view spelled, UINT codePage = CP_ACP);
// The other way, where stored text joins a path: its code-page text in the
// file system's spelling, joined under `folder` (held as the file system
// spells it; empty for a whole stored path). Text a store kept as the file
// system spells it is taken as it stands where only that spelling names a file
// (else a folder): the disk tells, the bytes alone cannot.
std::string PathFromStore(std::string_view stored, std::string_view folder = {}, UINT codePage = CP_ACP);

// A path, or letters as typed, inside a message text. A message text is
// code-page text; PathInText gives the path as the file system spells it
// (UTF-8) marked, to be joined with the text; the text shown to the user
// (ShownText, and hmi::ui::ToQt) then spells the marked part as it stands and
// the rest in the code page. The encoding of neither part is ever guessed.
std::string PathInText(std::string_view path);
// Each line of `lines` (names as the file system spells them, each followed
// by "\n") marked as PathInText marks it, for a message that lists them.
std::string PathsInText(std::string_view lines);
// The text in UTF-8 as the user reads it: code-page text, with each marked
// path as it stands.
std::string ShownText(std::string_view text);
// The text with the marks taken out: the path's bytes as they are held.
std::string UnmarkedText(std::string_view text);
// Whether the text names a marked path.
bool HasPathInText(std::string_view text);

// Whether two paths name one file, however they spell it (case, "." and "..",
// links): both resolved as the file system knows them.
bool IsSameFile(std::string_view a, std::string_view b);

// The program directory: the current directory when the process started,
// captured before main runs. Data files are opened relative to it.
const std::string& ProgramDirectory();

// The current directory, and changing it (the path is resolved first).
std::string CurrentDirectory();
bool ChangeDirectory(std::string_view path);

// Splitting and joining. Either separator splits; the last component is the
// file name, its last '.' starts the extension (".pds").
std::string PathDirectory(std::string_view path);  // "a\\b\\c.txt" -> "a\\b", "c.txt" -> ""
std::string PathFileName(std::string_view path);   // "a\\b\\c.txt" -> "c.txt"
std::string PathStem(std::string_view path);       // "a\\b\\c.txt" -> "c"
std::string PathExtension(std::string_view path);  // "a\\b\\c.txt" -> ".txt", "a.d\\c" -> ""
// Inserts a separator (the one `directory` already uses, else '/') when needed.
std::string JoinPath(std::string_view directory, std::string_view name);

// $TMPDIR, else /tmp.
std::string TempDirectory();
// Creates a new empty file named prefix + unique letters + ".tmp" in `directory`
// and returns its resolved path; empty when it cannot be created.
std::string CreateTempFile(std::string_view directory, std::string_view prefix);

// '*' (any run) and '?' (one character) against a name, without regard to case.
bool MatchWildcard(std::string_view pattern, std::string_view name);

// The names (not paths) of the regular files matching a folder plus wildcard
// such as "Drivers\\*.pds", sorted without regard to case; empty when the
// folder does not exist.
std::vector<std::string> FindFiles(std::string_view pattern);

}  // namespace hmi
