/*
 * Collects the panel model, orientation and language mode for a new project. OnInitDialog fills
 * the three combos and sets the defaults, and the change handlers then keep the results up to
 * date. Model and orientation stay in the dialog's own members, while the language mode goes
 * straight into g_context without waiting for OK. Names and codes come from the tables in
 * g_context, and the position in the model combo serves as the index into the codes.
 */
#include "editor/frame/modelselectdialog.h"

#include "editor/frame/frameids.h"
#include "editor/model/editorcontext.h"
#include "platform/base/codepage.h"
#include "platform/ui/ddx.h"

namespace {

// Chinese and Korean locales write their texts in double bytes.
bool DoubleByteLocale(WORD language) {
    return language == 1028 || language == 1042 || language == 2052 || language == 4100;
}

// The stored value is not the combo position: "Single Byte" at position 0 stores 4, "Double Bytes"
// at position 1 stores 0.
constexpr WORD kSingleByteMode = 4;
constexpr WORD kDoubleByteMode = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CModelSelectDialog, CDialog)
ON_CBN_SELCHANGE(IDC_MODEL_COMBO, OnModelChange)
ON_CBN_SELCHANGE(IDC_DISPLAY_MODE_COMBO, OnDisplayModeChange)
ON_CBN_SELCHANGE(IDC_LANGUAGE_MODE_COMBO, OnLanguageChange)
END_MESSAGE_MAP()

CModelSelectDialog::CModelSelectDialog(CWnd* pParent) : CDialog(IDD_MODEL_SELECT, pParent) {}

CModelSelectDialog::~CModelSelectDialog() = default;

// Everything from the size on is replaced, so text after it is dropped: "A (640 * 480) B" becomes
// "A (480 X 640)". A name without a listed size comes back unchanged.
CString CModelSelectDialog::PortraitName(const CString& name) {
    // The built-in names write the size "(640 * 480)"; a ModelName.txt may
    // write it "(640 x 480)". Either takes the portrait form.
    struct Size {
        const char* landscape;
        const char* portrait;
    };
    static const Size sizes[] = {{"(640 * 480)", "(480 X 640)"}, {"(640 x 480)", "(480 X 640)"},
                                 {"(320 * 240)", "(240 X 320)"}, {"(320 x 240)", "(240 X 320)"}};
    for (const Size& size : sizes)
        if (const int at = name.Find(size.landscape); at >= 0) return name.Left(at) + size.portrait;
    return name;
}

void CModelSelectDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_MODEL_COMBO, m_modelCombo);
    DDX_Control(pDX, IDC_DISPLAY_MODE_COMBO, m_displayModeCombo);
    DDX_Control(pDX, IDC_LANGUAGE_MODE_COMBO, m_languageCombo);
}

void CModelSelectDialog::FillModels(bool portrait) {
    m_modelCombo.ResetContent();
    const auto& names = portrait ? m_strPortraitNames : g_context.m_modelNames;
    for (const CString& name : names)
        if (!name.IsEmpty()) m_modelCombo.AddString(name);
}

BOOL CModelSelectDialog::OnInitDialog() {
    // The base call comes first, since it runs the data exchange that ties the combos to their
    // controls; AddString needs them attached.
    CDialog::OnInitDialog();
    // The names in table order; n counts the ones listed.
    int listed = 0;
    for (const CString& name : g_context.m_modelNames) {
        if (name.IsEmpty()) continue;
        m_modelCombo.AddString(name);
        ++listed;
    }
    for (int i = 0; i < listed; ++i)
        m_strPortraitNames[size_t(i)] = PortraitName(g_context.m_modelNames[size_t(i)]);
    m_displayModeCombo.AddString("Landscape");
    m_displayModeCombo.AddString("Portrait");
    m_languageCombo.AddString("Single Byte");
    m_languageCombo.AddString("Double Bytes");
    m_nModel = 0;
    m_modelCombo.SetCurSel(0);
    m_nDisplayMode = 0;
    m_displayModeCombo.SetCurSel(0);
    const bool doubleByte = DoubleByteLocale(GetSystemDefaultLangID());
    g_context.m_characterMode = doubleByte ? kDoubleByteMode : kSingleByteMode;
    m_languageCombo.SetCurSel(doubleByte ? 1 : 0);
    return TRUE;
}

void CModelSelectDialog::OnModelChange() {
    const int position = m_modelCombo.GetCurSel();
    if (position >= 0 && position < kModels) m_nModel = WORD(g_context.m_modelCodes[size_t(position)]);
}

void CModelSelectDialog::OnDisplayModeChange() {
    const int mode = m_displayModeCombo.GetCurSel();
    if (mode < 0) return;
    if (mode != m_nDisplayMode) {
        // FillModels empties the combo and with it the selection. Both name lists keep the same
        // order, so the saved position still means the same model and m_nModel needs no update.
        const int position = m_modelCombo.GetCurSel();
        FillModels(mode == 1);
        m_modelCombo.SetCurSel(position);
    }
    m_nDisplayMode = WORD(mode);
}

void CModelSelectDialog::OnLanguageChange() {
    g_context.m_characterMode = m_languageCombo.GetCurSel() == 0 ? kSingleByteMode : kDoubleByteMode;
}
