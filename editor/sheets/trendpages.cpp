/*
 * Holds the two pages that set up a trend display or XY plot. Each page loads the part into
 * members, edits them and stores them back. The first page publishes the channel count in
 * g_partSheet.m_wordCount, and the second reads it whenever it becomes active. The second page
 * shows one channel at a time: m_edit stands between the four edit fields and the per-channel
 * arrays, so the old channel must be kept before another is loaded.
 */
#include "editor/sheets/trendpages.h"

#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/attributeids.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/sheetids.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

using namespace hmi;

namespace {
// These number the address blocks and are also the first argument of Id, which turns a read
// control's id into that of another block.
constexpr int kRead = 0, kScroll = 1, kHold = 2;
constexpr int kScrollSection[] = {IDC_TREND_READ_HEADER, IDC_TREND_READ_RULE, IDC_TREND_READ_FORMAT};
constexpr int kMultiplePageControls[] = {IDC_TREND_PAGES_LABEL, IDC_TREND_PAGES, IDC_TREND_HOLD_STYLE_LABEL,
                                         IDC_TREND_HOLD_STYLE};
// Masks within m_keyFunction. Load and Store touch only these two bits of it.
constexpr WORD kPageTypeBit = 0x01, kHoldStyleBit = 0x10;

// A zero not below its span becomes span - 1.
LONG BelowSpan(LONG zero, LONG span) { return zero < span ? zero : span - 1; }
}  // namespace

// ---- General (trend display) ---------------------------------------------------------

BEGIN_MESSAGE_MAP(CSetObjectTrendDisplay, CAddressedPage)
ON_CBN_SELCHANGE(IDC_TREND_PAGE_TYPE, OnPageType)
ON_CBN_SELCHANGE(IDC_TREND_PAGES, OnPages)
ON_CBN_SELCHANGE(IDC_TREND_HOLD_STYLE, OnHoldStyle)
ON_CBN_SELCHANGE(IDC_TREND_ATTRIBUTE, OnAttribute)
ON_CBN_SELCHANGE(IDC_TREND_CHANNELS, OnChannels)
ON_CBN_SELCHANGE(IDC_TREND_READ_FORMAT, OnReadFormat)
ON_CBN_SELCHANGE(IDC_TREND_READ_FORMAT + kTrendScrollOffset, OnScrollFormat)
END_MESSAGE_MAP()

CSetObjectTrendDisplay::CSetObjectTrendDisplay() : CAddressedPage(IDD_OBJ_TREND_DISPLAY, 0) {
    const CAddressBlock::Controls read{IDC_TREND_READ_AUX,    IDC_TREND_READ_TAG,           IDC_TREND_READ_DEVICE_LABEL,
                                       IDC_TREND_READ_DEVICE, IDC_TREND_READ_ADDRESS_LABEL, IDC_TREND_READ_ADDRESS};
    // One set of read ids serves all three blocks. The scroll and hold controls must therefore lie
    // at fixed offsets from the read controls in the template.
    for (int a = 0; a < kAddresses; ++a) AddBlock(CAddressBlock::Offset(read, Id(a, 0)), size_t(a));
    Bind(m_nPages, &CPartObject::m_option);
    Bind(m_nAttribute, &CPartObject::m_style);
    // Only the read and scroll addresses have a number format; the hold address is a single bit.
    for (size_t f = 0; f < m_formats.size(); ++f) BindSlot(m_formats[f], &CPartObject::m_addrFlag, f);
    // The channel count is kept as the word count of the read address, slot 0.
    BindSlot(m_nChannels, &CPartObject::m_addrWords, 0);
    Bind(m_nSampling, &CPartObject::m_paramA);
    Bind(m_nPlotPoint, &CPartObject::m_paramB);
}

int CSetObjectTrendDisplay::Id(int a, int readId) {
    return readId + (a == kScroll ? kTrendScrollOffset : a == kHold ? kTrendHoldOffset : 0);
}

void CSetObjectTrendDisplay::Load(CPartObject& part, const PageContext& context) {
    CAddressedPage::Load(part, context);
    m_nType = part.m_type;
    m_nPageType = (part.m_keyFunction & kPageTypeBit) ? 1 : 0;
    m_nHoldStyle = (part.m_keyFunction & kHoldStyleBit) ? 1 : 0;
}

