// The file side of the tag and label library dialogs: the file dialog in the
// Library folder, the overwrite question, and import and export commands that
// change the project's list only after the file was read whole.
#pragma once

#include <functional>
#include <string_view>

#include "platform/base/clist.h"
#include "platform/base/cstring.h"

class CWnd;

namespace hmi {

// Writes the file; false when it could not be written.
using ListFileWriter = std::function<bool(const CString& path)>;
// Fills the empty list from the file; false when it cannot be opened or the
// user chose to keep the list as it is. A damaged file may throw CException*.
using ListFileReader = std::function<bool(const CString& path, CObList& read)>;

// The overwrite question (message -48, Yes and No) when `path` names a file
// that exists; true when there is none or the user answered Yes.
bool AskToReplaceFile(CWnd* parent, const CString& path);

// Tells the user that `path` could not be written (its previous content
// stays).
void ReportFileNotWritten(CWnd* parent, const CString& path);

// Tells the user that quotes opened on `line` of the CSV file `path` are never
// closed, so everything after them was read into one field, and asks whether
// the list is replaced all the same; true for Yes. No is the default.
bool AskToImportWithOpenQuote(CWnd* parent, const CString& path, size_t line);

// Parses CSV text, appending a record per line to `read`; answers the line of
// a quote the text never closes, 0 when every quote was closed.
using CsvListParser = std::function<size_t(std::string_view text, CObList& read)>;

// A ListFileReader for a CSV import: reads the file's bytes through `parse`
// and, when a quote was left open, asks AskToImportWithOpenQuote (No keeps
// the list).
ListFileReader CsvListReader(CWnd* parent, CsvListParser parse);

// Asks for a file (filter "Name.(*.ext)|*.ext|") and writes it: after the
// overwrite question (message -48) when it exists. A failed write is
// reported; the previous file stays.
void RunListExport(CWnd* parent, LPCTSTR defExt, LPCTSTR filter, const ListFileWriter& write);

// Asks for a file and reads it into a list of its own; only when that
// succeeds are the records of `target` deleted and the read ones put in their
// place. A file that cannot be opened changes nothing; a damaged one is
// reported with the archive's message and changes nothing. True when `target`
// was replaced.
bool RunListImport(CWnd* parent, LPCTSTR defExt, LPCTSTR filter, const ListFileReader& read, CObList& target);

}  // namespace hmi
