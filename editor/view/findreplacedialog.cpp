/*
 * Searches the addresses of the project's parts and rewrites the hits in place. Find reads the
 * fields, stores the hits in m_hits and adds one list line per hit in the same order, so a list
 * line, an index into m_hits and an index into m_pending mean the same address. Replace and
 * Replace All both go through ReplaceHits, which tests the chosen hits again, checks all their
 * results and only then writes. Changing the find text, find device, address kind or window
 * empties the results, because they would no longer answer the fields.
 */
#include "editor/view/findreplacedialog.h"

#include <algorithm>

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/partpage.h"
#include "editor/ui/errorbox.h"
#include "editor/view/windowtoolids.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listbox.h"

namespace {

// The window list and Search both start here, so windows 0 to 3 are neither offered nor searched.
constexpr int kFirstSearchedWindow = 4;
// Row 255 is what DeviceNameOf reads as no such device, so the rows that can hold one end at 254.
constexpr int kLastSearchedDevice = 254;
constexpr int kSearchAllWindows = -1;
// Tab stops of the result list, in dialog units.
constexpr int kResultTabStops[] = {68, 100, 120};

// An empty text counts as blank too, since the loop then finds nothing to object to; a tab does
// not count as blank.
bool IsBlankText(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != ' ') return false;
    return true;
}

// The addresses of a part that take part in a search: trend displays and
// XY plots with several pages use their third (hold control) address too.
int SearchedAddressCount(const CPartObject& part) {
    if ((part.m_type == hmi::kTrendDisplay || part.m_type == hmi::kXYPlot) && (part.m_keyFunction & 1))
        return CPartObject::kAddresses;
    // The cap keeps slot numbers below kAddresses, whatever count the part reports.
    return std::min<int>(part.GetAddressCount(), CPartObject::kAddresses);
}

bool IsSearchedPart(const CBaseObject& object) {
    // Both tests are needed before Search casts the object to CPartObject. A part whose type has
    // an empty tag is left out as well; the tag is what its result line names it by.
    if (object.m_type <= hmi::kFirstPartType || !object.IsKindOf(RUNTIME_CLASS(CPartObject))) return false;
    char tag[3];
    object.GetTypeTag(tag);
    return tag[0] != 0;
}

// "WINDOW_0012 :\t"; a negative shown number "WINDOW_(-5)    :\t".
CString ResultWindowLabel(int shown) {
    CString label;
    if (shown < 0)
        label.Format("WINDOW_(%d)    :\t", shown);
    else
        label.Format("WINDOW_%04d :\t", shown);
    return label;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFindReplaceAddressDialog, CDialog)
ON_BN_CLICKED(IDC_FR_FIND, OnFind)
ON_BN_CLICKED(IDC_FR_REPLACE, OnReplace)
ON_BN_CLICKED(IDC_FR_REPLACE_ALL, OnReplaceAll)
ON_BN_CLICKED(IDC_FR_BIT, OnKindChange)
ON_BN_CLICKED(IDC_FR_WORD, OnKindChange)
ON_BN_CLICKED(IDC_FR_WHOLE, OnKindChange)
ON_CBN_SELCHANGE(IDC_FR_WINDOW, OnWindowChange)
ON_CBN_SELCHANGE(IDC_FR_FIND_DEVICE, ClearResults)
ON_EN_CHANGE(IDC_FR_FIND_ADDRESS, ClearResults)
ON_CBN_SELCHANGE(IDC_FR_REPLACE_DEVICE, OnReplaceDeviceChange)
END_MESSAGE_MAP()

CFindReplaceAddressDialog::CFindReplaceAddressDialog(CKDDoc& doc, CWnd* pParent)
    : CDialog(IDD_FIND_REPLACE_ADDRESS, pParent), m_doc(doc) {}

void CFindReplaceAddressDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_FR_FIND_ADDRESS, m_findAddress);
    DDX_Text(pDX, IDC_FR_REPLACE_ADDRESS, m_replaceAddress);
    DDX_Check(pDX, IDC_FR_WHOLE, m_wholeAddress);
}

BOOL CFindReplaceAddressDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    static_cast<CListBox*>(GetDlgItem(IDC_FR_RESULTS))->SetTabStops(int(std::size(kResultTabStops)), kResultTabStops);
    // The kind must be set before FillDeviceLists runs, because that keeps only the devices of
    // m_addressKind.
    m_addressKind = 0;
    m_window = kSearchAllWindows;
    static_cast<CButton*>(GetDlgItem(IDC_FR_BIT))->SetCheck(1);
    static_cast<CButton*>(GetDlgItem(IDC_FR_WORD))->SetCheck(0);
    FillDeviceLists();
    FillWindowList();
    return TRUE;
}

