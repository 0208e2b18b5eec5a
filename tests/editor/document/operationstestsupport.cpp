/*
 * Gives a test a fresh project and a known editing state, puts objects straight into a window's
 * list and reads them back. SetUp resets the shared g_context and installs callbacks that write
 * into the fixture's vectors; they capture the fixture, so TearDown must remove them before it is
 * destroyed. Put bypasses AddNewObject, so it records no undo step.
 */
#include "tests/editor/document/operationstestsupport.h"

#include "editor/document/windowitems.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "editor/model/partobject.h"

namespace doctest {

void OperationsTest::SetUp() {
    DocumentTest::SetUp();
    m_messages.clear();
    m_refreshed.clear();
    g_context.m_zoom = 1;
    g_context.m_currentState = 0;
    g_context.m_currentLanguage = 0;
    g_context.m_allStatesAndLanguages = 0;
    g_context.m_drawTemplate = nullptr;
    g_context.m_partTemplate = nullptr;
    g_context.ClearCopyBuffer();
    hmi::SetMessageReporter([this](int code, int, const CString&) { m_messages.push_back(code); });
    hmi::SetWindowItemsRefresh([this](int w, int) { m_refreshed.push_back(w); });
    m_doc = std::make_unique<CKDDoc>();
}

void OperationsTest::TearDown() {
    m_doc.reset();
    g_context.ClearCopyBuffer();
    g_context.m_zoom = 1;
    hmi::SetMessageReporter(nullptr);
    hmi::SetWindowItemsRefresh(nullptr);
    DocumentTest::TearDown();
}

CBaseObject* OperationsTest::Put(int w, BYTE type, const CRect& r, DWORD id) {
    // The class follows the type code, so a test may cast the result to CPartObject only for types
    // from 10 up.
    CBaseObject* object = type >= 10 ? static_cast<CBaseObject*>(new CPartObject) : new CDrawObject;
    object->m_type = type;
    object->m_rect = r;
    object->m_objectId = id;
    // The list takes a bare pointer; callers keep it only while the object stays in the document.
    m_doc->m_windowObjects[w].AddTail(object);
    return object;
}

std::vector<CBaseObject*> OperationsTest::Objects(int w) const {
    std::vector<CBaseObject*> objects;
    for (POSITION pos = m_doc->m_windowObjects[w].GetHeadPosition(); pos;)
        objects.push_back(static_cast<CBaseObject*>(m_doc->m_windowObjects[w].GetNext(pos)));
    return objects;
}

std::vector<LONG> OperationsTest::LeftsOf(int w) const {
    std::vector<LONG> lefts;
    for (const CBaseObject* object : Objects(w)) lefts.push_back(object->m_rect.left);
    return lefts;
}

}  // namespace doctest
