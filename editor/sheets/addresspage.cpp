/*
 * Edits the read and write addresses of a screen object, and its few attributes, on one template
 * shared by all object types. Load copies the part into page members, Layout shows, captions and
 * fills the controls that the type uses, the combo handlers write selections back to the members,
 * and Store returns just the fields that the type owns. The read and write groups run through the
 * same code, with write control ids at a fixed offset from the read ones. Word count, state count
 * and mask text are also kept in g_partSheet, so a handler that changes one of them here must
 * update it there too.
 */
#include "editor/sheets/addresspage.h"

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/sheetids.h"
#include "editor/ui/projectplctype.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

using namespace hmi;

BEGIN_MESSAGE_MAP(CSetObjectScript, CAddressedPage)
ON_CBN_SELCHANGE(IDC_SCRIPT_READ_FORMAT, OnReadFormat)
ON_CBN_SELCHANGE(IDC_SCRIPT_WRITE_FORMAT, OnWriteFormat)
ON_CBN_SELCHANGE(IDC_SCRIPT_READ_WORDS, OnReadWords)
ON_CBN_SELCHANGE(IDC_SCRIPT_WRITE_WORDS, OnWriteWords)
ON_CBN_SELCHANGE(IDC_SCRIPT_STYLE, OnStyle)
ON_CBN_SELCHANGE(IDC_SCRIPT_AUX_STYLE, OnAuxStyle)
END_MESSAGE_MAP()

namespace {
// The read group's controls; the write group's are these plus the offset.
constexpr int kGroupControls[] = {
    IDC_SCRIPT_READ_AUX,     IDC_SCRIPT_READ_GROUP,         IDC_SCRIPT_READ_DEVICE_LABEL,
    IDC_SCRIPT_READ_ADDRESS_LABEL, IDC_SCRIPT_READ_TAG,     IDC_SCRIPT_READ_DEVICE,
    IDC_SCRIPT_READ_ADDRESS, IDC_SCRIPT_READ_FORMAT,        IDC_SCRIPT_READ_WORDS_LABEL,
    IDC_SCRIPT_READ_WORDS,
};
constexpr int kAttributeControls[] = {
    IDC_SCRIPT_ATTRIBUTE_GROUP, IDC_SCRIPT_STYLE_LABEL, IDC_SCRIPT_STYLE, IDC_SCRIPT_AUX_STYLE_LABEL,
    IDC_SCRIPT_AUX_STYLE,       IDC_SCRIPT_DATA_LABEL,  IDC_SCRIPT_DATA,  IDC_SCRIPT_DATA2_LABEL,
    IDC_SCRIPT_DATA2,
};
constexpr int kMaxStates = 32;

bool IsNumeric(BYTE type) { return type == kNumericInput || type == kNumericDisplay; }
bool IsAscii(BYTE type) { return type == kAsciiInput || type == kAsciiDisplay; }
bool IsAlarmLayout(BYTE type) { return type == kAlarmDisplay || type == kAlarmBar; }
bool TakesStateCount(BYTE type) {
    return type == kWordLamp || type == kMultiStateSwitch || type == kMovingShape || type == kAnimation;
}
}  // namespace

namespace {
constexpr CAddressBlock::Controls kReadBlock{IDC_SCRIPT_READ_AUX,    IDC_SCRIPT_READ_TAG,
                                             IDC_SCRIPT_READ_DEVICE_LABEL,  IDC_SCRIPT_READ_DEVICE,
                                             IDC_SCRIPT_READ_ADDRESS_LABEL, IDC_SCRIPT_READ_ADDRESS};
// OnDeviceChosen casts a slot number straight to a Group, so the slot order and the Group values
// must agree.
constexpr size_t kReadSlot = 0, kWriteSlot = 1;

// The types for which Store writes the style and both data values. A type left out here keeps the
// part's own values unless Store has a branch for it.
bool KeepsStyleAndData(BYTE type) {
    switch (type) {
    case kBitLamp: case kWordLamp: case kToggleSwitch: case kMultiStateSwitch: case kAsciiInput: case kAsciiDisplay:
        return true;
    default:
        return false;
    }
}
}  // namespace


