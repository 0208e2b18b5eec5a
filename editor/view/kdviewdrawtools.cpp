// The Draw and Parts menus' tool commands (and the Draw, Part1 and Part2 tool
// bars' buttons): each one hands its object type to SelectTool; its item is
// checked while that tool is the current one. Select goes back to no tool.
#include <algorithm>
#include <iterator>

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/view/kdview.h"
#include "platform/ui/cmdui.h"

using namespace hmi;

namespace {

// Pairs a menu or tool bar command with the object type it draws.
struct ToolCommand {
    UINT id;
    BYTE type;
};

// The ids follow no order, so the table is searched from the front. Type 0 must not appear here,
// since 0 stands for no tool.
constexpr ToolCommand kToolCommands[] = {
    {23002, kLine},         {23003, kRectangle},       {23004, kEllipse},        {23028, kArc},
    {23030, kPolygon},      {23012, kScale},           {23005, kText},           {23006, kBitmap},
    {23026, kShape},        {23013, kBitLamp},         {23014, kWordLamp},       {23007, kSetBit},
    {23009, kSetWord},      {23008, kToggleSwitch},    {23010, kMultiStateSwitch}, {23015, kNumericInput},
    {23016, kNumericDisplay}, {23018, kAsciiInput},    {23037, kAsciiDisplay},   {23011, kFunctionKey},
    {23035, kMovingShape},  {23020, kAnimation},       {23034, kIndirectWindow}, {23036, kBarGraph},
    {23022, kAlarmDisplay}, {23024, kTrendDisplay},    {23033, kDirectWindow},   {23038, kMeterDisplay},
    {23040, kAlarmBar},     {23041, kRecipeTransfer},  {23043, kEventDisplay},   {33118, kXYPlot},
};
// Stops the build when a row is added or lost without this count being changed too.
static_assert(std::size(kToolCommands) == 32);

}  // namespace

// Returns 0 for an id that is not in the table: 23012 gives kScale, 23042 gives 0.
BYTE CKDView::ToolTypeOf(UINT command) {
    const auto* found = std::find_if(std::begin(kToolCommands), std::end(kToolCommands),
                                     [command](const ToolCommand& c) { return c.id == command; });
    return found == std::end(kToolCommands) ? BYTE(0) : found->type;
}

void CKDView::OnToolCommand(UINT nID) {
    if (const BYTE type = ToolTypeOf(nID)) SelectTool(type);
}

void CKDView::OnUpdateToolCommand(CCmdUI* pCmdUI) {
    const CKDDoc* doc = GetDocument();
    pCmdUI->Enable(TRUE);
    // The test against 0 is needed: with no tool current, an unlisted id would otherwise match as
    // 0 == 0 and be checked.
    pCmdUI->SetCheck(doc && doc->m_currentTool != 0 && doc->m_currentTool == ToolTypeOf(pCmdUI->m_nID));
}

// A figure still being drawn is given up first, while its tool is still the current one.
void CKDView::OnSelectTool() {
    AbandonFigure();
    if (CKDDoc* doc = GetDocument()) doc->m_currentTool = 0;
    CloseAttributesBar();
}

void CKDView::OnUpdateSelectTool(CCmdUI* pCmdUI) {
    const CKDDoc* doc = GetDocument();
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(doc && doc->m_currentTool == 0);
}

void CKDView::OnGridToggle() {
    // The setting lives in the editor-wide context, so it is not part of the project and does not
    // mark it as modified.
    g_context.m_showGrid = !g_context.m_showGrid;
    Invalidate(TRUE);
}

void CKDView::OnUpdateGridToggle(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(g_context.m_showGrid != 0);
}

// Nothing is repainted, since this does not switch the visible grid.
void CKDView::OnSnapToggle() { g_context.m_snapToGrid = !g_context.m_snapToGrid; }

void CKDView::OnUpdateSnapToggle(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(g_context.m_snapToGrid != 0);
}

void CKDView::OnRedraw() {
    // Set before the invalidation, so that the flag is already there when the paint message
    // arrives.
    m_edit.m_bFullRedraw = 1;
    Invalidate(TRUE);
}

void CKDView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
