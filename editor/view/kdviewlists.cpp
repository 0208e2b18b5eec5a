// The list commands at the foot of the Parts menu: Alarm Scan, System
// Message, PLC Control, Event Log and Data Transfer run their list dialogs
// at once (editor/listdialogs); the objects they make live in the project's
// fixed windows, not in the window on screen.
#include <algorithm>
#include <iterator>

#include "editor/document/kddoc.h"
#include "editor/listdialogs/listcommands.h"
#include "editor/model/objecttypes.h"
#include "editor/view/kdview.h"
#include "platform/ui/cmdui.h"

using namespace hmi;

namespace {

struct ListCommand {
    UINT id;
    BYTE type;
};

constexpr ListCommand kListCommands[] = {
    {23023, kAlarmScan}, {23029, kSystemMessage}, {23039, kPlcControl}, {23042, kEventLog}, {23044, kDataTransfer},
};

}  // namespace

BYTE CKDView::ListTypeOf(UINT command) {
    const auto* found = std::find_if(std::begin(kListCommands), std::end(kListCommands),
                                     [command](const ListCommand& c) { return c.id == command; });
    return found == std::end(kListCommands) ? BYTE(0) : found->type;
}

void CKDView::OnListCommand(UINT nID) {
    CKDDoc* doc = GetDocument();
    const BYTE type = ListTypeOf(nID);
    if (m_bMacroBusy || !doc || !type) return;
    // The view comes back active when the dialog closes; the window tree's
    // object items need no rebuild for that.
    m_edit.m_bRefreshTreeOnActivate = 0;
    // A PLC control object takes its look from the drawing template, so its
    // list leaves an open Attributes bar open; the other lists close it.
    if (type != kPlcControl) CloseAttributesBar();
    RunListObjectCommand(*doc, type);
}

void CKDView::OnUpdateListCommand(CCmdUI* pCmdUI) {
    const CKDDoc* doc = GetDocument();
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(doc && doc->m_currentTool != 0 && doc->m_currentTool == ListTypeOf(pCmdUI->m_nID));
}
