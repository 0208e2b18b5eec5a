// The editor's settings in its registry profile.
#include "editor/model/editorcontext.h"
#include "editor/model/librarynames.h"
#include "platform/base/paths.h"
#include "platform/base/profilestore.h"

namespace {

// Walks the settings in their stored order, loading or storing each one, so
// the order and the defaults are written down once.
class SettingsExchange {
public:
    SettingsExchange(CProfileStore& store, LPCSTR section, bool storing)
        : m_store(store), m_section(section), m_storing(storing) {}

    // 16-bit members keep the low 16 bits of the stored integer.
    template <class T>
    void Int(LPCSTR key, T& member, int defaultValue) {
        if (m_storing)
            m_store.WriteProfileInt(m_section, key, int(member));
        else
            member = T(int(m_store.GetProfileInt(m_section, key, defaultValue)));
    }

    // A path or library name, held as the file system spells it: the profile
    // keeps code-page text (hmi::TextForStore), read back through `read`.
    template <class Read>
    void Spelled(LPCSTR key, CString& member, Read read) {
        if (m_storing)
            m_store.WriteProfileString(m_section, key, hmi::TextForStore(member.view()).c_str());
        else
            member = read(m_store.GetProfileString(m_section, key, ""));
    }

    // Stored for the compiler's sake but never read back: the option starts
    // off at every run.
    void WrittenOnly(LPCSTR key, int& member) {
        if (m_storing)
            m_store.WriteProfileInt(m_section, key, member);
        else
            member = 0;
    }

    static CString Indexed(LPCSTR key, int index) {
        CString text;
        text.Format("%s%d", key, index);
        return text;
    }

private:
    CProfileStore& m_store;
    LPCSTR m_section;
    bool m_storing;
};

constexpr LPCSTR kSection = "Kaldor262";
constexpr LPCSTR kOlderBuildSection = "Kaldor";
// The main frame keeps its bar settings and the zoom factor here.
constexpr LPCSTR kFrameSection = "Kaldor70";

}  // namespace

void CEditorContext::ExchangeSettings(CProfileStore& profile, bool storing) {
    SettingsExchange io(profile, m_olderBuild ? kOlderBuildSection : kSection, storing);
    for (int i = 0; i < kCustomColorCount; ++i) io.Int(SettingsExchange::Indexed("CustomizedColor", i), m_customColors[i], 0);
    const auto libraryName = [this](const CString& stored) { return hmi::LibraryNameFromStore(m_startDir, stored, ".glb"); };
    const auto path = [](const CString& stored) { return CString(hmi::PathFromStore(stored.view()).c_str()); };
    for (int i = 0; i < kGroupLibSlots; ++i) io.Spelled(SettingsExchange::Indexed("GroupLIB", i), m_groupLibNames[i], libraryName);
    if (!m_olderBuild) io.WrittenOnly("Persian", m_persian);
    io.Int("Language Mode", m_characterMode, 1);
    io.Int("IsIDDisplayed", m_showObjectIds, 1);
    io.Int("GridXSpacing", m_gridX, 20);
    io.Int("GridYSpacing", m_gridY, 20);
    io.Int("IsGridDisplayed", m_showGrid, 1);
    io.Int("IsGridSnaped", m_snapToGrid, 0);
    io.Int("IsFixObject", m_fixObjects, 0);
    io.Int("TextTracking", m_textTracking, 0);
    io.Int("ShapeColorIndex", m_shapeLibBackColor, 135);
    io.Int("BitmapColorIndex", m_bitmapLibBackColor, 135);
    io.Spelled("LastFileName", m_lastFileName, path);
    io.Int("IsUseFunckeyToMakeShapeLibrary", m_funcKeyShapeLib, 0);
    io.Int("IsJumpToApplicationMode", m_jumpToApplication, 0);
    io.Int("AutoSave", m_autoSave, 0);
    io.Spelled("DecompileQOBFileName", m_decompileObjectFile, path);
    io.Spelled("DecompileQPJFileName", m_decompileTargetProject, path);
}

void CEditorContext::LoadSettings(CProfileStore& profile) {
    ExchangeSettings(profile, false);
    LoadModelNames();
}

void CEditorContext::SaveSettings(CProfileStore& profile) {
    ExchangeSettings(profile, true);
    profile.WriteProfileInt(m_olderBuild ? kOlderBuildSection : kFrameSection, "Multiplier", m_zoom);
}
