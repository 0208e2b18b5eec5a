/*
 * Packs a project and its libraries into one file and unpacks them again, spread over timer ticks.
 * OnCompress and OnUncompress check the paths, handle the project stream at once and then set the
 * step fields; from there OnTimer walks the shape slots and then the bitmap slots, calling
 * PackLibrary or UnpackLibrary for each name it finds. Both directions must visit the names in the
 * same order, because a library is matched to its stream by position alone. They share m_data,
 * m_stream and the step fields, so one command runs at a time and StopSteps must clear an earlier
 * one before a new one begins.
 */
#include "editor/ui/compressdialog.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "editor/compiler/compressedfile.h"
#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/ui/compressids.h"
#include "editor/ui/errorbox.h"
#include "editor/ui/libraryfilecommands.h"
#include "editor/model/librarynames.h"
#include "platform/base/carchive.h"
#include "platform/base/cexception.h"
#include "platform/base/cmemfile.h"
#include "platform/base/paths.h"
#include "platform/ui/ddx.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/styles.h"

BEGIN_MESSAGE_MAP(CCompressDialog, CDialog)
ON_BN_CLICKED(IDC_COMPRESS_SOURCE_BROWSE, OnBrowseCompressSource)
ON_BN_CLICKED(IDC_COMPRESS_TARGET_BROWSE, OnBrowseCompressTarget)
ON_BN_CLICKED(IDC_UNCOMPRESS_SOURCE_BROWSE, OnBrowseUncompressSource)
ON_BN_CLICKED(IDC_UNCOMPRESS_TARGET_BROWSE, OnBrowseUncompressTarget)
ON_BN_CLICKED(IDC_COMPRESS_RUN, OnCompress)
ON_BN_CLICKED(IDC_UNCOMPRESS_RUN, OnUncompress)
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

constexpr LPCTSTR kProjectFilter = "QProject.(*.qpj)|*.qpj|";
constexpr LPCTSTR kCompressedFilter = "Compressed File.(*.cmp)|*.cmp|";
constexpr int kLibraryReplaceQuestion = -48;
constexpr int kDestinationInUse = -49;
constexpr int kCompressProgressEnd = 40;
constexpr int kFirstProgress = 2;

// The wait cursor for the length of a command.
class WaitCursor {
public:
    // Held as a local, so the former cursor comes back on each return of the command, early ones
    // included.
    WaitCursor() : m_previous(SetCursor(LoadStandardCursor(IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_previous); }

private:
    HCURSOR m_previous;
};

// The path without its file name's extension (the whole path when the name
// has none): a dot in a folder's name is part of that folder.
CString WithoutExtension(const CString& path) {
    // The dot counts as part of the extension, since callers append ".cmp" or ".qpj" to the
    // result: "Plant.qpj" loses 4 of its 9 characters and leaves "Plant".
    const int extension = int(hmi::PathExtension(static_cast<LPCTSTR>(path)).size());
    return path.Left(path.GetLength() - extension);
}

// What the user is told of a file that could not be written: its name and
// the system's reason (errno of the failed step; 0 when there is none).
CString NotWritten(const CString& path, int error) {
    // Callers set errno to 0 just before the step they report on; otherwise the text could name
    // the reason of some older failure.
    CString text = path + "\nThe file could not be written";
    if (error != 0) text += CString(": ") + std::strerror(error);
    return text + ".";
}

std::string FileSystemPath(const CString& path) { return hmi::ResolvePath(static_cast<LPCTSTR>(path)); }

// Tests by opening for reading, so a file that is there but cannot be opened counts as absent.
bool FileExists(const CString& path) {
    CFile file;
    return file.Open(path, CFile::modeRead) != FALSE;
}

// Reads a whole file through the plain member of the family into `bytes`;
// false when it cannot be opened or read.
bool ReadPlainFile(const CString& path, std::string& bytes, DWORD& coded) {
    std::unique_ptr<CCompressedFile> file(CreateCompressedFile(path, CCompressedFile::kLzw));
    if (!file || !file->OpenStream(path, CCompressedFile::kRead)) return false;
    // Running out of memory is reported like an unreadable file, so callers have a single failure
    // to handle. `coded` is set only on success.
    try {
        if (!hmi::ReadWholeStream(*file, bytes)) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    coded = file->m_codedLength;
    return true;
}

}  // namespace

CCompressDialog::CCompressDialog(CWnd* pParent) : CDialog(IDD_COMPRESS, pParent) {}

// StopSteps and the library steps leave m_stream null once they have released it, so the delete
// does no harm after a finished run. OnOK sets m_timerId to 0, which keeps the timer from being
// killed twice.
CCompressDialog::~CCompressDialog() {
    delete m_stream;
    if (m_timerId != 0) KillTimer(m_timerId);
}

CString CCompressDialog::LibraryPath(const CString& name, bool shape) {
    return hmi::LibraryFilePath(g_context.m_startDir, name, shape ? ".slb" : ".blb");
}

void CCompressDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Path(pDX, IDC_COMPRESS_SOURCE, m_compressSource);
    DDX_Path(pDX, IDC_COMPRESS_TARGET, m_compressTarget);
    DDX_Path(pDX, IDC_UNCOMPRESS_SOURCE, m_uncompressSource);
    DDX_Path(pDX, IDC_UNCOMPRESS_TARGET, m_uncompressTarget);
    DDX_Control(pDX, IDC_COMPRESS_LIST, m_list);
    DDX_Control(pDX, IDC_COMPRESS_PROGRESS, m_progress);
}