// Fills the members without looking at the type. m_paramA goes into both m_nLines and m_nSpeed
// because its meaning depends on the type; Store later picks the one that applies.
void CSetObjectScript::Load(CPartObject& part, const PageContext& context) {
    CAddressedPage::Load(part, context);
    CSetObjectScript& page = *this;
    page.m_bAddressOnly = context.use == PartSheetUse::kAddressOnly;
    page.m_nType = part.m_type;
    page.m_nWindow = WORD(context.window);
    page.m_nStyle = part.m_style;
    page.m_nDirectWindow = part.m_windowNo;
    page.m_nLines = part.m_paramA;
    page.m_nChars = part.m_paramB;
    page.m_nSpeed = part.m_paramA;
    page.m_nData = int(part.m_valueA);
    page.m_nData2 = int(part.m_valueB);
}

// Writes only the fields that belong to the part's type. Writing them all would damage other
// types, since m_paramA, for example, is a line count for alarms and a speed for screen
// attributes.
void CSetObjectScript::Store(CPartObject& part, const PageContext& context) const {
    CAddressedPage::Store(part, context);
    const CSetObjectScript& page = *this;
    if (KeepsStyleAndData(part.m_type)) {
        part.m_style = page.m_nStyle;
        part.m_valueA = DWORD(page.m_nData);
        part.m_valueB = DWORD(page.m_nData2);
    } else if (part.m_type == kDirectWindow) {
        part.m_style = page.m_nStyle;
        part.m_windowNo = page.m_nDirectWindow;
    } else if (part.m_type == kAlarmDisplay || part.m_type == kAlarmBar) {
        // A zero line count or character length is not stored; the part keeps the value it had.
        if (page.m_nLines) part.m_paramA = page.m_nLines;
        if (page.m_nChars) part.m_paramB = page.m_nChars;
    } else if (part.m_type == kScreenAttributes) {
        part.m_paramA = page.m_nSpeed;
    }
}


CSetObjectScript::CSetObjectScript() : CAddressedPage(IDD_OBJ_SCRIPT, IDC_SCRIPT_DESCRIPTION) {
    AddBlock(kReadBlock, kReadSlot);
    // The write block is the read block's ids shifted by kScriptWriteOffset, so the template has
    // to number both groups' controls in the same pattern.
    AddBlock(CAddressBlock::Offset(kReadBlock, kScriptWriteOffset), kWriteSlot);
    // The formats, word counts and state count have no lines in Load or Store; these bindings name
    // their part fields instead. A new member needs either a binding here or a line in both of
    // those methods.
    BindSlot(m_nReadFormat, &CPartObject::m_addrFlag, kReadSlot);
    BindSlot(m_nWriteFormat, &CPartObject::m_addrFlag, kWriteSlot);
    BindSlot(m_nReadWords, &CPartObject::m_addrWords, kReadSlot);
    BindSlot(m_nWriteWords, &CPartObject::m_addrWords, kWriteSlot);
    Bind(m_nStates, &CPartObject::m_stateCount);
}

// Bundles references to one group's members, so that BuildGroup and FillWords can serve both
// groups. Assigning through the result changes the page itself.
CSetObjectScript::GroupRef CSetObjectScript::Members(Group g) {
    if (g == kRead) return {m_nReadFormat, m_nReadWords, m_nReadKind, Block(kRead)};
    return {m_nWriteFormat, m_nWriteWords, m_nWriteKind, Block(kWrite)};
}

int CSetObjectScript::Id(Group g, int readId) { return readId + (g == kWrite ? kScriptWriteOffset : 0); }

// Only the two data fields are exchanged here. The combo boxes are filled by Layout and read by
// their selection handlers.
void CSetObjectScript::DoDataExchange(CDataExchange* pDX) {
    CAddressedPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SCRIPT_DATA, m_nData);
    DDX_Text(pDX, IDC_SCRIPT_DATA2, m_nData2);
}

