/*
 * Lists the selected, addressed parts of one window and opens the address sheet of the line the
 * user picks, storing the result in the part itself. The list box holds text only, so a line
 * number is the one link back to a part: filling and lookup walk the window's object list in the
 * same order with the same filter. After a store the texts are rebuilt and the line is selected
 * again.
 */
#include "editor/view/partaddressdialog.h"

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/partsheetopener.h"
#include "platform/ui/listbox.h"

using namespace hmi;

BEGIN_MESSAGE_MAP(CPartAddressDialog, CDialog)
    ON_BN_CLICKED(CPartAddressDialog::kSetting, OnSetting)
    ON_LBN_DBLCLK(CPartAddressDialog::kList, OnSetting)
END_MESSAGE_MAP()

namespace {

// Characters kept of a tag on a two-address line: "PUMP_01" has seven and becomes "PUMP_0..",
// while a tag of six is shown whole.
constexpr int kShortTag = 6;

CListBox* AddressList(const CDialog& d) { return static_cast<CListBox*>(d.GetDlgItem(CPartAddressDialog::kList)); }

// Decides which objects get a line. FillList and PartOfLine must share this test, or a line would
// lead to the wrong part.
bool IsListed(const CBaseObject& object) {
    return object.m_type > kFirstPartType && object.m_selected && object.GetAddressCount() > 0;
}

// Looks up the device name under the document's PLC type. Without a library the name stays empty
// and the text starts with the space.
CString DeviceAddress(const CPartObject& part, const CKDDoc& doc, int i) {
    CString device;
    if (CPLCTypeLIB* lib = g_context.m_plcTypeLib) {
        const WORD p = WORD(doc.m_plcTypeIndex);
        device = lib->GetDeviceName(p, lib->FindDeviceIndex(p, part.m_addrDevice[size_t(i)]));
    }
    return device + " " + part.m_addrText[size_t(i)];
}

// Address i of a two-address line: a long tag name is cut short.
CString ShortAddress(const CPartObject& part, const CKDDoc& doc, int i) {
    // The tag flag is kept per address, so one line can show a tag beside a device address.
    if (!part.m_addrUseTag[size_t(i)]) return DeviceAddress(part, doc, i);
    const CString& tag = part.m_addrTag[size_t(i)];
    return tag.GetLength() > kShortTag ? tag.Left(kShortTag) + ".." : tag;
}

// The caption's type names.
CString AddressTypeName(BYTE type) {
    switch (type) {
        case kBitLamp: return "Bit Lamp";
        case kWordLamp: return "Word Lamp";
        case kSetBit: return "Set Bit";
        case kSetWord: return "Set Word";
        case kToggleSwitch: return "Toggle Switch";
        case kMultiStateSwitch: return "MultiState Switch";
        case kNumericInput: return "Numeric Input Extend";
        case kNumericDisplay: return "Numeric Data";
        case kAsciiInput: return "ASCII Input Extend";
        case kAsciiDisplay: return "ASCII Data";
        case kMovingShape: return "Moving Shape";
        case kAnimation: return "Animation";
        case kIndirectWindow: return "Indirect Window";
        case kBarGraph: return "Bar Graph";
        case kAlarmDisplay: return "Alarm Display";
        case kDirectWindow: return "Direct Window";
        case kMeterDisplay: return "Meter Display";
        case kRecipeTransfer: return "Recipe Transfer";
        case kEventDisplay: return "Event Display";
        default: return "Part";
    }
}

}  // namespace

CPartAddressDialog::CPartAddressDialog(CWnd* pParent) : CDialog(kTemplate, pParent) {}

CString CPartAddressDialog::FormatPartLine(const CPartObject& part, const CKDDoc& doc) {
    char tag[3] = {};
    part.GetTypeTag(tag);
    const CString head = CString(tag) + "_" + CEditorContext::LongToString(LONG(part.m_objectId)) + "\t:\t";
    switch (part.GetAddressCount()) {
        // A single address has the rest of the line to itself, so its tag is not cut.
        case 1: return head + (part.m_addrUseTag[0] ? part.m_addrTag[0] : DeviceAddress(part, doc, 0));
        case 2: return head + ShortAddress(part, doc, 0) + "\t" + ShortAddress(part, doc, 1);
        default: return "No address";
    }
}

CPartObject* CPartAddressDialog::PartOfLine(int n) const {
    CKDDoc* doc = g_context.GetActiveDoc();
    if (!doc || n < 0 || m_window < 0 || m_window >= CKDDoc::kWindows) return nullptr;
    CObList& list = doc->m_windowObjects[size_t(m_window)];
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(list.GetNext(pos));
        // The countdown runs for listed objects only: n = 2 passes two of them and returns the
        // third. An object that is no CPartObject uses up its line but gives null.
        if (IsListed(*object) && n-- == 0) return dynamic_cast<CPartObject*>(object);
    }
    return nullptr;
}

void CPartAddressDialog::FillList() {
    CListBox* list = AddressList(*this);
    list->ResetContent();
    CKDDoc* doc = g_context.GetActiveDoc();
    if (!doc || m_window < 0 || m_window >= CKDDoc::kWindows) return;
    CObList& objects = doc->m_windowObjects[size_t(m_window)];
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(objects.GetNext(pos));
        if (!IsListed(*object)) continue;
        auto* part = dynamic_cast<CPartObject*>(object);
        // An object that fails the cast still gets a line, which keeps the numbering in step with
        // PartOfLine.
        list->AddString(part ? FormatPartLine(*part, *doc) : CString("No address"));
    }
}

BOOL CPartAddressDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const int stops[] = {24, 32, 84};
    AddressList(*this)->SetTabStops(3, stops);
    FillList();
    if (AddressList(*this)->GetCount() > 0) AddressList(*this)->SetCurSel(0);
    else GetDlgItem(kSetting)->EnableWindow(FALSE);
    return TRUE;
}

void CPartAddressDialog::OnSetting() {
    const int line = AddressList(*this)->GetCurSel();
    CPartObject* part = PartOfLine(line);
    CKDDoc* doc = g_context.GetActiveDoc();
    if (!part || !doc) return;
    CPartSheetOpener opener(*doc, m_window, *part, PartSheetUse::kAddressOnly,
                            AddressTypeName(part->m_type) + " Object's Address");
    if (opener.DoModal() != IDOK) return;
    doc->m_currentWindow = m_window;
    // The window's objects stay in place: the snapshot copies them.
    doc->RecordUndoStep(1);
    // Stored after the undo step is recorded, since a later snapshot would already hold the new
    // addresses.
    opener.Store();
    // Brings m_formatB in line with the stored word count: 1 stays 1 and sets it to 1, while
    // another count, say 2, becomes 3 and sets it to 0.
    if (part->m_type == kBarGraph) {
        // One word reads fixed alarm limits; otherwise the limits come with it.
        if (part->m_addrWords[0] == 1) {
            part->m_formatB = 1;
        } else {
            part->m_addrWords[0] = 3;
            part->m_formatB = 0;
        }
    }
    doc->SetModifiedFlag(TRUE);
    FillList();
    AddressList(*this)->SetCurSel(line);
}