BOOL CCompressDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (const CKDDoc* doc = g_context.GetActiveDoc()) {
        m_compressSource = doc->GetPathName();
        const CString stem = WithoutExtension(m_compressSource);
        // A project without a path has an empty stem; the target then stays empty instead of
        // becoming a bare ".cmp".
        if (!stem.IsEmpty()) m_compressTarget = stem + ".cmp";
    }
    // The timer runs for as long as the dialog is open; OnTimer ignores its ticks until a command
    // sets m_stepsRunning.
    m_timerId = SetTimer(kStepTimer, kStepPeriod);
    // One more try after freeing the id. If that fails too, m_timerId stays 0, which tells OnOK
    // and the destructor that there is no timer to kill.
    if (m_timerId == 0) {
        KillTimer(kStepTimer);
        m_timerId = SetTimer(kStepTimer, kStepPeriod);
    }
    m_progress.SetRange(0, kCompressProgressEnd);
    UpdateData(FALSE);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Browse buttons

CString CCompressDialog::AskFile(LPCTSTR defExt, LPCTSTR filter, bool source) {
    // A source to read must exist; a target is asked about when a command
    // is about to replace it.
    const DWORD flags = OFN_HIDEREADONLY | (source ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
    CFileDialog dialog(TRUE, defExt, nullptr, flags, filter, this);
    // A cancelled dialog gives an empty path, which the Browse handlers take as "change nothing".
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

void CCompressDialog::OnBrowseCompressSource() {
    const CString path = AskFile("qpj", kProjectFilter, true);
    if (path.IsEmpty()) return;
    m_compressSource = path;
    // Choosing a source also replaces the target, even one chosen before. The uncompress side does
    // the same in the other direction.
    m_compressTarget = WithoutExtension(path) + ".cmp";
    UpdateData(FALSE);
}

void CCompressDialog::OnBrowseCompressTarget() {
    const CString path = AskFile("cmp", kCompressedFilter, false);
    if (path.IsEmpty()) return;
    m_compressTarget = path;
    UpdateData(FALSE);
}

void CCompressDialog::OnBrowseUncompressSource() {
    const CString path = AskFile("cmp", kCompressedFilter, true);
    if (path.IsEmpty()) return;
    m_uncompressSource = path;
    m_uncompressTarget = WithoutExtension(path) + ".qpj";
    UpdateData(FALSE);
}

void CCompressDialog::OnBrowseUncompressTarget() {
    const CString path = AskFile("qpj", kProjectFilter, false);
    if (path.IsEmpty()) return;
    m_uncompressTarget = path;
    UpdateData(FALSE);
}

// ---------------------------------------------------------------------------
// Library names

void CCompressDialog::ReadLibraryNames(const CString& path) {
    // Names of an earlier command are cleared first. If the file cannot be opened all slots stay
    // empty, and the steps then find no library to handle.
    for (int i = 0; i < kLibrarySlots; ++i) m_bitmapLibraries[i].Empty(), m_shapeLibraries[i].Empty();
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return;
    // A scratch document is loaded from disk, so the names are those of the saved file and not of
    // changes still unsaved in the editor.
    CKDDoc doc;
    g_context.m_quietLoad = 1;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_pDocument = &doc;
        doc.SerializeLoadOnly(ar, 0);
    } catch (CException* e) {
        // A project that does not read to its end still names what it read.
        e->Delete();
    }
    // Runs after a failed load as well, so the names read before the failure are kept.
    for (int i = 0; i < kLibrarySlots; ++i) {
        m_bitmapLibraries[i] = doc.GetBitmapLibName(i);
        m_shapeLibraries[i] = doc.GetShapeLibName(i);
    }
}

void CCompressDialog::ReadLibraryNamesFromFile(CFile& file) {
    for (int i = 0; i < kLibrarySlots; ++i) m_bitmapLibraries[i].Empty(), m_shapeLibraries[i].Empty();
    CKDDoc doc;
    g_context.m_quietLoad = 1;
    try {
        // The caller may have left the file at any position, while loading needs it at the start.
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_pDocument = &doc;
        doc.SerializeLoadOnly(ar, 1);
    } catch (CException* e) {
        e->Delete();
    }
    for (int i = 0; i < kLibrarySlots; ++i) {
        m_bitmapLibraries[i] = doc.GetBitmapLibName(i);
        m_shapeLibraries[i] = doc.GetShapeLibName(i);
    }
}

// ---------------------------------------------------------------------------
// Compress

void CCompressDialog::OnCompress() {
    WaitCursor wait;
    // Each command starts by asking again; a "to all" answer from an earlier run does not carry
    // over.
    m_overwriteAnswer = 0;
    m_askBeforeOverwrite = 1;
    UpdateData(TRUE);
    if (m_compressSource.IsEmpty() || m_compressTarget.IsEmpty()) return;
    // An existing compressed file is replaced only when the user says so; a
    // No leaves everything as it was.
    if (!hmi::AskToReplaceFile(this, m_compressTarget)) return;

    // Up to here a run already in progress is untouched, so empty paths or a No leave it going.
    // From here its stream and temporary file are dropped and the step fields may be reused.
    StopSteps();
    m_list.ResetContent();
    ReadLibraryNames(m_compressSource);

    // m_haveBlock stays true once any file has been read, so on later commands it no longer shows
    // a failed read. The length set to 0 here does: it stays 0 and the second check below stops
    // the command.
    m_dataLength = m_codedLength = 0;
    DWORD coded = 0;
    if (ReadPlainFile(m_compressSource, m_data, coded)) {
        m_haveBlock = true;
        m_dataLength = DWORD(m_data.size());
        m_codedLength = coded;
    }
    if (!m_haveBlock) return Warn("No buffer to save!");
    if (m_dataLength == 0) return Warn("The size of the data is zero!");

    std::unique_ptr<CCompressedFile> target(CreateCompressedFile("", CCompressedFile::kLzw));
    if (!target) return Warn("Couldn't compress!");
    errno = 0;
    // Kept as a member because it must outlive this call: each library step appends to the same
    // temporary file until FinishPacking commits it.
    m_packTarget = std::make_unique<hmi::FileReplacement>(FileSystemPath(m_compressTarget));
    if (!m_packTarget->IsReady() || !target->OpenStream(m_packTarget->TempPath().c_str(), CCompressedFile::kCreate))
        return Fail(NotWritten(m_compressTarget, errno));
    m_progress.SetPos(kFirstProgress);
    target->WriteData(m_data.data(), m_dataLength);
    target->Close();
    // Asked only after Close, so that a failure while the last bytes are written out counts too.
    if (target->WriteFailed()) return Fail(NotWritten(m_compressTarget, errno));

    // The project is now stream 0. The next tick starts with shape slot 0, as packing does not
    // wait for m_tickCount.
    m_stepKind = 0;
    m_stepSlot = 0;
    m_stepsRunning = 1;
    m_packing = 1;
    m_progress.ShowWindow(SW_SHOW);
    AddLine("Compressing .... ");
    AddLine("Compressing .... " + m_compressTarget);
}

// Opens the temporary file for appending, writes one stream and closes it again, so nothing but
// m_packTarget stays open between ticks. The stream is a raw owned pointer: it is deleted at the
// end here, or by StopSteps when Fail is called.
void CCompressDialog::PackLibrary(const CString& name, bool shape) {
    if (!m_packTarget) return;
    const CString packed = m_packTarget->TempPath().c_str();
    // A stream left out would hand every later library's bytes to the
    // library before it when unpacked: the file is not finished then.
    errno = 0;
    m_stream = CreateCompressedFile(packed, CCompressedFile::kLzw);
    if (!m_stream) return Fail(NotWritten(m_compressTarget, errno));
    m_stream->m_uncompressedLength = m_stream->m_codedLength = 0;
    if (!m_stream->OpenStream(packed, CCompressedFile::kAppend)) return Fail(NotWritten(m_compressTarget, errno));
    const CString path = LibraryPath(name, shape);
    DWORD coded = 0;
    // A failed read does not end the run. The stream is closed without data but still takes its
    // place, so the libraries after it keep their stream numbers.
    if (ReadPlainFile(path, m_data, coded)) {
        m_haveBlock = true;
        m_dataLength = DWORD(m_data.size());
        m_codedLength = coded;
        m_stream->WriteData(m_data.data(), m_dataLength);
        AddLine("Compressing .... " + path);
    }
    // A library that could not be read leaves an empty stream.
    errno = 0;
    m_stream->Close();
    if (m_stream->WriteFailed()) return Fail(NotWritten(m_compressTarget, errno));
    delete m_stream;
    m_stream = nullptr;
}

void CCompressDialog::FinishPacking() {
    errno = 0;
    // Commit is what gives the file its final name. On failure Fail drops the replacement; on
    // success it is released before the steps end.
    if (!m_packTarget || !m_packTarget->Commit()) return Fail(NotWritten(m_compressTarget, errno));
    m_packTarget.reset();
    AddLine("Success !");
    EndSteps();
}

// ---------------------------------------------------------------------------
// Uncompress

bool CCompressDialog::CheckWholeFile(const CString& path, CString& reason) {
    // Reads the streams one after another, opening the file anew for each, and throws the bytes
    // away. The loop ends when there is no stream n: with streams ending at 900 and 1500, a file
    // of 1500 bytes is whole, while one of 1510 is refused because something follows that is not a
    // stream.
    std::string bytes;
    ULONGLONG lastEnd = 0;
    for (int n = 0;; ++n) {
        std::unique_ptr<CCompressedFile> file(CreateCompressedFile(path, CCompressedFile::kLzw));
        if (!file || !file->OpenStream(path, CCompressedFile::kRead)) return n > 0;
        if (file->GetType() == CCompressedFile::kPlain) {
            reason = "It is not a compressed file.";
            return false;
        }
        if (!file->SeekStream(n)) {
            // After the last stream only a whole file ends.
            if (n > 0 && lastEnd == file->FileLength()) return true;
            reason = hmi::DamageText(CCompressedFile::kTruncated);
            return false;
        }
        lastEnd = file->StreamEnd();
        bool read = false;
        // Lack of memory says nothing about the file, so it gets a reason of its own instead of
        // being called damage.
        try {
            read = hmi::ReadWholeStream(*file, bytes);
        } catch (const std::bad_alloc&) {
            reason = "There is not enough memory to unpack it.";
            return false;
        }
        if (!read) {
            reason = hmi::DamageText(file->GetDamage());
            return false;
        }
    }
}

// Opens the file, moves to stream n, unpacks it into m_data and closes again, so m_stream is null
// on return. Each call overwrites the bytes of the one before.
bool CCompressDialog::ReadSourceStream(int n) {
    m_stream = CreateCompressedFile(m_uncompressSource, CCompressedFile::kLzw);
    if (!m_stream) return false;
    m_stream->m_uncompressedLength = m_stream->m_codedLength = 0;
    bool read = m_stream->OpenStream(m_uncompressSource, CCompressedFile::kRead) && m_stream->SeekStream(n);
    if (read) {
        try {
            read = hmi::ReadWholeStream(*m_stream, m_data);
        } catch (const std::bad_alloc&) {
            read = false;
        }
        m_haveBlock = m_haveBlock || read;
        // m_data may hold part of a stream after a failure; a length of 0 keeps that part from
        // being taken for data.
        m_dataLength = read ? DWORD(m_data.size()) : 0;
        m_codedLength = m_stream->m_codedLength;
    }
    m_stream->Close();
    delete m_stream;
    m_stream = nullptr;
    return read;
}

// Writes the project at once and leaves the libraries to the timer. The names come out of the
// unpacked project, so they can be read only after stream 0.
void CCompressDialog::OnUncompress() {
    WaitCursor wait;
    m_overwriteAnswer = 0;
    m_askBeforeOverwrite = 1;
    UpdateData(TRUE);
    if (m_uncompressSource.IsEmpty() || m_uncompressTarget.IsEmpty()) return;

    // The open project is refused under every spelling that writes it.
    if (const CKDDoc* doc = g_context.GetActiveDoc();
        doc && !doc->GetPathName().IsEmpty() &&
        hmi::IsSameFile(static_cast<LPCTSTR>(doc->GetPathName()), static_cast<LPCTSTR>(m_uncompressTarget))) {
        CErrorBox().Show(kDestinationInUse, 0, CString());
        return;
    }
    if (!hmi::AskToReplaceFile(this, m_uncompressTarget)) return;
    StopSteps();
    m_list.ResetContent();
    if (!FileExists(m_uncompressSource)) return;
    CString reason;
    if (!CheckWholeFile(m_uncompressSource, reason)) {
        Warn("The compressed file cannot be unpacked:\n" + m_uncompressSource + "\n" + reason);
        return;
    }
    m_dataLength = m_codedLength = 0;
    if (!ReadSourceStream(0)) return;
    if (!m_haveBlock) return Warn("No buffer to save!");
    if (m_dataLength == 0) return Warn("The size of the data is zero!");

    errno = 0;
    if (!hmi::WriteWholeFileAtomic(FileSystemPath(m_uncompressTarget), m_data))
        return Fail(NotWritten(m_uncompressTarget, errno));
    m_progress.SetPos(kFirstProgress);
    // The names are read from the bytes in memory. This has to happen before the first step, whose
    // ReadSourceStream replaces m_data.
    CMemFile project(reinterpret_cast<BYTE*>(m_data.data()), UINT(m_data.size()));
    ReadLibraryNamesFromFile(project);

    m_stepKind = 0;
    m_stepSlot = 0;
    // Stream 0 was the project, so the first named library is stream 1.
    m_streamNumber = 1;
    m_stepsRunning = 1;
    m_packing = 0;
    // Unpacking starts at a count of 2: the first two ticks only count, and the third handles the
    // first library.
    m_tickCount = 0;
    m_progress.ShowWindow(SW_SHOW);
    AddLine("Uncompressing .... ");
    AddLine("Extracting .... " + m_uncompressTarget);
}

void CCompressDialog::UnpackLibrary(const CString& name, bool shape) {
    if (!ReadSourceStream(m_streamNumber)) return;
    // The question below is modal and lets timer messages through. With the steps halted such a
    // tick returns at once; otherwise it would start the next library and overwrite m_data while
    // this one waits.
    m_stepsRunning = 0;
    const CString path = LibraryPath(name, shape);
    bool write = true;
    if (FileExists(path)) {
        // After a "to all" answer the question is skipped and the switch acts on the stored answer
        // again. An answer without a case of its own skips this file and leaves the asking mode as
        // it was.
        if (m_askBeforeOverwrite == 1) m_overwriteAnswer = CErrorBox().Show(kLibraryReplaceQuestion, 4, hmi::PathInText(path.view()));
        switch (m_overwriteAnswer) {
        case CErrorBox::kNo:
            m_askBeforeOverwrite = 1;
            write = false;
            break;
        case CErrorBox::kNoToAll:
            m_askBeforeOverwrite = 0;
            write = false;
            break;
        case CErrorBox::kOk:
            m_askBeforeOverwrite = 1;
            break;
        case CErrorBox::kYesToAll:
            m_askBeforeOverwrite = 0;
            break;
        default:
            write = false;
            break;
        }
    }
    // Still true for a library that is not on disk yet: "No to all" protects existing files but
    // does not stop missing ones from being extracted.
    if (write) {
        errno = 0;
        if (!hmi::WriteWholeFileAtomic(FileSystemPath(path), std::string_view(m_data.data(), m_dataLength))) {
            // The project is whole and stays; the user learns which library
            // it is without.
            return Fail(NotWritten(path, errno) + "\n" + m_uncompressTarget + " was written without this library.");
        }
        CString size;
        // A length of 0 is what PackLibrary leaves for a library it could not read. The empty file
        // is written all the same and the list reports it as invalid.
        if (m_dataLength > 0)
            size.Format("size = %d bytes", int(m_dataLength));
        else if (m_overwriteAnswer == CErrorBox::kYesToAll)
            size.Format("size = %d byte (error, a invalid library !!!)", 0);
        else
            size.Format("size = %d byte (error, a invalid library)", 0);
        AddLine("Extracting .... " + path);
        AddLine(size);
    }
    // Counts on even when the user declined the file; otherwise the next library would receive the
    // bytes of the skipped one.
    ++m_streamNumber;
    m_stepsRunning = 1;
}

// ---------------------------------------------------------------------------
// Steps

void CCompressDialog::OnTimer(UINT_PTR) {
    // Handles at most one library per tick. With names in shape slots 2 and 5, the first working
    // tick does slot 2, the next slot 5, and a third finds none and moves on to the bitmaps.
    if (m_stepsRunning == 0) return;
    if (m_packing || m_tickCount >= 2) {
        const bool shape = m_stepKind == 0;
        // Stays at 20 when the scan finds no name, which makes m_stepSlot 21 below and so ends
        // this kind.
        int noted = kLibrarySlots;
        for (int slot = m_stepSlot; slot < kLibrarySlots; ++slot) {
            // Bitmaps continue where the shapes end: bitmap slot 3 gives 3 + 20 + 2 = 25.
            m_progress.SetPos(slot + kLibrarySlots * m_stepKind + kFirstProgress);
            const CString& name = shape ? m_shapeLibraries[slot] : m_bitmapLibraries[slot];
            // Empty slots are passed within the same tick and have no stream in the file.
            if (name.IsEmpty()) continue;
            if (m_packing)
                PackLibrary(name, shape);
            else
                UnpackLibrary(name, shape);
            noted = slot;
            break;
        }
        // A failed write has ended the steps.
        if (m_stepsRunning == 0) return;
        m_stepSlot = noted + 1;
        if (m_stepKind == 1 && m_stepSlot >= kLibrarySlots) {
            if (m_packing) {
                FinishPacking();
            } else {
                AddLine("Success !");
                EndSteps();
            }
        } else if (m_stepKind == 0 && m_stepSlot >= kLibrarySlots) {
            m_stepKind = 1;
            m_stepSlot = 0;
        }
    }
    ++m_tickCount;
}

void CCompressDialog::EndSteps() {
    m_progress.ShowWindow(SW_HIDE);
    m_stepsRunning = 0;
}

// Releases what a run holds, whereas EndSteps only hides the progress bar and stops the ticks. It
// may be called with nothing running.
void CCompressDialog::StopSteps() {
    delete m_stream;
    m_stream = nullptr;
    // Dropping the replacement removes the unfinished compressed file.
    m_packTarget.reset();
    m_stepsRunning = 0;
}

// ---------------------------------------------------------------------------
// Close

void CCompressDialog::OnOK() {
    if (m_stepsRunning != 0) {
        const bool packing = m_packing != 0;
        if (MessageBox(packing ? "Stop compressing ?" : "Stop uncompressing ?", nullptr, MB_OKCANCEL) != IDOK) return;
        StopSteps();
        if (!packing) {
            // The project was written before the first step, so stopping takes it away again;
            // libraries already extracted stay. The error code form keeps a failed removal from
            // throwing.
            std::error_code error;
            std::filesystem::remove(FileSystemPath(m_uncompressTarget), error);
        }
    }
    if (m_timerId != 0) KillTimer(m_timerId);
    m_timerId = 0;
    EndDialog(IDOK);
}

// Cancelling asks the same question while steps run, and the caller receives IDOK either way.
void CCompressDialog::OnCancel() { OnOK(); }

// The steps are stopped and the temporary file is gone before the box opens, so ticks that arrive
// while it is up do nothing.
void CCompressDialog::Fail(const CString& reason) {
    StopSteps();
    AddLine("error !");
    EndSteps();
    Warn(reason);
}

// Selecting the new line also scrolls it into view, so the list follows the progress.
void CCompressDialog::AddLine(const CString& line) { m_list.SetCurSel(m_list.AddString(line)); }

void CCompressDialog::Warn(LPCTSTR text) { MessageBox(text, nullptr, MB_OK | MB_ICONEXCLAMATION); }
