/*
 * Runs the file side of exporting and importing whole record lists, with the format supplied by
 * the caller as a writer or reader function. RunListExport asks for a path, asks before replacing
 * a file, then writes. RunListImport reads into a list of its own and replaces the target only
 * after the reader has succeeded. CsvListReader builds such a reader from a parser.
 */
#include "editor/ui/libraryfilecommands.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "editor/model/csvrecords.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagebuilder.h"
#include "editor/model/namedrecords.h"
#include "platform/base/cexception.h"
#include "platform/base/paths.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"

namespace hmi {

namespace {

constexpr int kReplaceFileQuestion = -48;
constexpr LPCTSTR kCaption = "Kaldor";

// The file dialog runs with the program directory's Library folder as the
// current directory, which is given back afterwards; a relative answer is
// taken relative to that folder.
CString AskFile(CWnd* parent, BOOL open, LPCTSTR defExt, LPCTSTR filter) {
    const std::string libraryDir = JoinPath(static_cast<LPCTSTR>(g_context.m_startDir), "Library");
    const std::string previous = CurrentDirectory();
    const bool moved = ChangeDirectory(libraryDir);
    // Exports use the save form, so a new file name can be typed; the command
    // asks its own overwrite question.
    CFileDialog dialog(open, defExt, nullptr, OFN_HIDEREADONLY | (open ? OFN_FILEMUSTEXIST : 0), filter, parent);
    CString path;
    if (dialog.DoModal() == IDOK && !dialog.GetPathName().IsEmpty()) {
        path = dialog.GetPathName();
        // Has to happen before the old directory is restored, because a relative name counts from
        // the directory current at this point.
        if (!IsPathSeparator(path[0])) path = JoinPath(CurrentDirectory(), static_cast<LPCTSTR>(path)).c_str();
    }
    if (moved) ChangeDirectory(previous);
    return path;
}

}  // namespace

bool AskToReplaceFile(CWnd* parent, const CString& path) {
    std::error_code error;
    if (!std::filesystem::exists(ResolvePath(static_cast<LPCTSTR>(path)), error)) return true;
    const CString question = CMessageBuilder().BuildMessage(kReplaceFileQuestion, PathInText(path.view()));
    return ui::ShowMessageBox(parent, question, kCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ReportFileNotWritten(CWnd* parent, const CString& path) {
    ui::ShowMessageBox(parent, CString(PathInText(path.view())) + "\nThe file could not be written.", kCaption, MB_OK | MB_ICONWARNING);
}

bool AskToImportWithOpenQuote(CWnd* parent, const CString& path, size_t line) {
    CString text;
    text.Format("%s\nA quote opened on line %u is never closed: everything after it was read as one field.\n\n"
                "Replace the list all the same ?",
                PathInText(path.view()).c_str(), unsigned(line));
    // No is the default button, so pressing Enter keeps the old list.
    return ui::ShowMessageBox(parent, text, kCaption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

ListFileReader CsvListReader(CWnd* parent, CsvListParser parse) {
    // The parser is moved into the returned function, which runs after this call has ended; the
    // parent window is held only as a pointer and must still exist then.
    return [parent, parse = std::move(parse)](const CString& path, CObList& read) {
        std::string bytes;
        if (!ReadCsvFile(path, bytes)) return false;
        const size_t openQuote = parse(bytes, read);
        // 0 means that no quote was left open; any other value is the line shown in the question.
        return openQuote == 0 || AskToImportWithOpenQuote(parent, path, openQuote);
    };
}

void RunListExport(CWnd* parent, LPCTSTR defExt, LPCTSTR filter, const ListFileWriter& write) {
    const CString path = AskFile(parent, FALSE, defExt, filter);
    if (path.IsEmpty()) return;
    if (!AskToReplaceFile(parent, path)) return;
    if (!write(path)) ReportFileNotWritten(parent, path);
}

bool RunListImport(CWnd* parent, LPCTSTR defExt, LPCTSTR filter, const ListFileReader& read, CObList& target) {
    const CString path = AskFile(parent, TRUE, defExt, filter);
    if (path.IsEmpty()) return false;
    // Collects the new records apart from the target, so that a read that fails halfway costs only
    // these, which are deleted on both failure paths.
    CObList records;
    try {
        if (!read(path, records)) {
            DeleteRecords(records);
            return false;
        }
    } catch (CException* e) {
        DeleteRecords(records);
        char message[512] = {};
        e->GetErrorMessage(message, sizeof message);
        // Comes after the text has been copied into the buffer, as the exception object is gone
        // afterwards.
        e->Delete();
        ui::ShowMessageBox(parent, message, kCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Frees the old records, so pointers to them are invalid once true is returned. The new ones
    // are then handed over as pointers: target holds them, and the local list goes away without
    // deleting them.
    DeleteRecords(target);
    target.AddTail(&records);
    return true;
}

}  // namespace hmi
