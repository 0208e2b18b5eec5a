/*
 * Collects the finished error texts of a compile run and builds the place text for an object from
 * the window set as current.
 */
#include "editor/compiler/compilelog.h"

#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagebuilder.h"
#include "editor/model/objecttypes.h"

namespace {
constexpr int kInitialRoom = 100;
}

CCompileLog::CCompileLog() { m_errors.SetSize(0, kInitialRoom); }

void CCompileLog::AddError(const CString& text) { m_errors.Add(text); }

void CCompileLog::AddMessage(int code, const CString& place) {
    AddError(CMessageBuilder().BuildMessage(code, place));
}

CString CCompileLog::PlaceOf(const CBaseObject& object) const {
    // Window -1, the state before the window pass, takes this branch too. The item texts below
    // serve window 0, where other object types get an empty place.
    if (m_currentWindow != 0) return g_context.PartPlace(m_currentWindow, object);
    const CString id = CEditorContext::IntToString(int(object.m_objectId));
    if (object.m_type == hmi::kAlarmScan) return CString(" Alarm Scan ") + " : Item - " + id;
    if (object.m_type == hmi::kPlcControl) return CString(" PLC Control ") + " : Item - " + id;
    return CString();
}