void CFindReplaceAddressDialog::FillDeviceLists() {
    auto* find = static_cast<CComboBox*>(GetDlgItem(IDC_FR_FIND_DEVICE));
    auto* replace = static_cast<CComboBox*>(GetDlgItem(IDC_FR_REPLACE_DEVICE));
    find->ResetContent();
    replace->ResetContent();
    if (const CPLCTypeLIB* plc = g_context.m_plcTypeLib; plc && m_doc.m_plcTypeIndex >= 0) {
        const WORD p = WORD(m_doc.m_plcTypeIndex);
        for (int d = 0; d <= kLastSearchedDevice; ++d) {
            if (plc->GetDeviceKind(p, WORD(d)) != m_addressKind) continue;
            find->AddString(plc->GetDeviceName(p, WORD(d)));
            replace->AddString(plc->GetDeviceName(p, WORD(d)));
        }
    }
    find->SetCurSel(0);
    replace->SetCurSel(0);
    // The names are emptied first so that a list without entries leaves no old device behind; with
    // an empty find device IsHit refuses every address.
    m_findDevice.Empty();
    m_replaceDevice.Empty();
    if (find->GetCount() > 0) find->GetLBText(0, m_findDevice);
    if (replace->GetCount() > 0) replace->GetLBText(0, m_replaceDevice);
    ClearResults();
}

void CFindReplaceAddressDialog::FillWindowList() {
    auto* windows = static_cast<CComboBox*>(GetDlgItem(IDC_FR_WINDOW));
    windows->ResetContent();
    // The window number travels as item data because missing windows are skipped: if only windows
    // 10 and 12 exist, position 2 of the list stands for window 12.
    windows->SetItemData(windows->AddString("All"), DWORD_PTR(kSearchAllWindows));
    for (int w = kFirstSearchedWindow; w < CKDDoc::kWindows; ++w)
        if (m_doc.WindowExists(w)) windows->SetItemData(windows->AddString(g_context.WindowNoToString(w)), DWORD_PTR(w));
    windows->SetCurSel(0);
}

void CFindReplaceAddressDialog::ClearResults() {
    static_cast<CListBox*>(GetDlgItem(IDC_FR_RESULTS))->ResetContent();
    // The hits hold plain pointers to parts, so they go together with the lines that show them,
    // and the replace buttons go off until the next Find.
    m_hits.clear();
    m_pending.clear();
    m_resultCount = 0;
    EnableReplace(false, false);
}

void CFindReplaceAddressDialog::EnableReplace(bool replace, bool all) {
    GetDlgItem(IDC_FR_REPLACE)->EnableWindow(replace);
    GetDlgItem(IDC_FR_REPLACE_ALL)->EnableWindow(all);
}

void CFindReplaceAddressDialog::OnKindChange() {
    m_addressKind = static_cast<CButton*>(GetDlgItem(IDC_FR_WORD))->GetCheck() ? 1 : 0;
    FillDeviceLists();
}

void CFindReplaceAddressDialog::OnWindowChange() {
    auto* windows = static_cast<CComboBox*>(GetDlgItem(IDC_FR_WINDOW));
    const int n = windows->GetCurSel();
    // Position 0 is the "All" entry; no selection (-1) is treated the same way.
    m_window = n > 0 ? int(windows->GetItemData(n)) : kSearchAllWindows;
    ClearResults();
}

void CFindReplaceAddressDialog::OnReplaceDeviceChange() {
    auto* replace = static_cast<CComboBox*>(GetDlgItem(IDC_FR_REPLACE_DEVICE));
    if (replace->GetCurSel() >= 0) replace->GetLBText(replace->GetCurSel(), m_replaceDevice);
}

void CFindReplaceAddressDialog::TakeFields() {
    UpdateData(TRUE);
    auto* find = static_cast<CComboBox*>(GetDlgItem(IDC_FR_FIND_DEVICE));
    // When nothing is selected in the list, the device name read earlier stays in force.
    if (find->GetCurSel() >= 0) find->GetLBText(find->GetCurSel(), m_findDevice);
    OnReplaceDeviceChange();
}

