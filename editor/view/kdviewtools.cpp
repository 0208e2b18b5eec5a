// The Tools commands of the editing view: Compile and the three launches,
// run by editor/ui/toolcommands.h on the view's state.
#include "editor/document/kddoc.h"
#include "editor/ui/toolcommands.h"
#include "editor/view/kdview.h"

namespace {

// The view's state as the commands read and set it.
class ViewToolHost : public hmi::editor::ToolCommandHost {
public:
    explicit ViewToolHost(CKDView& view) : m_view(view) {}
    CKDDoc* ToolDocument() override { return m_view.GetDocument(); }
    bool MacroBusy() const override { return m_view.m_bMacroBusy != 0; }
    void SetPainted(int painted) override { m_view.m_bPainted = painted; }
    void ClearRefreshTreeOnActivate() override { m_view.m_edit.m_bRefreshTreeOnActivate = 0; }

private:
    CKDView& m_view;
};

void Launch(CKDView& view, hmi::editor::LaunchMode mode) {
    ViewToolHost host(view);
    hmi::editor::RunLaunchCommand(host, mode);
}

}  // namespace

void CKDView::OnCompile() {
    ViewToolHost host(*this);
    hmi::editor::RunCompileCommand(host);
}

void CKDView::OnOnlineSimulation() { Launch(*this, hmi::editor::LaunchMode::Online); }
void CKDView::OnOfflineSimulation() { Launch(*this, hmi::editor::LaunchMode::Offline); }
void CKDView::OnDownload() { Launch(*this, hmi::editor::LaunchMode::Download); }

bool CKDView::CheckObjectFileVersion() {
    const CKDDoc* doc = GetDocument();
    return !doc || hmi::editor::CheckObjectFileVersion(doc->GetPathName());
}

bool CKDView::CheckLaunchPaths(const CString& projectBase, const CString& startDir) {
    return hmi::editor::CheckLaunchPaths(projectBase, startDir);
}