BOOL CSetObjectScript::OnInitDialog() {
    CAddressedPage::OnInitDialog();
    // The entry position is the stored format, 0 for BIN and 1 for BCD, so the order is fixed. The
    // lists are filled once, before Layout, which selects an entry in them.
    for (Group g : {kRead, kWrite}) {
        CComboBox& format = Combo(Id(g, IDC_SCRIPT_READ_FORMAT));
        format.AddString("BIN");
        format.AddString("BCD");
    }
    Layout();
    const BOOL aux = m_nAuxPLCType != -1;
    GetDlgItem(IDC_SCRIPT_READ_AUX)->EnableWindow(aux);
    GetDlgItem(IDC_SCRIPT_WRITE_AUX)->EnableWindow(aux);
    UpdateData(FALSE);
    return TRUE;
}

void CSetObjectScript::Rebuild() {
    Layout();
    UpdateData(FALSE);
}

// Shows one group for a bit or a word address and records the kind for later calls. It switches
// the format and word controls on and sets their caption, so Layout cases that want them hidden or
// renamed must do so after this call.
void CSetObjectScript::BuildGroup(Group g, bool visible, BYTE kind, LPCTSTR title) {
    GroupRef m = Members(g);
    m.kind = kind;
    m.block.Build(kind, visible);
    if (!visible) {
        HideGroup(g);
        return;
    }
    Show(Id(g, IDC_SCRIPT_READ_GROUP), true);
    SetLabel(Id(g, IDC_SCRIPT_READ_GROUP), title);

    const bool word = kind == kWordKind;
    Show(Id(g, IDC_SCRIPT_READ_FORMAT), word);
    Show(Id(g, IDC_SCRIPT_READ_WORDS_LABEL), word);
    Show(Id(g, IDC_SCRIPT_READ_WORDS), word);
    SetLabel(Id(g, IDC_SCRIPT_READ_WORDS_LABEL), "No. of words :");
    if (!word) return;
    // The list has two entries; a larger stored format becomes BIN in the member as well as on
    // screen.
    if (m.format > 1) m.format = 0;
    Combo(Id(g, IDC_SCRIPT_READ_FORMAT)).SetCurSel(m.format);
    FillWords(g);
}

void CSetObjectScript::HideGroup(Group g) {
    for (int id : kGroupControls) Show(Id(g, id), false);
}

// Fills the word-count list with the counts the object type allows, then selects the entry for the
// current count. The list contents, the selection below and WordsOfEntry describe the same table
// and have to change together.
void CSetObjectScript::FillWords(Group g) {
    CComboBox& words = Combo(Id(g, IDC_SCRIPT_READ_WORDS));
    words.ResetContent();
    switch (m_nType) {
    case kWordLamp: case kMultiStateSwitch: case kIndirectWindow: case kAlarmDisplay: case kMeterDisplay:
    case kEventDisplay: words.AddString("1"); break;
    case kAnimation: words.AddString("2"); break;
    case kNumericInput: case kNumericDisplay:
        for (LPCTSTR n : {"1", "2", "4"}) words.AddString(n);
        break;
    case kMovingShape: words.AddString("2"); words.AddString("3"); break;
    case kBarGraph: words.AddString("1"); words.AddString("3"); break;
    default:
        for (int n = 1; n <= 16; ++n) words.AddString(CEditorContext::IntToString(n));
    }
    const int count = Members(g).words;
    int selected;
    // Turns a count into a list position. For numeric types 1, 2 and 4 words give entries 0, 1 and
    // 2; for a bar graph 3 words give entry 1; for a moving shape 3 words give entry 1, as its
    // list starts at 2.
    switch (m_nType) {
    case kNumericInput: case kNumericDisplay: selected = count == 4 ? 2 : count - 1; break;
    case kMovingShape: case kAnimation: selected = count - 2; break;
    case kBarGraph: selected = count == 1 ? 0 : 1; break;
    default: selected = count - 1;
    }
    // A count outside the list shows the first entry: a meter with 3 words would give position 2
    // in a one-entry list, so 0 is selected. The member keeps its count until a handler changes
    // it.
    if (selected < 0 || selected >= words.GetCount()) selected = 0;
    words.SetCurSel(selected);
}

