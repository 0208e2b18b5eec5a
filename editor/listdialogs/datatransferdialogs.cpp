/*
 * Runs the list of data transfer entries and the dialog that edits one of them. Each entry has a
 * source and a destination, kept in the part at the indexes kRead and kWrite, and each has its own
 * address block in the dialog. The mode sets the device kind of both blocks, so a change of mode
 * rebuilds them and swaps the bit count for the word count. EditEntry fills the dialog, runs it
 * and stores the result after IDOK.
 */
#include "editor/listdialogs/datatransferdialogs.h"

#include "editor/document/kddoc.h"
#include "editor/listdialogs/listdialogids.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

namespace hmi {

namespace {
constexpr int kDataTransferWindow = 1;
// Indexes into the part's address arrays, used alike for loading, storing and formatting.
constexpr int kRead = 0, kWrite = 1;
constexpr CAddressBlock::Controls kSourceControls{
    IDC_TRANSFER_SOURCE_AUX,    IDC_TRANSFER_SOURCE_TAG,           IDC_TRANSFER_SOURCE_DEVICE_LABEL,
    IDC_TRANSFER_SOURCE_DEVICE, IDC_TRANSFER_SOURCE_ADDRESS_LABEL, IDC_TRANSFER_SOURCE_ADDRESS};
constexpr CAddressBlock::Controls kDestinationControls{
    IDC_TRANSFER_DEST_AUX,    IDC_TRANSFER_DEST_TAG,           IDC_TRANSFER_DEST_DEVICE_LABEL,
    IDC_TRANSFER_DEST_DEVICE, IDC_TRANSFER_DEST_ADDRESS_LABEL, IDC_TRANSFER_DEST_ADDRESS};

// Tenths of a second with one decimal, cut and not rounded.
CString Tenths(int tenths) {
    // 37 becomes "3.7" and 5 becomes "0.5".
    return CEditorContext::IntToString(tenths / 10) + "." + CEditorContext::IntToString(tenths % 10);
}

}  // namespace

// ---- One entry --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDataTransferItemDialog, CDialog)
ON_CBN_SELCHANGE(IDC_TRANSFER_SOURCE_DEVICE, OnSourceDevice)
ON_CBN_SELCHANGE(IDC_TRANSFER_DEST_DEVICE, OnDestinationDevice)
ON_CBN_SELCHANGE(IDC_TRANSFER_MODE, OnMode)
ON_CBN_SELCHANGE(IDC_TRANSFER_WORDS, OnWords)
ON_CBN_SELCHANGE(IDC_TRANSFER_INTERVAL, OnInterval)
ON_BN_CLICKED(IDC_TRANSFER_SOURCE_AUX, OnSourceAux)
ON_BN_CLICKED(IDC_TRANSFER_DEST_AUX, OnDestinationAux)
ON_BN_CLICKED(IDC_TRANSFER_SOURCE_TAG, OnSourceTag)
ON_BN_CLICKED(IDC_TRANSFER_DEST_TAG, OnDestinationTag)
END_MESSAGE_MAP()

CDataTransferItemDialog::CDataTransferItemDialog()
    : CDialog(IDD_DATA_TRANSFER_ITEM),
      m_sourceBlock(*this, kSourceControls, m_source),
      m_destinationBlock(*this, kDestinationControls, m_destination) {}

// The mode, word count and interval are missing here because their selection handlers keep the
// members current. The bit count is checked in Word mode too, as its box is then only hidden.
void CDataTransferItemDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_TRANSFER_DESCRIPTION, m_description);
    DDX_Text(pDX, IDC_TRANSFER_SOURCE_ADDRESS, m_source.address);
    DDV_MaxChars(pDX, m_source.address, m_source.maxChars);
    DDX_Text(pDX, IDC_TRANSFER_DEST_ADDRESS, m_destination.address);
    DDV_MaxChars(pDX, m_destination.address, m_destination.maxChars);
    DDX_Text(pDX, IDC_TRANSFER_BITS, m_bits);
    DDV_MinMaxInt(pDX, m_bits, 0, 255);
}

