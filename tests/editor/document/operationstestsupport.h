// What the window-operation and undo tests share: a fresh project with the
// editing state of a new run, objects put straight into a window, and the
// messages the document reports.
#pragma once

#include <memory>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/model/baseobject.h"
#include "tests/editor/document/documenttestsupport.h"

namespace doctest {

class OperationsTest : public DocumentTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A drawing (type below 10) or part at panel rectangle r, appended to window w.
    CBaseObject* Put(int w, BYTE type, const CRect& r, DWORD id = 0);
    // Window w's objects in list order.
    std::vector<CBaseObject*> Objects(int w) const;
    // The left edges of window w's objects, which the tests use to tell states apart.
    std::vector<LONG> LeftsOf(int w) const;

    std::unique_ptr<CKDDoc> m_doc;
    // Message codes reported while the test ran.
    std::vector<int> m_messages;
    // Windows whose object items the document asked to refresh.
    std::vector<int> m_refreshed;
};

}  // namespace doctest
