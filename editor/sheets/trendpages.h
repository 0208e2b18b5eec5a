// The two pages of a trend display or XY plot besides its Profile page:
// "General" (CSetObjectTrendDisplay): single or multiple pages, the hold
// style, the read address of the channels, the scroll-control and
// hold-control addresses, the number of channels, sampling time and plot
// points; and the trend page titled "Trend" or "Plot" (CSetObjectTrend): per
// channel the pen colour and width and the zero and span values, and the
// part's description. The trend display page passes the number of channels
// to the trend page through the part sheet context.
#pragma once

#include <array>
#include <memory>

#include "editor/properties/colorcontrols.h"
#include "editor/sheets/partpage.h"

class CSetObjectTrendDisplay : public CAddressedPage {
public:
    static constexpr int kAddresses = 3;  // read, scroll control, hold control
    CSetObjectTrendDisplay();

    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    WORD m_nType = 31;
    int m_nPageType = 0;   // 0 single page, 1 multiple pages
    int m_nHoldStyle = 0;
    int m_nPages = 1;
    int m_nAttribute = 0;  // 0 start from left, 1 start from right
    std::array<BYTE, 2> m_formats{};  // read and scroll: 0 BIN, 1 BCD
    int m_nChannels = 1;
    int m_nSampling = 0;
    int m_nPlotPoint = 0;

    void OnPageType();
    void OnPages();
    void OnHoldStyle();
    void OnAttribute();
    void OnFormat(int a);
    void OnChannels();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void OnReadFormat() { OnFormat(0); }
    void OnScrollFormat() { OnFormat(1); }
    // The read, scroll or hold block's control of the read block's id.
    static int Id(int a, int readId);
    // Shows what the page type asks for and builds the three blocks.
    void Layout();
    // Only the address texts go through a rebuild: the other fields keep
    // what was typed and are checked when the page is left.
    void TakeEdits() override;
    void Rebuild() override;
    bool MultiplePages() const { return m_nPageType == 1; }
};

class CSetObjectTrend : public CObjectPage {
public:
    static constexpr int kChannels = 16;
    static constexpr int kPenCells = 8;
    CSetObjectTrend();

    void Load(CPartObject& part, const hmi::PageContext& context) override;
    // The channel colours and pen widths into the text colours and font
    // sizes of states 0..15; each zero kept below its span.
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    WORD m_nType = 31;
    BYTE m_nChannel = 0;
    std::array<WORD, kChannels> m_colors{};
    std::array<BYTE, kChannels> m_penWidths{};
    std::array<SHORT, kChannels> m_zeroH{}, m_spanH{}, m_zeroV{}, m_spanV{};
    CString m_strDescription;
    std::array<SHORT, 4> m_edit{};  // the current channel's H. zero, H. span, V. zero, V. span

    void OnChannel();
    void OnColorArrow();
    void OnPenCell(int n);
    void OnValueKillFocus();

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void LoadChannel();
    void KeepChannel();

    CColorSwatch m_swatch;
    CLineCells m_cells;
};