void CSetObjectTrendDisplay::Store(CPartObject& part, const PageContext& context) const {
    CAddressedPage::Store(part, context);
    // Clears both bits and sets them from the members, leaving the other six alone. For example,
    // 0x92 with multiple pages and hold style 0 becomes 0x82, then 0x83.
    part.m_keyFunction = BYTE((part.m_keyFunction & ~(kPageTypeBit | kHoldStyleBit)) |
                              (m_nPageType ? kPageTypeBit : 0) | (m_nHoldStyle ? kHoldStyleBit : 0));
}

void CSetObjectTrendDisplay::DoDataExchange(CDataExchange* pDX) {
    CAddressedPage::DoDataExchange(pDX);
    ExchangeInt(pDX, IDC_TREND_SAMPLING, m_nSampling, 0, 65535);
    ExchangeInt(pDX, IDC_TREND_PLOT_POINT, m_nPlotPoint, 10, 255);
}

BOOL CSetObjectTrendDisplay::OnInitDialog() {
    CAddressedPage::OnInitDialog();
    const bool plot = m_nType == kXYPlot;
    m_nPageType = FillCombo(IDC_TREND_PAGE_TYPE, {"Single page", "Multiple pages"}, m_nPageType);
    if (plot) m_nHoldStyle = FillCombo(IDC_TREND_HOLD_STYLE, {"Hold plot display", "Hold plot display & clear"}, m_nHoldStyle);
    else m_nHoldStyle = FillCombo(IDC_TREND_HOLD_STYLE, {"Hold trend display", "Hold trend display & clear"}, m_nHoldStyle);
    m_nAttribute = FillCombo(IDC_TREND_ATTRIBUTE, {"Start from left", "Start from right"}, m_nAttribute);
    // A stored count outside the list falls back to 1 before it is used to select an entry.
    if (m_nPages < 1 || m_nPages > 31) m_nPages = 1;
    m_nPages = FillNumbers(IDC_TREND_PAGES, 1, 31, m_nPages);
    for (int f = 0; f < 2; ++f) {
        BYTE& format = m_formats[size_t(f)];
        // Any non-zero flag counts as BCD, so the value fits the list of two entries.
        format = format ? 1 : 0;
        FillCombo(Id(f, IDC_TREND_READ_FORMAT), {"BIN", "BCD"}, format);
    }
    if (m_nChannels < 1 || m_nChannels > 16) m_nChannels = 1;
    m_nChannels = FillNumbers(IDC_TREND_CHANNELS, 1, 16, m_nChannels);
    Layout();
    // This has to follow Layout. For a plot Layout does not touch the attribute controls, so they
    // stay hidden through later rebuilds.
    if (plot) Show({IDC_TREND_CHANNELS_LABEL, IDC_TREND_CHANNELS, IDC_TREND_ATTRIBUTE_LABEL, IDC_TREND_ATTRIBUTE}, false);
    UpdateData(FALSE);
    return TRUE;
}

void CSetObjectTrendDisplay::Layout() {
    const bool multiple = MultiplePages();
    for (int id : kMultiplePageControls) Show(id, multiple);
    // The start side applies to multiple pages only, and a plot does not offer it at all.
    if (m_nType != kXYPlot) Show({IDC_TREND_ATTRIBUTE_LABEL, IDC_TREND_ATTRIBUTE}, multiple);
    for (int a : {kScroll, kHold})
        for (int id : kScrollSection)
            if (a == kScroll || id != IDC_TREND_READ_FORMAT) Show(Id(a, id), multiple);
    // Read and scroll take word addresses and hold takes a bit address. The last two are active
    // only with multiple pages.
    Block(kRead).Build(CAddressBlock::kWordKind);
    Block(kScroll).Build(CAddressBlock::kWordKind, multiple);
    Block(kHold).Build(CAddressBlock::kBitKind, multiple);
}

void CSetObjectTrendDisplay::OnPageType() {
    const int n = Combo(IDC_TREND_PAGE_TYPE).GetCurSel();
    if (n < 0) return;
    // The typed addresses are saved before the page type changes, because Rebuild lays the blocks
    // out again and then writes the saved texts back.
    TakeEdits();
    m_nPageType = n;
    Rebuild();
}

// The last argument is the value of the first entry: the list starts at 1, so entry 4 means 5
// pages.
void CSetObjectTrendDisplay::OnPages() { TakeSelection(IDC_TREND_PAGES, m_nPages, 1); }
void CSetObjectTrendDisplay::OnHoldStyle() { TakeSelection(IDC_TREND_HOLD_STYLE, m_nHoldStyle); }
void CSetObjectTrendDisplay::OnAttribute() { TakeSelection(IDC_TREND_ATTRIBUTE, m_nAttribute); }

