/*
 * Builds the project that dialog tests work on, stands in for the file picker and reads back what
 * a dialog or a list holds. The fixture points the global editor context at its own type library
 * and document, so dialogs reach them without being handed either. Keep one fixture and one set of
 * file answers alive at a time, since the context and the dialog hook are shared by the whole
 * process.
 */
#include "tests/editor/ui/dialogfixture.h"

#include <gtest/gtest.h>

#include "editor/model/editorcontext.h"
#include "editor/model/labelobject.h"
#include "editor/model/modelclasses.h"
#include "editor/model/partobject.h"
#include "editor/model/tagobject.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/listbox.h"
#include "platform/ui/uihooks.h"
#include "tests/editor/libraries/plctypetext.h"

namespace uitest {

using plctest::Row;

ProjectFixture::ProjectFixture() {
    RegisterModelClasses();
    plctest::ParseText(lib, plctest::File({plctest::Block(
                                {"1", "Test PLC"},
                                {Row("B", "LB", "0"), Row("W", "LW", "8"), Row("B", "X", "10"), Row("W", "DM", "20")})}));
    g_context.m_plcTypeLib = &lib;
    doc = std::make_unique<CKDDoc>();
    doc->m_plcTypeIndex = 0;
    g_context.SetActiveDoc(doc.get(), 10, 0, 0);
}

ProjectFixture::~ProjectFixture() {
    // The context lets go of the document and library here, while both still exist; members are
    // destroyed only after this body, doc before lib.
    g_context.SetActiveDoc(nullptr, 10, 0, 0);
    g_context.m_plcTypeLib = nullptr;
}

// A null tag binds no address of the part, and i is then not used.
CPartObject& ProjectFixture::AddPart(int w, BYTE type, DWORD id, int i, const char* tag) {
    auto* part = new CPartObject;
    part->m_type = type;
    part->m_objectId = id;
    if (tag) {
        part->m_addrUseTag[size_t(i)] = 1;
        part->m_addrTag[size_t(i)] = tag;
    }
    doc->m_windowObjects[size_t(w)].AddTail(part);
    return *part;
}

FileAnswers::FileAnswers(std::vector<std::string> paths) : m_paths(paths.begin(), paths.end()) {
    // The hook keeps this object's address, so the object must outlive the dialogs it answers. A
    // dialog beyond the last path fails the test and is cancelled.
    hmi::ui::Hooks().fileDialog = [this](CFileDialog& dialog) {
        if (m_paths.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return IDCANCEL;
        }
        dialog.SetPathName(m_paths.front().c_str());
        m_paths.pop_front();
        return IDOK;
    };
}

FileAnswers::~FileAnswers() {
    hmi::ui::Hooks().fileDialog = nullptr;
    for (const auto& path : m_paths) ADD_FAILURE() << "file dialog never asked for " << path;
}

std::vector<std::string> ListLines(CDialog& dialog, int id) {
    auto* list = static_cast<CListBox*>(dialog.GetDlgItem(id));
    std::vector<std::string> lines;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString line;
        list->GetText(i, line);
        lines.emplace_back(static_cast<LPCTSTR>(line));
    }
    return lines;
}

int ListSelection(CDialog& dialog, int id) { return static_cast<CListBox*>(dialog.GetDlgItem(id))->GetCurSel(); }

std::vector<std::string> Names(const CObList& list) {
    std::vector<std::string> names;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CObject* o = list.GetNext(pos);
        // Whatever is not a tag is taken as a label unchecked, so the list may hold nothing else.
        if (auto* tag = dynamic_cast<const CTagObject*>(o)) names.emplace_back(static_cast<LPCTSTR>(tag->m_name));
        else names.emplace_back(static_cast<LPCTSTR>(static_cast<const CLabelObject*>(o)->m_name));
    }
    return names;
}

std::string OpenQuoteQuestion(const std::string& path, int line) {
    return path + "\nA quote opened on line " + std::to_string(line) +
           " is never closed: everything after it was read as one field.\n\nReplace the list all the same ?";
}

}  // namespace uitest
