// The editing view on a real project document inside a frame, painted and
// driven with synthetic mouse input.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include <QImage>

#include "editor/view/kdview.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/framewnd.h"
#include "tests/editor/document/operationstestsupport.h"

namespace viewtest {

// Collects the text an update handler sets on a status pane.
class CPaneUI : public CCmdUI {
public:
    void SetText(LPCTSTR text) override { m_text = text; }
    std::string m_text;
};

class ViewTest : public doctest::OperationsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens window w of m_doc in a new frame (client about 700 x 560) and paints it.
    CKDView& Open(int w = 10, const CRuntimeClass* viewClass = RUNTIME_CLASS(CKDView));
    // Paints the view as its next paint message would and returns what it shows.
    QImage Paint();
    // The colour shown at a client point.
    QRgb Pixel(CPoint device);

    // Mouse input in client coordinates. A press that may start the
    // tracker's drag loop gets its moves and release queued first.
    void Click(CPoint at, UINT keys = 0);
    void Drag(CPoint from, CPoint to, UINT keys = 0);
    void Move(CPoint to, UINT keys = 0);
    void RightClick(CPoint at);

    CRect Tracker() const { return m_view->m_edit.m_tracker.m_rcLogical; }

    std::unique_ptr<CFrameWnd> m_frame;
    CKDView* m_view = nullptr;
};

}  // namespace viewtest

// Rectangles and points in failure messages.
inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const CRect& r, std::ostream* os) { PrintTo(static_cast<const RECT&>(r), os); }
inline void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