void CSetObjectTrendDisplay::OnFormat(int a) {
    // There are formats for blocks 0 and 1 only; another index is ignored.
    if (a >= 0 && a < 2) TakeSelection(Id(a, IDC_TREND_READ_FORMAT), m_formats[size_t(a)]);
}

void CSetObjectTrendDisplay::OnChannels() {
    // Passes the new count on at once, so the trend page lists the right channels when it is next
    // activated.
    if (TakeSelection(IDC_TREND_CHANNELS, m_nChannels, 1)) g_partSheet.m_wordCount = BYTE(m_nChannels);
}

void CSetObjectTrendDisplay::TakeEdits() {
    for (size_t a = 0; a < kAddresses; ++a) GetDlgItemText(Block(a).Ids().address, Address(a).address);
}

void CSetObjectTrendDisplay::Rebuild() {
    Layout();
    for (size_t a = 0; a < kAddresses; ++a) SetDlgItemText(Block(a).Ids().address, Address(a).address);
}

// ---- Trend / Plot ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSetObjectTrend, CObjectPage)
ON_CBN_SELCHANGE(IDC_TREND_CHANNEL, OnChannel)
ON_BN_CLICKED(IDC_TREND_ARROW, OnColorArrow)
ON_EN_KILLFOCUS(IDC_TREND_H_ZERO, OnValueKillFocus)
ON_EN_KILLFOCUS(IDC_TREND_H_SPAN, OnValueKillFocus)
ON_EN_KILLFOCUS(IDC_TREND_V_ZERO, OnValueKillFocus)
ON_EN_KILLFOCUS(IDC_TREND_V_SPAN, OnValueKillFocus)
END_MESSAGE_MAP()

CSetObjectTrend::CSetObjectTrend() : CObjectPage(IDD_OBJ_TREND, UINT(g_partSheet.m_labelTitleId)) {
    m_colors.fill(211);
    // Width 1 belongs to the first pen cell. A width of 0 would ask for cell -1 when the page
    // opens.
    m_penWidths.fill(1);
    Bind(m_strDescription, &CPartObject::m_description);
}

void CSetObjectTrend::Load(CPartObject& part, const PageContext& context) {
    CObjectPage::Load(part, context);
    m_nType = part.m_type;
    for (int c = 0; c < kChannels; ++c) {
        const size_t i = size_t(c);
        // The part has no fields of its own for pens: channel c uses the text colour and font size
        // of state c.
        m_colors[i] = part.GetTextColor(c);
        m_penWidths[i] = part.m_fontSize[i];
        // The part keeps these as words, and the cast reads them as signed values: 65535 is shown
        // as -1.
        m_zeroH[i] = SHORT(part.m_channelA[i]);
        m_spanH[i] = SHORT(part.m_channelB[i]);
        m_zeroV[i] = SHORT(part.m_channelC[i]);
        m_spanV[i] = SHORT(part.m_channelD[i]);
    }
}

void CSetObjectTrend::Store(CPartObject& part, const PageContext& context) const {
    CObjectPage::Store(part, context);
    for (int c = 0; c < kChannels; ++c) {
        const size_t i = size_t(c);
        part.SetTextColor(m_colors[i], c);
        part.m_fontSize[i] = m_penWidths[i];
        // The limit applies only to what is stored, not to the member: with a span of 50, a zero
        // of 100 is stored as 49.
        part.m_channelA[i] = WORD(BelowSpan(m_zeroH[i], m_spanH[i]));
        part.m_channelB[i] = WORD(m_spanH[i]);
        part.m_channelC[i] = WORD(BelowSpan(m_zeroV[i], m_spanV[i]));
        part.m_channelD[i] = WORD(m_spanV[i]);
    }
}

void CSetObjectTrend::DoDataExchange(CDataExchange* pDX) {
    CObjectPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TREND_DESCRIPTION, m_strDescription);
    // These fields show the current channel only. They reach the arrays through KeepChannel.
    DDX_Text(pDX, IDC_TREND_H_ZERO, m_edit[0]);
    DDX_Text(pDX, IDC_TREND_H_SPAN, m_edit[1]);
    DDX_Text(pDX, IDC_TREND_V_ZERO, m_edit[2]);
    DDX_Text(pDX, IDC_TREND_V_SPAN, m_edit[3]);
}

