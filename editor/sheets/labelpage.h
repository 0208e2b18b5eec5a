// The label page of the parts sheet (titled "Label", "Text" or " Font" by the
// part type): per state the text with its colour, font size, alignment, bold
// and italic, or the binding of the part to a label of the project's label
// list. A text that would not fit its bounds at its font size (the part when
// it is pinned, else the window) is refused. The page edits its members
// only; the opener copies them from the part and back (partsheetopener.h).
#pragma once

#include <array>

#include "editor/properties/colorcontrols.h"
#include "editor/sheets/partpage.h"

class CSetObjectText : public CObjectPage {
public:
    static constexpr int kStates = 32;
    static constexpr const char* kTooBig = "This text will exceed in size";
    CSetObjectText();

    // The state texts read with the label binding off; back: the state texts
    // with their colour, alignment, bold and italic (not for bar graphs,
    // trend displays, meter displays, event displays and XY plots), then the
    // label binding and the text tracking option.
    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    BYTE m_nType = 11;
    BYTE m_nCurrentState = 0;
    std::array<WORD, kStates> m_textColors{};
    std::array<BYTE, kStates> m_fontSizes{};
    std::array<BYTE, kStates> m_aligns{};
    std::array<BYTE, kStates> m_bolds{};
    std::array<BYTE, kStates> m_italics{};
    std::array<CString, kStates> m_texts;
    int m_bShowLabel = 0;
    int m_bUseLabelLib = 0;
    CString m_strLabelName;
    CString m_strContent;
    CString m_strLastGood;
    int m_bAutoShown = 0;
    int m_bTracking = 0;
    CRect m_rcWindow;
    CRect m_rcObject;
    int m_bPinned = 0;

    void OnState();
    void OnColorArrow();
    void OnFont();
    void OnAlign();
    void OnBold();
    void OnItalic();
    void OnContentChange();
    void OnContentKillFocus();
    void OnUseLabel();
    void OnUseLabelLib();
    void OnLabelIndex();
    void OnLabelLibrary();
    void OnDuplicate();

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    bool IsMaskType() const;
    bool IsSingleState() const;
    // The current state's data into the controls.
    void ShowState();
    void SetContent(const CString& text);
    CString LabelText() const;
    void FillLabelIndex();
    void ShowLabelIndex(bool show);
    void EnableOwnText(bool enable);
    // Whether text at font size code `size` fits the bounds.
    bool Fits(const CString& text, BYTE size) const;
    // Keeps the content typed so far as the current state's text.
    void KeepContent();

    CColorSwatch m_swatch;
    bool m_settingContent = false;
};
