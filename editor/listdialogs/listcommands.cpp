/*
 * Picks the modal dialog for a list object type and runs it. Four types share one template that
 * sets the document's current tool around the dialog; system messages go through their own
 * function, and an unknown type opens nothing and answers IDCANCEL.
 */
#include "editor/listdialogs/listcommands.h"

#include "editor/document/kddoc.h"
#include "editor/listdialogs/alarmscandialogs.h"
#include "editor/listdialogs/datatransferdialogs.h"
#include "editor/listdialogs/eventlogdialogs.h"
#include "editor/listdialogs/plccontroldialogs.h"
#include "editor/listdialogs/systemmessagedialog.h"
#include "editor/model/objecttypes.h"

namespace hmi {

namespace {
template <class Dialog>
INT_PTR RunList(CKDDoc& doc, BYTE type) {
    Dialog dialog;
    // Set before DoModal because the dialog does its work inside that call. The reset to 0 follows
    // whatever the result is, and an earlier tool is not brought back.
    doc.m_currentTool = type;
    const INT_PTR result = dialog.DoModal();
    doc.m_currentTool = 0;
    return result;
}
}  // namespace

bool IsListObjectType(BYTE type) {
    return type == kAlarmScan || type == kSystemMessage || type == kPlcControl || type == kEventLog ||
           type == kDataTransfer;
}

INT_PTR RunListObjectCommand(CKDDoc& doc, BYTE type) {
    switch (type) {
    case kAlarmScan: return RunList<CAlarmScanDialog>(doc, type);
    case kPlcControl: return RunList<CPLCControlDialog>(doc, type);
    case kEventLog: return RunList<CEventLogDialog>(doc, type);
    case kDataTransfer: return RunList<CDataTransferDialog>(doc, type);
    case kSystemMessage: {
        // The system message objects are never made here: no tool is set.
        const INT_PTR result = EditSystemMessages(doc);
        doc.m_currentTool = 0;
        return result;
    }
    default: return IDCANCEL;
    }
}

}  // namespace hmi