BOOL CSetObjectTrend::OnInitDialog() {
    if (m_nChannel >= kChannels) m_nChannel = 0;
    // The colour is looked up at each paint through m_nChannel, so a redraw is enough after the
    // channel or its colour changes.
    m_swatch.Attach(*this, IDC_TREND_SWATCH, IDC_TREND_ARROW, [this] { return m_colors[m_nChannel]; });
    m_cells.Attach(
        *this, IDC_LINE_CELL_FIRST, kPenCells,
        [this](CDC& dc, const CRect& r, int n) {
            // Cell n shows a line of width n + 1 in the channel's own colour.
            DrawLineSample(dc, r, r.Height() / 2 - 1, n + 1, false, g_context.PaletteColor(m_colors[m_nChannel]));
        },
        [this](int n) { OnPenCell(n); });
    m_cells.Select(m_penWidths[m_nChannel] - 1);
    LoadChannel();
    const bool plot = m_nType == kXYPlot;
    // A trend has only one zero and span, held in the H fields, so the labels lose their axis and
    // the V fields are hidden.
    if (!plot) {
        SetLabel(IDC_TREND_H_ZERO_LABEL, "Zero :");
        SetLabel(IDC_TREND_H_SPAN_LABEL, "Span :");
    }
    Show({IDC_TREND_V_ZERO_LABEL, IDC_TREND_V_ZERO, IDC_TREND_V_SPAN_LABEL, IDC_TREND_V_SPAN}, plot);
    // Called last because the base initialisation moves the members into the controls, and m_edit
    // must already hold the channel by then.
    return CObjectPage::OnInitDialog();
}

BOOL CSetObjectTrend::OnSetActive() {
    std::vector<CString> channels;
    const int count = m_nType == kXYPlot ? 1 : std::min<int>(g_partSheet.m_wordCount, kChannels);
    for (int c = 0; c < count; ++c) channels.push_back(CEditorContext::IntToString(c));
    // The count may have shrunk on the other page: channel 5 with only 4 channels left goes back
    // to 0. The values shown before were kept when the page was left.
    if (m_nChannel >= count) {
        m_nChannel = 0;
        LoadChannel();
        UpdateData(FALSE);
        m_swatch.Redraw();
        m_cells.Select(m_penWidths[m_nChannel] - 1);
    }
    FillCombo(IDC_TREND_CHANNEL, channels, m_nChannel);
    return CObjectPage::OnSetActive();
}

BOOL CSetObjectTrend::OnKillActive() {
    if (!CObjectPage::OnKillActive()) return FALSE;
    // The base call must succeed first, as it checks the fields and moves them into m_edit.
    // Keeping earlier would save old values.
    KeepChannel();
    return TRUE;
}

void CSetObjectTrend::LoadChannel() {
    const size_t i = m_nChannel;
    m_edit = {m_zeroH[i], m_spanH[i], m_zeroV[i], m_spanV[i]};
}

void CSetObjectTrend::KeepChannel() {
    const size_t i = m_nChannel;
    m_zeroH[i] = m_edit[0];
    m_spanH[i] = m_edit[1];
    m_zeroV[i] = m_edit[2];
    m_spanV[i] = m_edit[3];
}

void CSetObjectTrend::OnChannel() {
    const int n = Combo(IDC_TREND_CHANNEL).GetCurSel();
    if (n < 0 || n >= kChannels) return;
    if (!UpdateData(TRUE)) {
        // A field was refused, so the list goes back to the channel whose values are still on
        // screen.
        Combo(IDC_TREND_CHANNEL).SetCurSel(m_nChannel);
        return;
    }
    // KeepChannel and LoadChannel both use m_nChannel, so the index changes between them. The
    // other order would write the old channel's values over the new one's.
    KeepChannel();
    m_nChannel = BYTE(n);
    LoadChannel();
    UpdateData(FALSE);
    m_swatch.Redraw();
    m_cells.Select(m_penWidths[m_nChannel] - 1);
}

void CSetObjectTrend::OnColorArrow() {
    g_context.ChooseColor(m_colors[m_nChannel]);
    m_swatch.Redraw();
    // The sample lines are drawn in the channel's colour, so they are repainted along with the
    // swatch.
    m_cells.Redraw();
}

void CSetObjectTrend::OnPenCell(int n) {
    if (n < 0 || n >= kPenCells) return;
    // Cells 0 to 7 stand for widths 1 to 8.
    m_penWidths[m_nChannel] = BYTE(n + 1);
    m_cells.Select(n);
}

void CSetObjectTrend::OnValueKillFocus() {
    // Store reads the arrays and not m_edit, so a valid value is kept as soon as its field loses
    // the focus.
    if (UpdateData(TRUE)) KeepChannel();
}
