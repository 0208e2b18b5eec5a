// The editor-wide context's start-up and exit steps that reach the libraries:
// fonts, PLC tables, palette and group libraries in their fixed order. They
// live here, above the model, because the model cannot call the libraries.
#include <memory>

#include "editor/libraries/grouplib.h"
#include "editor/libraries/librarylists.h"
#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctables.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "editor/model/objectservices.h"
#include "editor/model/partobject.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"

namespace {

// The rectangle a new part's state texts may use before it is placed.
const RECT kTemplateTextArea = {0, 0, 640, 480};

// Init's value for the customised colours, which the profile then replaces.
constexpr WORD kLightestColor = 135;

// Makes a T for a member nobody has provided, owned by `owner`.
template <class T, class Member>
void Provide(Member*& member, std::unique_ptr<CObject>& owner) {
    if (member) return;
    auto* made = new T;
    owner.reset(made);
    member = made;
}

}  // namespace

CPLCTypeLIB& CEditorContext::PlcTypeLib() {
    Provide<CPLCTypeLIB>(m_plcTypeLib, m_ownedPlcTypeLib);
    return *m_plcTypeLib;
}

void CEditorContext::Init(CProfileStore& profile) {
    PlcTypeLib();
    Provide<CGroupLIB>(m_groupLib, m_ownedGroupLib);
    Provide<CBaseObject>(m_drawTemplate, m_ownedDrawTemplate);
    Provide<CPartObject>(m_partTemplate, m_ownedPartTemplate);

    m_characterMode = 1;
    m_asciiFontsOpen = 0;
    m_customColors.fill(kLightestColor);
    m_currentFontSize = 1;
    for (int s = 0; s < CBaseObject::kStates; ++s)
        m_partTemplate->SetStateText(CString(), m_currentFontSize, s, 0, kTemplateTextArea, TRUE);
    LoadSettings(profile);
    OpenAsciiFonts(m_startDir);
    LoadPlcData();
    BuildPalette(m_currentModelCode);
    LoadGroupLibs();
    hmi::ChangeDirectory((m_startDir + "\\Project").view());
}

void CEditorContext::Shutdown(CProfileStore& profile) {
    m_asciiFontsOpen = 0;
    SaveSettings(profile);
    SaveGroupLibs();
    ClearCopyBuffer();
}

void CEditorContext::LoadPlcData() {
    LoadPlcTables(*m_plcTypeLib, g_plcDefaults, m_startDir);
    hmi::SetAddressCodec(m_plcTypeLib);
}

CString CEditorContext::GroupLibPath(int slot) const {
    return hmi::LibraryFilePath(m_startDir, m_groupLibNames[size_t(slot)], ".glb");
}

void CEditorContext::LoadGroupLibs() {
    if (!m_groupLib) return;
    CString unread;
    int count = 0;
    // Whether a slot attached before `slot` is its library.
    const auto attachedBefore = [this](int slot, const CString& path) {
        for (int earlier = 0; earlier < slot; ++earlier)
            if (hmi::IsAttachedLibrary(m_groupLibNames[size_t(slot)], path, m_groupLibNames[size_t(earlier)],
                                       GroupLibPath(earlier)))
                return true;
        return false;
    };
    for (int slot = 0; slot < kGroupLibSlots; ++slot) {
        const CString& name = m_groupLibNames[size_t(slot)];
        if (name.IsEmpty()) continue;
        const CString file = hmi::PathInText((name + ".glb").view()) + "\n";
        // A name that is no plain file name (the profile is anyone's to
        // edit) would reach outside the Library folder; a slot on the file of
        // a slot attached before it (the same name in another case, or a link
        // to it) would write that one file at exit over the other. Neither is
        // read: each is named with the libraries that do not read.
        const CString path = GroupLibPath(slot);
        if (!hmi::IsPlainLibraryName(name) || attachedBefore(slot, path)) {
            UnattachGroupLib(slot);
            unread += file;
            ++count;
            continue;
        }
        // A library that cannot be read is unattached, so it is never written
        // back over the file; the profile keeps naming it until the next exit.
        if (m_groupLib->SerializeLibrary(path, 0, BYTE(slot))) continue;
        UnattachGroupLib(slot);
        // A file that is there but does not read is named; a missing one is
        // passed over.
        CFileStatus status;
        if (!CFile::GetStatus(path, status)) continue;
        unread += file;
        ++count;
    }
    if (count) hmi::ReportText(hmi::UnreadLibrariesText(unread, count), hmi::kMessageWarning);
}

void CEditorContext::SaveGroupLibs() {
    if (!m_groupLib) return;
    for (int slot = 0; slot < kGroupLibSlots; ++slot) {
        if (m_groupLibNames[size_t(slot)].IsEmpty() || !m_groupLib->IsModified(BYTE(slot))) continue;
        if (!m_groupLib->SerializeLibrary(GroupLibPath(slot), 1, BYTE(slot))) m_groupLibNames[size_t(slot)].Empty();
    }
}

void CEditorContext::UnattachGroupLib(int slot) {
    if (slot >= 0 && slot < kGroupLibSlots) {
        m_groupLibNames[size_t(slot)].Empty();
        if (m_groupLib)
            for (BYTE i = 0; i < CGroupLIB::kIncluded; ++i) {
                m_groupLib->SetShapeLibName(CString(), BYTE(slot), i);
                m_groupLib->SetBitmapLibName(CString(), BYTE(slot), i);
            }
    }
    if (!m_groupLib) return;
    m_groupLib->ClearLibrary(BYTE(slot));
    if (slot >= 0 && slot < kGroupLibSlots) m_groupLib->SetModified(BYTE(slot), FALSE);
}