bool CFindReplaceAddressDialog::MatchAddress(const CString& text) const {
    // Tested before the whole-address option, so a blank find text matches every address in either
    // mode. Otherwise "10" finds "100" and "210" as a part, but only "10" as a whole.
    if (IsBlankText(m_findAddress)) return true;
    if (m_wholeAddress) return text == m_findAddress;
    return text.Find(m_findAddress) >= 0;
}

// In partial mode every occurrence is replaced: "10" to "20" turns "1010" into "2020". With an
// empty find or replace text the address text stays as it is, and a replacement then changes just
// the device.
CString CFindReplaceAddressDialog::RewriteAddress(const CString& text) const {
    if (m_wholeAddress) return m_replaceAddress;
    CString result = text;
    if (!m_findAddress.IsEmpty() && !m_replaceAddress.IsEmpty()) result.Replace(m_findAddress, m_replaceAddress);
    return result;
}

CString CFindReplaceAddressDialog::DeviceNameOf(BYTE code) const {
    const CPLCTypeLIB* plc = g_context.m_plcTypeLib;
    if (!plc || m_doc.m_plcTypeIndex < 0) return CString();
    const WORD p = WORD(m_doc.m_plcTypeIndex);
    // The part stores a device code while the library names devices by row, so the code is first
    // turned into its row.
    const BYTE row = plc->FindDeviceIndex(p, code);
    return row == 255 ? CString() : plc->GetDeviceName(p, row);
}

bool CFindReplaceAddressDialog::IsHit(const Hit& hit) const {
    const CPartObject& part = *hit.part;
    const auto i = size_t(hit.slot);
    // Addresses taken from a tag follow the tag; those on the auxiliary link
    // name devices of another PLC type.
    if (part.m_addrUseTag[i] || part.m_addrAux[i]) return false;
    if (m_findDevice.IsEmpty() || DeviceNameOf(part.m_addrDevice[i]) != m_findDevice) return false;
    return MatchAddress(part.m_addrText[i]);
}

std::vector<CFindReplaceAddressDialog::Hit> CFindReplaceAddressDialog::Search() const {
    std::vector<Hit> hits;
    const int first = m_window == kSearchAllWindows ? kFirstSearchedWindow : m_window;
    const int last = m_window == kSearchAllWindows ? CKDDoc::kWindows - 1 : m_window;
    for (int w = std::max(first, kFirstSearchedWindow); w <= last && w < CKDDoc::kWindows; ++w) {
        const CObList& list = m_doc.m_windowObjects[size_t(w)];
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            auto* object = static_cast<CBaseObject*>(list.GetNext(pos));
            if (!IsSearchedPart(*object)) continue;
            auto* part = static_cast<CPartObject*>(object);
            for (int slot = 0; slot < SearchedAddressCount(*part); ++slot)
                if (IsHit({w, part, slot})) hits.push_back({w, part, slot});
        }
    }
    return hits;
}

CString CFindReplaceAddressDialog::ResultLine(int window, const CPartObject& part, int slot) const {
    // When user windows are numbered from 1, the shown number is 9 lower: window 10 appears as
    // WINDOW_0001, and window 4 as WINDOW_(-5).
    const int shown = g_context.GetFirstUserWindowNo() == 1 ? window - 9 : window;
    char tag[3];
    part.GetTypeTag(tag);
    CString line = ResultWindowLabel(shown);
    line += CString(tag, 2) + "_" + CEditorContext::LongToString(LONG(part.m_objectId)) + "\t";
    return line + DeviceNameOf(part.m_addrDevice[size_t(slot)]) + part.m_addrText[size_t(slot)];
}

void CFindReplaceAddressDialog::OnFind() {
    TakeFields();
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_FR_RESULTS));
    list->ResetContent();
    m_hits = Search();
    for (const Hit& hit : m_hits) list->AddString(ResultLine(hit.window, *hit.part, hit.slot));
    m_resultCount = int(m_hits.size());
    m_pending.assign(m_hits.size(), true);
    if (m_hits.empty()) {
        // This line is a message and no hit: m_hits is empty here, so list and hits do not
        // correspond and both buttons stay off.
        list->AddString("Cannot find \"" + m_findDevice + m_findAddress + "\"");
        EnableReplace(false, false);
        return;
    }
    list->SetCurSel(0);
    EnableReplace(true, true);
}

// Compares the stored pointer with those in the window's list without following it. It must come
// before IsHit, which reads the part, because the part may have left the window since Find.
bool CFindReplaceAddressDialog::StillListed(const Hit& hit) const {
    return m_doc.m_windowObjects[size_t(hit.window)].Find(hit.part) != nullptr;
}