// The reverse of the selection in FillWords: entry 2 of a numeric type is 4 words, entry 1 of a
// bar graph is 3, and entry 0 of a moving shape is 2.
int CSetObjectScript::WordsOfEntry(int n) const {
    switch (m_nType) {
    case kBarGraph: return n == 0 ? 1 : 3;
    case kAnimation: return 2;
    case kNumericInput: case kNumericDisplay: return n == 2 ? 4 : n + 1;
    case kMovingShape: return n + 2;
    default: return n + 1;
    }
}

// Sets the count from code and reselects the list entry to match. The list is touched only when
// the read group is a word group and its control exists.
void CSetObjectScript::SelectReadWords(int words) {
    m_nReadWords = BYTE(words);
    if (m_nReadKind == kWordKind && GetDlgItem(IDC_SCRIPT_READ_WORDS)) FillWords(kRead);
}

// Besides hiding the controls, this restores the default captions and empties both combos.
// Otherwise a caption such as "Break time :" would stay for a type that shows the controls without
// renaming them.
void CSetObjectScript::HideAttributes() {
    for (int id : kAttributeControls) Show(id, false);
    SetLabel(IDC_SCRIPT_STYLE_LABEL, "Style :");
    SetLabel(IDC_SCRIPT_AUX_STYLE_LABEL, "Aux. style :");
    SetLabel(IDC_SCRIPT_DATA_LABEL, "Data :");
    SetLabel(IDC_SCRIPT_DATA2_LABEL, "Data :");
    Combo(IDC_SCRIPT_STYLE).ResetContent();
    Combo(IDC_SCRIPT_AUX_STYLE).ResetContent();
}

template <class T>
void CSetObjectScript::FillNumbers(int id, int from, int to, T& value) {
    // The base version works on int; its result is taken back into the member, whatever integer
    // type that has.
    value = T(CObjectPage::FillNumbers(id, from, to, int(value)));
}

void CSetObjectScript::FillStyle(std::initializer_list<LPCTSTR> items) {
    CComboBox& combo = Combo(IDC_SCRIPT_STYLE);
    combo.ResetContent();
    for (LPCTSTR item : items) combo.AddString(item);
    // Screen attributes keep this choice in m_nSpeed, the member that Store writes to m_paramA for
    // them; the other types use m_nStyle.
    WORD& value = m_nType == kScreenAttributes ? m_nSpeed : m_nStyle;
    // A value past the list falls back to the first entry in the member too: style 3 on a bit
    // lamp, which has entries 0 to 2, becomes "Normal".
    if (value >= items.size()) value = 0;
    combo.SetCurSel(value);
    Show(IDC_SCRIPT_STYLE_LABEL, true);
    Show(IDC_SCRIPT_STYLE, true);
}

// Lists the windows that exist and records their numbers in m_windowList, because a list position
// is not a window number. With windows 10, 12 and 15, entry 1 stands for window 12.
void CSetObjectScript::FillWindowList() {
    CComboBox& combo = Combo(IDC_SCRIPT_AUX_STYLE);
    combo.ResetContent();
    m_windowList.clear();
    if (const CKDDoc* doc = Doc())
        for (int w = 0; w < CKDDoc::kWindows; ++w)
            if (doc->WindowExists(w)) {
                m_windowList.push_back(WORD(w));
                combo.AddString(g_context.WindowNoToString(w));
            }
    int selected = 0;
    for (size_t i = 0; i < m_windowList.size(); ++i)
        if (m_windowList[i] == m_nDirectWindow) selected = int(i);
    // If the stored window is not in the list, the member moves to the first one that is. With no
    // windows at all it keeps its number.
    if (!m_windowList.empty()) m_nDirectWindow = m_windowList[size_t(selected)];
    combo.SetCurSel(selected);
}

// The break time applies to the two blinking functions only, styles 1 and 2. It reads m_nStyle, so
// Layout calls it after FillStyle, which may reset that value.
void CSetObjectScript::ShowBreakTime() {
    Show(IDC_SCRIPT_DATA_LABEL, m_nStyle != 0);
    Show(IDC_SCRIPT_DATA, m_nStyle != 0);
}

