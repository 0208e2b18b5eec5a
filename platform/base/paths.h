// Paths as the system's code writes them: '\' or '/' between components, names
// spelled in any case ("PLCType.plb" and "PLCTYpe.plb" are one file), text in the
// ANSI code page. ResolvePath turns such a path into the one the file system
// knows; every file opened by name goes through it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hmi {

bool IsPathSeparator(char c);

// The file system's spelling of `path` (UTF-8, '/' separators). Each component
// that does not exist as written is matched against its folder's entries without
// regard to case (ASCII letters). Components after the first one that matches
// nothing are kept as written, so the result also names a file to be created.
std::string ResolvePath(std::string_view path);

// A path as the file system gave it or a user typed it (UTF-8, either
// separator, kept as written) in the ANSI code page, name by name; a name the
// code page cannot hold stays as the file system spells it, never '?' in its
// place: ResolvePath takes such a name as it stands, for a file that exists as
// for one to be created.
std::string PathFromNative(std::string_view native);
// The other way, for showing a path to the user: the path's text in UTF-8,
// name by name, separators as written; the file system is not asked.
std::string PathToNativeText(std::string_view path);

// A path or file name inside a message text. A message text is code-page
// text; a path may hold names the code page cannot hold, kept as the file
// system spells them. PathInText gives the path (as the system holds it, or
// as the file system or a command line spells it) marked as a path, to be
// joined with the text; the text shown to the user (ShownText, and
// hmi::ui::ToQt) then spells the path's names as the file system does and
// the rest in the code page. The encoding of the text around it is never
// guessed.
std::string PathInText(std::string_view path);
// The text in UTF-8 as the user reads it: code-page text, with each marked
// path as PathToNativeText gives it.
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