BYTE CFindReplaceAddressDialog::ReplacedDevice(const Hit& hit) const {
    if (const CPLCTypeLIB* plc = g_context.m_plcTypeLib; plc && m_doc.m_plcTypeIndex >= 0) {
        const int code = plc->FindDeviceCodeByName(WORD(m_doc.m_plcTypeIndex), m_replaceDevice);
        // A name the library does not know leaves the hit on its present device.
        if (code >= 0) return BYTE(code);
    }
    return hit.part->m_addrDevice[size_t(hit.slot)];
}

int CFindReplaceAddressDialog::CheckReplacement(const Hit& hit) const {
    const CString text = RewriteAddress(hit.part->m_addrText[size_t(hit.slot)]);
    // The address page's own limit, then the compiler's reading of the text.
    if (text.GetLength() > CAddressBlock::kDeviceAddressChars) return CPLCTypeLIB::kTypeMismatch;
    const CPLCTypeLIB* plc = g_context.m_plcTypeLib;
    if (!plc || m_doc.m_plcTypeIndex < 0) return 1;
    BYTE bit = 0;
    DWORD value = 0;
    return plc->CheckAddress(1, bit, value, text, WORD(m_doc.m_plcTypeIndex), ReplacedDevice(hit), 0);
}

void CFindReplaceAddressDialog::Replace(const Hit& hit, int line) {
    const auto i = size_t(hit.slot);
    // With an empty find text the line stays pending, so it can be rewritten again as long as it
    // is still a hit; otherwise one rewrite per Find is the limit.
    if (!m_findAddress.IsEmpty()) m_pending[size_t(line)] = false;
    hit.part->m_addrDevice[i] = ReplacedDevice(hit);
    hit.part->m_addrText[i] = RewriteAddress(hit.part->m_addrText[i]);
    m_doc.ChangedWithoutUndoStep(hit.window);
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_FR_RESULTS));
    // The line is taken out and put back at the same position, so the line numbers keep matching
    // m_hits and m_pending.
    list->DeleteString(UINT(line));
    list->InsertString(line, ResultLine(hit.window, *hit.part, hit.slot));
    list->SetCurSel(line);
}

// Works in two passes over the chosen lines, checking all before writing any: if the third of five
// results is refused, the first two have not been touched. The pending mark stops repeated growth:
// replacing "1" by "11" in "D1" gives a text that still matches, and a second pass would lengthen
// it again.
bool CFindReplaceAddressDialog::ReplaceHits(int line) {
    TakeFields();
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_FR_RESULTS));
    // Replace moves the selection to each line it rewrites, so the user's own line is remembered
    // and put back at the end.
    const int selected = list->GetCurSel();
    // A line stands for its own address, so a replacement that still matches
    // is never taken for another line's hit.
    std::vector<int> lines;
    for (int n = 0; n < int(m_hits.size()); ++n) {
        if (line >= 0 && n != line) continue;
        const Hit& hit = m_hits[size_t(n)];
        if (m_pending[size_t(n)] && StillListed(hit) && IsHit(hit)) lines.push_back(n);
    }
    // A result that is no address of its device would be compiled as some
    // other address: the first such part is named and nothing is replaced.
    for (int n : lines) {
        const Hit& hit = m_hits[size_t(n)];
        if (const int result = CheckReplacement(hit); result != 1) {
            CErrorBox().Show(result, hmi::kMessageError, g_context.PartPlace(hit.window, *hit.part));
            return false;
        }
    }
    for (int n : lines) Replace(m_hits[size_t(n)], n);
    list->SetCurSel(selected);
    m_doc.SetModifiedFlag(TRUE);
    return true;
}

void CFindReplaceAddressDialog::OnReplace() {
    const int line = static_cast<CListBox*>(GetDlgItem(IDC_FR_RESULTS))->GetCurSel();
    if (line < 0) return;
    // After a single replacement Replace All stays off until the next Find, while Replace can go
    // on line by line.
    if (ReplaceHits(line)) GetDlgItem(IDC_FR_REPLACE_ALL)->EnableWindow(FALSE);
}

void CFindReplaceAddressDialog::OnReplaceAll() {
    if (static_cast<CListBox*>(GetDlgItem(IDC_FR_RESULTS))->GetCount() < 1) return;
    if (ReplaceHits(-1)) EnableReplace(false, false);
}