// Rebuilds the page for the object type: everything is hidden first, then each case shows what it
// needs. It can run again at any time, and it may correct members that are out of range for their
// lists.
void CSetObjectScript::Layout() {
    constexpr BYTE bit = kBitKind, word = kWordKind;
    // A group the type does not use is only hidden: its members go back as
    // they came.
    HideGroup(kRead);
    HideGroup(kWrite);
    HideAttributes();
    auto showAuxStyle = [this](LPCTSTR label) {
        SetLabel(IDC_SCRIPT_AUX_STYLE_LABEL, label);
        Show(IDC_SCRIPT_AUX_STYLE_LABEL, true);
        Show(IDC_SCRIPT_AUX_STYLE, true);
    };
    auto states = [&] {
        showAuxStyle("No. of states :");
        FillNumbers(IDC_SCRIPT_AUX_STYLE, 1, kMaxStates, m_nStates);
    };
    // Shows all the attribute controls with the default captions that HideAttributes has just set.
    auto asTemplate = [this] {
        for (int id : kAttributeControls) Show(id, true);
    };
    switch (m_nType) {
    case kBitLamp:
        BuildGroup(kRead, true, bit, "Read address");
        SetLabel(IDC_SCRIPT_STYLE_LABEL, "Function :");
        FillStyle({"Normal", "Blinking on state 0", "Blinking on state 1"});
        SetLabel(IDC_SCRIPT_DATA_LABEL, "Break time :");
        ShowBreakTime();
        break;
    case kWordLamp:
        BuildGroup(kRead, true, word, "Read address");
        states();
        break;
    case kSetBit:
        // This type has a single address, which sits in the read slot although it is captioned as
        // a write address; set word and recipe transfer do the same.
        BuildGroup(kRead, true, bit, "Write address :");
        asTemplate();
        break;
    case kSetWord:
        BuildGroup(kRead, true, word, "Write address :");
        // Has to follow BuildGroup, which has just shown these controls for a word address.
        Show(IDC_SCRIPT_READ_WORDS_LABEL, false);
        Show(IDC_SCRIPT_READ_WORDS, false);
        asTemplate();
        break;
    case kToggleSwitch:
        BuildGroup(kRead, true, bit, "Read address");
        BuildGroup(kWrite, true, bit, "Write address :");
        SetLabel(IDC_SCRIPT_STYLE_LABEL, "Switch style :");
        FillStyle({"ON", "OFF", "Toggle", "Momentary"});
        break;
    case kMultiStateSwitch:
        BuildGroup(kRead, true, word, "Read address");
        BuildGroup(kWrite, true, word, "Write address :");
        SetLabel(IDC_SCRIPT_STYLE_LABEL, "Switch style :");
        FillStyle({"JOG+", "JOG-"});
        states();
        break;
    case kNumericInput:
        BuildGroup(kRead, true, word, "Read address");
        // The second slot holds a bit here, the trigger, and not a word to write; ASCII input does
        // the same.
        BuildGroup(kWrite, true, bit, "Trigger address :");
        break;
    case kNumericDisplay: case kIndirectWindow: case kBarGraph: case kMeterDisplay:
        BuildGroup(kRead, true, word, "Read address");
        break;
    case kAsciiInput:
        BuildGroup(kRead, true, word, "Read address");
        Show(IDC_SCRIPT_READ_FORMAT, false);
        BuildGroup(kWrite, true, bit, "Trigger address :");
        SetLabel(IDC_SCRIPT_STYLE_LABEL, "Adjust :");
        FillStyle({"Left", "Right "});
        break;
    case kAsciiDisplay:
        BuildGroup(kRead, true, word, "Read address");
        Show(IDC_SCRIPT_READ_FORMAT, false);
        break;
    case kMovingShape:
        BuildGroup(kRead, true, word, "Read address");
        asTemplate();
        break;
    case kAnimation:
        BuildGroup(kRead, true, word, "Read address");
        states();
        break;
    case kAlarmDisplay: case kAlarmBar: {
        if (m_nType == kAlarmDisplay) BuildGroup(kRead, true, word, "Read address");
        const SIZE size = Doc() ? Doc()->GetWindowSize(m_nWindow) : SIZE{0, 0};
        SetLabel(IDC_SCRIPT_STYLE_LABEL, "Display line :");
        Show(IDC_SCRIPT_STYLE_LABEL, true);
        Show(IDC_SCRIPT_STYLE, true);
        // The limits come from the window size, at 16 pixels a line and 8 a character, less one. A
        // 640 by 480 window allows 29 lines and 79 characters.
        FillNumbers(IDC_SCRIPT_STYLE, 1, int(size.cy) / 16 - 1, m_nLines);
        showAuxStyle("Char. length :");
        FillNumbers(IDC_SCRIPT_AUX_STYLE, 1, int(size.cx) / 8 - 1, m_nChars);
        break;
    }
    case kTrendDisplay: case kXYPlot:
        BuildGroup(kRead, true, word, "Read address");
        // Replaces the "No. of words :" caption that BuildGroup set, so it must come after it.
        SetLabel(IDC_SCRIPT_READ_WORDS_LABEL, "No. of channel :");
        asTemplate();
        break;
    case kDirectWindow:
        BuildGroup(kRead, true, bit, "Read address");
        showAuxStyle("Window No. :");
        FillWindowList();
        break;
    case kScreenAttributes:
        SetLabel(IDC_SCRIPT_STYLE_LABEL, "Show speed :");
        FillStyle({"Fast", "Slow"});
        break;
    case kRecipeTransfer:
        BuildGroup(kRead, true, word, "Write address :");
        for (int id : {IDC_SCRIPT_READ_FORMAT, IDC_SCRIPT_READ_WORDS_LABEL, IDC_SCRIPT_READ_WORDS}) Show(id, false);
        asTemplate();
        break;
    case kEventDisplay:
        BuildGroup(kRead, true, word, "Read address");
        BuildGroup(kWrite, true, word, "Write address :");
        break;
    default:
        break;
    }
    switch (m_nType) {
    case kBitLamp: case kToggleSwitch: case kMultiStateSwitch: case kAsciiInput: case kAlarmDisplay:
    case kScreenAttributes: case kAlarmBar:
        Show(IDC_SCRIPT_ATTRIBUTE_GROUP, true);
        break;
    default:
        break;
    }
    // Comes last so that it overrides whatever the cases showed. The attribute members are still
    // loaded and stored when their controls are hidden.
    if (m_bAddressOnly)
        for (int id : kAttributeControls) Show(id, false);
}

