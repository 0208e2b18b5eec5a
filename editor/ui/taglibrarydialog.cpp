/*
 * Shows the open project's tags and keeps the parts that refer to them in step. The editing and
 * import commands fetch the document through Doc, change m_tagList, mark the project modified and
 * bring the list box up to date. Lines and records share one order, so SelectedTag finds a tag by
 * its line number alone. Parts hold a tag's name and address as text, which is why a modified tag
 * must be followed by a walk over the windows through ForEachPart.
 */
#include "editor/ui/taglibrarydialog.h"

#include <utility>

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/libraries/tagcsv.h"
#include "editor/model/buildprofile.h"
#include "editor/model/csvrecords.h"
#include "editor/model/editorcontext.h"
#include "editor/model/namedrecords.h"
#include "editor/model/partobject.h"
#include "editor/model/recordlibrary.h"
#include "editor/model/tagobject.h"
#include "editor/ui/libraryfilecommands.h"
#include "editor/ui/projectplctype.h"
#include "editor/ui/tagdialog.h"
#include "editor/ui/taglabelids.h"
#include "platform/ui/ddx.h"

BEGIN_MESSAGE_MAP(CTagLibraryDialog, CDialog)
ON_BN_CLICKED(IDC_LIB_ADD, OnAdd)
ON_BN_CLICKED(IDC_LIB_DELETE, OnDelete)
ON_BN_CLICKED(IDC_LIB_MODIFY, OnModify)
ON_BN_CLICKED(IDC_LIB_EXPORT, OnExport)
ON_BN_CLICKED(IDC_LIB_IMPORT, OnImport)
ON_LBN_DBLCLK(IDC_TAG_LIST, OnModify)
ON_BN_CLICKED(IDC_LIB_EXPORT_CSV, OnExportCsv)
ON_BN_CLICKED(IDC_LIB_IMPORT_CSV, OnImportCsv)
END_MESSAGE_MAP()

namespace {

constexpr LPCTSTR kLibraryFilter = "Tag Library.(*.tgl)|*.tgl|";
constexpr LPCTSTR kCsvFilter = "Tag Library.(*.csv)|*.csv|";
constexpr int kTabStops[] = {120, 180, 220, 252};
constexpr int kShownNameChars = 16;

// Takes a device code, not a list row: the code is first turned into the library's index for the
// active PLC type, which GetDeviceName expects.
CString DeviceName(BYTE code) {
    const CPLCTypeLIB& lib = hmi::EditorPlcTypes();
    const WORD p = hmi::ActivePlcType();
    return lib.GetDeviceName(p, lib.FindDeviceIndex(p, code));
}

// Calls f(window, part) for every part of the windows that pass `windowTest`.
template <class WindowTest, class F>
void ForEachPart(CKDDoc& doc, WindowTest windowTest, F f) {
    // False from f ends the whole walk, across all windows, not just the current one. GetNext
    // moves pos on before f sees the object.
    for (int w = 0; w < CKDDoc::kWindows; ++w) {
        if (!windowTest(w)) continue;
        for (POSITION pos = doc.m_windowObjects[size_t(w)].GetHeadPosition(); pos;) {
            CObject* object = doc.m_windowObjects[size_t(w)].GetNext(pos);
            // Other objects in the window lists are passed over, as are parts whose m_type is 10
            // or less.
            if (auto* part = dynamic_cast<CPartObject*>(object); part && part->m_type > 10) {
                if (!f(w, *part)) return;
            }
        }
    }
}

}  // namespace

CTagLibraryDialog::CTagLibraryDialog(CWnd* pParent) : CDialog(IDD_TAG_LIBRARY, pParent) {}

CTagLibraryDialog::~CTagLibraryDialog() = default;

// Null when no document is active. A tag from SelectedTag implies a document, which OnDelete and
// OnModify rely on.
CKDDoc* CTagLibraryDialog::Doc() const { return g_context.GetActiveDoc(); }

void CTagLibraryDialog::MarkModified() {
    if (CKDDoc* doc = Doc()) doc->SetModifiedFlag(TRUE);
}

void CTagLibraryDialog::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_TAG_LIST, m_list); }

BOOL CTagLibraryDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SetTabStops(int(std::size(kTabStops)), kTabStops);
    // The older build exchanges no tag files.
    if (!hmi::Build().libraries.tagFiles)
        for (int id : {IDC_LIB_EXPORT, IDC_LIB_IMPORT, IDC_LIB_EXPORT_CSV, IDC_LIB_IMPORT_CSV})
            if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
    ShowList(0);
    return TRUE;
}