BOOL CDataTransferItemDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Mode and destination are put right before the lists are built, because Kind() is taken
    // straight from m_mode.
    if (m_mode < 0 || m_mode > 1) m_mode = 0;
    if (m_mode == 0 && m_destination.device != 0) m_destination.device = 0;
    for (CListAddress* block : {&m_sourceBlock, &m_destinationBlock}) block->SetTypes(m_plcType, m_auxType);
    FillDeviceLists();

    CComboBox& words = ComboOf(*this, IDC_TRANSFER_WORDS);
    for (int n = 1; n <= kMaxWords; ++n) words.AddString(CEditorContext::IntToString(n));
    // Position n - 1 holds the count n, so a count outside 1 to 16 falls back to 1 before it is
    // used as a position.
    if (m_words <= 0 || m_words > kMaxWords) m_words = 1;
    words.SetCurSel(m_words - 1);

    CComboBox& mode = ComboOf(*this, IDC_TRANSFER_MODE);
    mode.AddString("Bit");
    mode.AddString("Word");
    mode.SetCurSel(m_mode);

    CComboBox& interval = ComboOf(*this, IDC_TRANSFER_INTERVAL);
    // The position in the list is the interval itself in tenths: position 0 reads "0.0 second" and
    // position 255 "25.5 second". A value outside that range becomes 10, shown as "1.0 second".
    for (int i = 0; i < kIntervals; ++i) interval.AddString(Tenths(i) + " second");
    if (m_interval < 0 || m_interval >= kIntervals) m_interval = kDefaultInterval;
    interval.SetCurSel(m_interval);

    UpdateModeControls();
    UpdateData(FALSE);
    return TRUE;
}

// Kind() follows m_mode, so a caller changing the mode must set m_mode before this call.
void CDataTransferItemDialog::FillDeviceLists() {
    m_sourceBlock.Build(Kind());
    // In Bit mode the destination is the device with code 0: another code
    // stays as it is, with no device selected.
    m_destinationBlock.Build(Kind(), m_mode == 0 && m_destination.device != 0);
}

// Shows the bit count in Bit mode and the word count in Word mode. The hidden one keeps its value,
// so switching back brings it up again.
void CDataTransferItemDialog::UpdateModeControls() {
    const int bits = m_mode == 0 ? SW_SHOW : SW_HIDE, words = m_mode == 0 ? SW_HIDE : SW_SHOW;
    GetDlgItem(IDC_TRANSFER_BITS_LABEL)->ShowWindow(bits);
    GetDlgItem(IDC_TRANSFER_BITS)->ShowWindow(bits);
    GetDlgItem(IDC_TRANSFER_WORDS_LABEL)->ShowWindow(words);
    GetDlgItem(IDC_TRANSFER_WORDS)->ShowWindow(words);
}

// Keeps the rule that a bit transfer goes to device code 0. Picking code 3 in Bit mode, for
// example, moves the selection back to the row of code 0; if no such row can be reached, the entry
// changes to Word mode and the picked device is not kept.
void CDataTransferItemDialog::OnDestinationDevice() {
    if (m_destination.useTag) {
        m_destinationBlock.OnDevice(Kind());
        return;
    }
    CComboBox& devices = m_destinationBlock.DeviceList();
    const int selected = devices.GetCurSel();
    if (selected < 0) return;
    m_destination.device = m_destinationBlock.CodeAt(selected, Kind());
    if (m_destination.device == 0 || m_mode != 0) return;
    // Bits go to the device with code 0 only.
    int home = m_destinationBlock.PositionOf(0, Kind());
    // A position past the end of the list is replaced by the second row, or by the first when
    // there is no second.
    if (home >= devices.GetCount()) home = devices.GetCount() > 1 ? 1 : 0;
    devices.SetCurSel(home);
    m_destination.device = m_destinationBlock.CodeAt(home, Kind());
    if (m_destination.device == 0) return;
    // The PLC type has no bit device with code 0: the entry moves words.
    m_sourceBlock.TakeAddress();
    // Both addresses are taken while m_mode still has the old kind, before the lists are rebuilt,
    // as in OnMode.
    m_destinationBlock.TakeAddress();
    m_mode = 1;
    FillDeviceLists();
    // Selecting by code sends no change notification, so OnMode does not run and the controls are
    // switched explicitly below.
    ComboOf(*this, IDC_TRANSFER_MODE).SetCurSel(m_mode);
    UpdateModeControls();
}

