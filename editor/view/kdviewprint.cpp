// The editing view prints the project's object summary: page 1 is the
// project page, every later page a page of one window's parts. Lines are 1/55
// of the printable width high, in Courier.
#include "editor/document/kddoc.h"
#include "editor/view/kdview.h"
#include "editor/view/objectsummary.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/cfont.h"
#include "platform/ui/printinfo.h"

BOOL CKDView::OnPreparePrinting(CPrintInfo* pInfo) {
    CKDDoc* doc = GetDocument();
    if (!doc) return FALSE;
    m_summary = std::make_unique<CObjectSummary>(*doc);
    pInfo->SetMaxPage(UINT(m_summary->CountPages()));
    return DoPreparePrinting(pInfo);
}

void CKDView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    if (!m_summary) return;
    OnPrepareDC(pDC, pInfo);
    CFont font;
    font.CreateFont(-(pInfo->m_rectDraw.Width() / CObjectSummary::kLinesPerPage), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16,
                    "Courier");
    CFont* old = pDC->SelectObject(&font);
    TEXTMETRIC metrics{};
    pDC->GetTextMetrics(&metrics);
    const int height = metrics.tmHeight + metrics.tmExternalLeading;
    const int left = pInfo->m_rectDraw.left, top = pInfo->m_rectDraw.top;
    int line = 0;
    auto write = [&](int x, const CString& text) {
        if (!text.IsEmpty()) pDC->TextOut(left + x, top + line * height, text);
        ++line;
    };

    int window = 0, index = 0;
    if (pInfo->m_nCurPage == 1) {
        for (const CString& text : m_summary->ProjectLines()) write(2 * height, text);
    } else if (m_summary->FindPage(int(pInfo->m_nCurPage), window, index)) {
        // A user window's heading shares its line with the gap below it.
        write(0, m_summary->WindowHeading(window));
        if (window >= 10) --line;
        line += index == 0 ? 1 : 2;
        for (const CString& text : m_summary->WindowPageLines(window, index)) write(2 * height, text);
    }
    pDC->SelectObject(old);
}