CString CTagLibraryDialog::FormatTagLine(const CTagObject& tag) {
    // A name of 16 characters is shown whole; one of 17 is cut to 16 and gains three dots.
    CString line = tag.m_name.GetLength() > kShownNameChars ? tag.m_name.Left(kShownNameChars) + "..." : tag.m_name;
    line += '\t';
    line += tag.m_mode == CTagObject::kWordMode ? "mode : WORD \taddress :  " : "mode : BIT \taddress :  ";
    line += DeviceName(tag.m_device);
    line += " \t";
    line += tag.m_address;
    return line;
}

// Adds one line per tag in the order of m_tagList; sorting or skipping here would make SelectedTag
// answer the wrong tag.
void CTagLibraryDialog::FillList() {
    m_list.ResetContent();
    const CKDDoc* doc = Doc();
    if (!doc) return;
    for (POSITION pos = doc->m_tagList.GetHeadPosition(); pos;)
        m_list.AddString(FormatTagLine(*static_cast<const CTagObject*>(doc->m_tagList.GetNext(pos))));
}

void CTagLibraryDialog::ShowList(int line) {
    FillList();
    if (m_list.GetCount() == 0) return;
    m_list.SetCurSel(line < m_list.GetCount() ? line : m_list.GetCount() - 1);
}

CTagObject* CTagLibraryDialog::SelectedTag() const {
    const CKDDoc* doc = Doc();
    const int line = m_list.GetCurSel();
    if (!doc || line < 0) return nullptr;
    POSITION pos = doc->m_tagList.FindIndex(line);
    return pos ? static_cast<CTagObject*>(doc->m_tagList.GetAt(pos)) : nullptr;
}

void CTagLibraryDialog::OnAdd() {
    CKDDoc* doc = Doc();
    if (!doc) return;
    CTagDialog dialog(this);
    if (dialog.DoModal() != IDOK) return;
    auto* tag = new CTagObject(dialog.m_name, dialog.m_mode, dialog.m_device, dialog.m_address);
    // From here the list owns the tag. Its place depends on the name, so its line is looked up
    // afterwards.
    hmi::InsertByName(doc->m_tagList, tag);
    MarkModified();
    ShowList(hmi::IndexOfRecord(doc->m_tagList, tag));
}

void CTagLibraryDialog::OnDelete() {
    CKDDoc* doc = Doc();
    CTagObject* tag = SelectedTag();
    if (!tag || CheckTagInUse(tag->m_name, false)) return;
    const int line = m_list.GetCurSel();
    // Find compares pointers, so exactly this record goes; it must leave the list before it is
    // deleted.
    doc->m_tagList.RemoveAt(doc->m_tagList.Find(tag));
    delete tag;
    MarkModified();
    m_list.DeleteString(UINT(line));
    if (m_list.GetCount() > 0) m_list.SetCurSel(line < m_list.GetCount() ? line : m_list.GetCount() - 1);
}

void CTagLibraryDialog::OnModify() {
    CKDDoc* doc = Doc();
    CTagObject* old = SelectedTag();
    if (!old) return;
    CTagDialog dialog(this);
    dialog.m_name = old->m_name;
    // Lets the dialog accept the tag's own name although the project already holds it.
    dialog.m_originalName = old->m_name;
    dialog.m_mode = old->m_mode;
    dialog.m_device = old->m_device;
    dialog.m_address = old->m_address;
    dialog.m_editing = 1;
    if (dialog.DoModal() != IDOK) return;

    // Asked before anything is changed, and under the old name, since the parts still carry that
    // one.
    if (dialog.m_mode != old->m_mode && CheckTagInUse(old->m_name, true)) return;
    // An OK without changes leaves the project unmodified and the parts untouched.
    if (dialog.m_name == old->m_name && dialog.m_device == old->m_device && dialog.m_mode == old->m_mode &&
        dialog.m_address == old->m_address)
        return;
    // Copied because old is deleted before RenameTagUsers needs its name.
    const CString oldName = old->m_name;
    doc->m_tagList.RemoveAt(doc->m_tagList.Find(old));
    delete old;
    auto* tag = new CTagObject(dialog.m_name, dialog.m_mode, dialog.m_device, dialog.m_address);
    hmi::InsertByName(doc->m_tagList, tag);
    MarkModified();
    ShowList(hmi::IndexOfRecord(doc->m_tagList, tag));
    // The rename must come first: UpdateTagUsers looks for the new name, so parts still carrying
    // the old one would keep the old address.
    RenameTagUsers(oldName, tag->m_name);
    UpdateTagUsers(*tag);
}