// Brings the word count into line with g_partSheet when the page is shown. Format 4 needs 2 words
// and format 5 needs 4; under other formats a count of 4 drops to 1, while 1 and 2 stay. A bar
// graph takes 1 word or, for anything else, 3.
BOOL CSetObjectScript::OnSetActive() {
    if (IsNumeric(m_nType)) {
        const BYTE format = g_partSheet.m_numericFormat;
        if (format == 4) SelectReadWords(2);
        else if (format == 5) SelectReadWords(4);
        else if (m_nReadWords == 4) SelectReadWords(1);
    } else if (m_nType == kBarGraph) {
        SelectReadWords(g_partSheet.m_wordCount == 1 ? 1 : 3);
    }
    return CAddressedPage::OnSetActive();
}

void CSetObjectScript::OnDeviceChosen(size_t n) {
    const Group g = Group(n);
    CAddressBlock& block = Block(g);
    const BYTE device = Address(g).device;
    if (g == kRead && IsNumeric(m_nType)) {
        const BYTE format = Plc().GetDeviceFormat(block.PlcType(), device);
        // The device can dictate the count: format 1 forces one word, and format 2 raises a
        // selected "1" to two words but leaves larger choices alone.
        if (format == 1) SelectReadWords(1);
        else if (format == 2 && Combo(IDC_SCRIPT_READ_WORDS).GetCurSel() == 0) SelectReadWords(2);
        g_partSheet.m_wordCount = m_nReadWords;
    }
    // Styles 7 and 8 are kept only with device 0. The selection is moved back to it, and the style
    // drops to 0 only if SelectDevice reports failure; for other styles that call is not made.
    if (m_nType == kSetBit && (m_nStyle == 7 || m_nStyle == 8) && device != 0 && !block.SelectDevice(0))
        m_nStyle = 0;
}

