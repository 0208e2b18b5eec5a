/*
 * Sets up a project document over the loaded PLC tables, makes it the editor's active one, and
 * plays scripted edits on a part's property sheet. The library and the document are members, but
 * the editor reaches them through g_context, so the constructor registers them and the destructor
 * withdraws them. An edit is queued completely before the sheet runs, because the call that opens
 * the sheet returns after it has closed. The free functions read controls from the dialog that a
 * script step receives.
 */
#include "tests/editor/sheets/sheetfixture.h"

#include "editor/libraries/plctables.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/namedrecords.h"
#include "editor/model/partobject.h"
#include "editor/model/tagobject.h"
#include "platform/test/test_env.h"
#include "tests/editor/model/object_records.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/propertypage.h"
#include "platform/ui/propertysheet.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/partsheetopener.h"

namespace sheettest {

ProjectFixture::ProjectFixture() {
    RegisterModelClasses();
    LoadPlcTables(lib, defaults, CString((hmi::test::SourceDir() + "/data").c_str()));
    g_context.m_plcTypeLib = &lib;
    doc = std::make_unique<CKDDoc>();
    // The main type is library slot 0; -1 stands for no auxiliary type.
    doc->m_plcTypeIndex = 0;
    doc->m_auxTypeIndex = -1;
    g_context.SetActiveDoc(doc.get(), 10, 0, 0);
}

// Members are destroyed after this body, so g_context lets go of the document and the library
// while both still exist.
ProjectFixture::~ProjectFixture() {
    g_context.SetActiveDoc(nullptr, 10, 0, 0);
    g_context.m_plcTypeLib = nullptr;
}

CPartObject& ProjectFixture::AddPart(BYTE type, int w) {
    auto* part = new CPartObject;
    part->m_type = type;
    part->m_rect = CRect(10, 10, 65, 65);
    doc->AssignObjectId(part, w);
    // The list holds the pointer, so the returned reference stays good when more parts are added.
    doc->m_windowObjects[size_t(w)].AddTail(part);
    return *part;
}

void ProjectFixture::AddTag(const char* name, BYTE mode, BYTE device, const char* address) {
    hmi::InsertByName(doc->m_tagList, new CTagObject(name, mode, device, address));
}

std::vector<BYTE> ProjectFixture::Record(CPartObject& part) {
    return objtest::Store(part, int(CKDDoc::kFormatVersion));
}

INT_PTR ProjectFixture::EditOnPage(CPartObject& part, int page,
                                   const std::function<void(hmi::test::DialogScript&)>& script,
                                   std::initializer_list<const char*> boxes) {
    hmi::test::UiScript ui;
    for (const char* box : boxes) ui.MessageBox(box);
    // The title is built from the part's type and has to match that of the sheet that opens.
    hmi::test::DialogScript& sheet = ui.Dialog((hmi::PartName(part.m_type) + " Object's Attributes").GetString());
    if (page >= 0) sheet.Page(page);
    script(sheet);
    sheet.Ok();
    const INT_PTR result = hmi::EditPartProperties(*doc, 10, part);
    ui.Verify();
    return result;
}

std::string Tabs(CDialog& dialog) {
    auto& sheet = static_cast<CPropertySheet&>(dialog);
    std::string tabs;
    // The separator goes before each title but the first, giving for example
    // "General|Plot|Profile".
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        if (i) tabs += "|";
        tabs += static_cast<LPCTSTR>(sheet.GetPage(i)->GetCaption());
    }
    return tabs;
}

bool Visible(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowVisible(); }
bool Enabled(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }

std::string Text(CDialog& dialog, int id) {
    CString text;
    dialog.GetDlgItem(id)->GetWindowText(text);
    return static_cast<LPCTSTR>(text);
}

bool Checked(CDialog& dialog, int id) {
    return static_cast<CButton*>(dialog.GetDlgItem(id))->GetCheck() == BST_CHECKED;
}

std::string Entries(CDialog& dialog, int id) {
    auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(id));
    std::string entries;
    // An empty list gives an empty string.
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString entry;
        combo->GetLBText(i, entry);
        if (i) entries += "|";
        entries += static_cast<LPCTSTR>(entry);
    }
    return entries;
}

int Count(CDialog& dialog, int id) { return static_cast<CComboBox*>(dialog.GetDlgItem(id))->GetCount(); }

int Selection(CDialog& dialog, int id) { return static_cast<CComboBox*>(dialog.GetDlgItem(id))->GetCurSel(); }

}  // namespace sheettest