bool CTagLibraryDialog::CheckTagInUse(const CString& name, bool modeChange) {
    CKDDoc* doc = Doc();
    if (!doc) return false;
    bool used = false;
    ForEachPart(
        *doc, [&](int w) { return doc->WindowExists(w) != 0; },
        [&](int w, CPartObject& part) {
            for (int i = 0; i < CPartObject::kAddresses; ++i) {
                // A slot counts only when it is switched to using a tag; a name left in another
                // slot does not block the change.
                if (!part.m_addrUseTag[size_t(i)] || part.m_addrTag[size_t(i)] != name) continue;
                char typeTag[3] = {};
                part.GetTypeTag(typeTag);
                CString text = "This tag is used in WINDOWS " + g_context.WindowNoToString(w) + " : <" +
                               CString(typeTag, 2) + "_" + CEditorContext::IntToString(int(part.m_objectId));
                text += modeChange ? ">\n and you cannot change its address mode !" : ">";
                MessageBox(text, "Kaldor", MB_OK | MB_ICONWARNING);
                used = true;
                // Ends the walk, so only the first use found is reported, in one box.
                return false;
            }
            return true;
        });
    return used;
}

void CTagLibraryDialog::PartChanged(CKDDoc& doc, int window) {
    m_partsChanged = 1;
    // The parts are rewritten without an undo step: an Undo must not bring
    // back their old tag names and addresses.
    doc.ChangedWithoutUndoStep(window);
}

// Unlike UpdateTagUsers, this also visits windows that do not exist and slots not currently using
// a tag, so a leftover name follows the rename too.
void CTagLibraryDialog::RenameTagUsers(const CString& from, const CString& to) {
    CKDDoc* doc = Doc();
    if (!doc || from == to) return;
    ForEachPart(
        *doc, [](int) { return true; },
        [&](int w, CPartObject& part) {
            for (size_t i = 0; i < part.m_addrTag.size(); ++i) {
                if (std::as_const(part.m_addrTag)[i] != from) continue;
                part.m_addrTag.Set(i, to);
                PartChanged(*doc, w);
            }
            return true;
        });
}

void CTagLibraryDialog::UpdateTagUsers(const CTagObject& tag) {
    CKDDoc* doc = Doc();
    if (!doc) return;
    // The text is the device name followed directly by the address: device D with address 100
    // gives D100.
    const CString text = DeviceName(tag.m_device) + tag.m_address;
    ForEachPart(
        *doc, [&](int w) { return doc->WindowExists(w) != 0; },
        [&](int w, CPartObject& part) {
            for (int i = 0; i < CPartObject::kAddresses; ++i) {
                if (!part.m_addrUseTag[size_t(i)] || part.m_addrTag[size_t(i)] != tag.m_name) continue;
                part.m_addrText[size_t(i)] = text;
                PartChanged(*doc, w);
            }
            return true;
        });
}

void CTagLibraryDialog::OnExport() {
    CKDDoc* doc = Doc();
    if (!doc) return;
    hmi::RunListExport(this, "tgl", kLibraryFilter,
                       [&](const CString& path) { return hmi::WriteRecordLibrary(path, doc->m_tagList); });
}

void CTagLibraryDialog::OnImport() {
    CKDDoc* doc = Doc();
    if (!doc) return;
    auto read = [](const CString& path, CObList& tags) {
        return hmi::ReadRecordLibrary(path, RUNTIME_CLASS(CTagObject), tags);
    };
    if (!hmi::RunListImport(this, "tgl", kLibraryFilter, read, doc->m_tagList)) return;
    MarkModified();
    ShowList(0);
}

void CTagLibraryDialog::OnExportCsv() {
    CKDDoc* doc = Doc();
    if (!doc) return;
    hmi::RunListExport(this, "csv", kCsvFilter, [&](const CString& path) {
        return hmi::WriteCsvFile(path, hmi::FormatTagCsv(doc->m_tagList, hmi::EditorPlcTypes(), hmi::ActivePlcType()));
    });
}

void CTagLibraryDialog::OnImportCsv() {
    CKDDoc* doc = Doc();
    if (!doc) return;
    const hmi::ListFileReader read = hmi::CsvListReader(this, [](std::string_view text, CObList& tags) {
        // Like the export, the parser works with the PLC type active when it runs.
        return hmi::ParseTagCsv(text, hmi::EditorPlcTypes(), hmi::ActivePlcType(), tags);
    });
    if (!hmi::RunListImport(this, "csv", kCsvFilter, read, doc->m_tagList)) return;
    MarkModified();
    ShowList(0);
}