// The order matters: the addresses are taken under the old mode, then the mode changes, then the
// destination is forced to code 0 for bits, and only then are the lists rebuilt from these values.
void CDataTransferItemDialog::OnMode() {
    const int selected = ComboOf(*this, IDC_TRANSFER_MODE).GetCurSel();
    if (selected < 0) return;
    m_sourceBlock.TakeAddress();
    m_destinationBlock.TakeAddress();
    m_mode = selected;
    if (m_mode == 0) m_destination.device = 0;
    FillDeviceLists();
    UpdateModeControls();
}

void CDataTransferItemDialog::OnWords() {
    const int selected = ComboOf(*this, IDC_TRANSFER_WORDS).GetCurSel();
    // Position 0 stands for one word, so position 15 gives 16.
    if (selected >= 0) m_words = selected + 1;
}

void CDataTransferItemDialog::OnInterval() {
    const int selected = ComboOf(*this, IDC_TRANSFER_INTERVAL).GetCurSel();
    if (selected >= 0) m_interval = selected;
}

// ---- The list ---------------------------------------------------------------

CDataTransferDialog::CDataTransferDialog()
    : CListObjectDialog(IDD_DATA_TRANSFER, kDataTransfer, kDataTransferWindow, {12, 52, 104, 136, 172}) {}

CString CDataTransferDialog::IntervalText(int tenths) { return Tenths(tenths) + "s"; }

// Builds one tab-separated row. A bit entry with m_paramA 30 and m_paramB 8 ends in "Bit", "3.0s"
// and "8"; a word entry shows "None" in the last column, since m_paramB counts bits.
CString CDataTransferDialog::FormatEntry(CPartObject& part) {
    const bool word = part.m_style != 0;
    return AddressLineText(part, kRead, 5, -1) + "\t" + AddressLineText(part, kWrite, 5, -1) + "\t" + (word ? "Word" : "Bit") + "\t" +
           IntervalText(part.m_paramA) + "\t" +
           (word ? CString("None") : CEditorContext::IntToString(part.m_paramB));
}

bool CDataTransferDialog::EditEntry(CPartObject& part, bool add) {
    CDataTransferItemDialog dialog;
    if (const CKDDoc* doc = Doc()) {
        dialog.m_plcType = WORD(doc->m_plcTypeIndex);
        dialog.m_auxType = doc->m_auxTypeIndex;
    }
    // A new entry also takes its addresses and word count from the part passed in; only the
    // description, interval, mode and bit count are reset.
    dialog.m_source = AddressOf(part, kRead);
    dialog.m_destination = AddressOf(part, kWrite);
    dialog.m_words = part.m_addrWords[kRead];
    if (add) {
        dialog.m_description.Empty();
        dialog.m_interval = 30;
        // Bit mode makes OnInitDialog set the destination device to 0, whatever the part held.
        dialog.m_mode = 0;
        dialog.m_bits = 0;
    } else {
        dialog.m_description = part.m_description;
        dialog.m_interval = part.m_paramA;
        dialog.m_mode = part.m_style;
        dialog.m_bits = part.m_paramB;
    }
    if (dialog.DoModal() != IDOK) return false;
    part.m_description = dialog.m_description;
    StoreAddress(dialog.m_source, part, kRead);
    StoreAddress(dialog.m_destination, part, kWrite);
    part.m_addrFlag[kRead] = part.m_addrFlag[kWrite] = 0;
    // One count serves both sides, which is why loading reads only the source's. It lies between 1
    // and 16, so it fits the byte.
    part.m_addrWords[kRead] = part.m_addrWords[kWrite] = BYTE(dialog.m_words);
    part.m_style = WORD(dialog.m_mode);
    part.m_paramA = WORD(dialog.m_interval);
    // Stored in Word mode as well, so the bit count survives a later return to Bit mode.
    part.m_paramB = WORD(dialog.m_bits);
    return true;
}

}  // namespace hmi