void CSetObjectScript::OnFormat(Group g) { TakeSelection(Id(g, IDC_SCRIPT_READ_FORMAT), Members(g).format); }

void CSetObjectScript::OnReadWords() {
    const int selected = Combo(IDC_SCRIPT_READ_WORDS).GetCurSel();
    if (selected < 0) return;
    // A moving shape does not take its count from this list: refilling it reselects the entry for
    // the unchanged m_nReadWords, which undoes the user's choice.
    if (m_nType == kMovingShape) {
        FillWords(kRead);
        return;
    }
    m_nReadWords = BYTE(WordsOfEntry(selected));
    g_partSheet.m_wordCount = m_nReadWords;
    // Follows the new count because the mask length is worked out from it.
    RebuildMask();
}

void CSetObjectScript::RebuildMask() {
    CString mask;
    if (IsNumeric(m_nType)) {
        const BYTE format = g_partSheet.m_numericFormat;
        // One 'F' stands for 4 bits and one '1' for a single bit of a 16-bit word, so two words
        // give 8 or 32 characters.
        if (format == 1) mask = CString('F', 4 * m_nReadWords);
        else if (format == 2) mask = CString('1', 16 * m_nReadWords);
        // Applies the same format rule as OnSetActive. Choosing "1" while the format is 4
        // therefore goes back to 2 words, and the shared count is written again afterwards.
        if (format == 4) SelectReadWords(2);
        else if (format == 5) SelectReadWords(4);
        else if (m_nReadWords == 4) SelectReadWords(1);
        g_partSheet.m_wordCount = m_nReadWords;
    } else if (IsAscii(m_nType)) {
        // Two characters fit in a word, so 3 words give "AAAAAA". Types that are neither numeric
        // nor ASCII store an empty mask.
        mask = CString('A', 2 * m_nReadWords);
    }
    g_partSheet.m_maskText = mask;
}

// Only the multi-state switch and the event display show this list, and FillWords gives both the
// single entry "1", so no lookup through WordsOfEntry is needed.
void CSetObjectScript::OnWriteWords() { TakeSelection(IDC_SCRIPT_WRITE_WORDS, m_nWriteWords, 1); }

// One combo serves three meanings: line count for the alarm types, speed for screen attributes,
// style for the rest. Line counts start at 1, so entry 4 means 5 lines, while speed and style are
// the entry position itself.
void CSetObjectScript::OnStyle() {
    const int selected = Combo(IDC_SCRIPT_STYLE).GetCurSel();
    if (selected < 0) return;
    if (IsAlarmLayout(m_nType)) {
        m_nLines = WORD(selected + 1);
    } else if (m_nType == kScreenAttributes) {
        m_nSpeed = WORD(selected);
    } else {
        m_nStyle = WORD(selected);
        if (m_nType == kBitLamp) ShowBreakTime();
    }
}

// Reads the second combo as Layout filled it: states and character length count from 1, so entry 3
// means 4, and a direct window is looked up in m_windowList. A new state count is also passed to
// g_partSheet.
void CSetObjectScript::OnAuxStyle() {
    const int selected = Combo(IDC_SCRIPT_AUX_STYLE).GetCurSel();
    if (selected < 0) return;
    if (TakesStateCount(m_nType)) {
        if (selected < kMaxStates) {
            m_nStates = BYTE(selected + 1);
            g_partSheet.m_stateCount = m_nStates;
        }
    } else if (IsAlarmLayout(m_nType)) {
        m_nChars = WORD(selected + 1);
    } else if (m_nType == kDirectWindow && size_t(selected) < m_windowList.size()) {
        m_nDirectWindow = m_windowList[size_t(selected)];
    }
}
