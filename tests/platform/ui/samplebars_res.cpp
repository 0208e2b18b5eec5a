/*
 * Registers the picture strip, button list, menu and strings of a sample tool bar through
 * namespace-scope objects, whose constructors do the work during static initialisation. Picture,
 * bar, menu and title share IDR_BARFRAME, so one id leads to all of them.
 */
#include "platform/gdi/picture.h"
#include "platform/ui/cmdids.h"
#include "platform/ui/menu.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/toolbarresource.h"
#include "tests/platform/ui/samplebars.h"

namespace {
// Three 16 x 15 buttons: a red, a green and a blue square on the bar's grey.
const char* const kStrip[] = {
    "48 15 4 1",
    ". c #C0C0C0",
    "r c #FF0000",
    "g c #00FF00",
    "b c #0000FF",
    "................................................",
    "................................................",
    "................................................",
    "...rrrrrrrrrr......gggggggggg......bbbbbbbbbb...",
    "...rrrrrrrrrr......gggggggggg......bbbbbbbbbb...",
    "...rrrrrrrrrr......gggggggggg......bbbbbbbbbb...",
    "...rrrrrrrrrr......gggggggggg......bbbbbbbbbb...",
    "...rrrrrrrrrr......gggggggggg......bbbbbbbbbb...",
    "...rrrrrrrrrr......gggggggggg......bbbbbbbbbb...",
    "...rrrrrrrrrr......gggggggggg......bbbbbbbbbb...",
    "...rrrrrrrrrr......gggggggggg......bbbbbbbbbb...",
    "...rrrrrrrrrr......gggggggggg......bbbbbbbbbb...",
    "................................................",
    "................................................",
    "................................................",
};
const hmi::gdi::PictureRegistration kStripPicture(IDR_BARFRAME, kStrip);

// Separators take no picture: the strip is 48 pixels wide, three cells of 16, for the three tool
// ids in order. Adding a button means widening the strip as well.
const UINT kButtons[] = {ID_TOOL_RED, ID_SEPARATOR, ID_TOOL_GREEN, ID_TOOL_BLUE, ID_SEPARATOR, ID_SEPARATOR};
const hmi::ui::ToolBarRegistration kBar(IDR_BARFRAME, 16, 15, kButtons);

// The popup entry opens a level that MF_END closes; without it the menu has no end.
const hmi::ui::MenuEntry kMenu[] = {
    {MF_POPUP, 0, "&View"},
    {0, ID_VIEW_TOOLBAR, "&Toolbar"},
    {0, ID_VIEW_STATUS_BAR, "&Status Bar"},
    {MF_END, 0, nullptr},
};
const hmi::ui::MenuRegistration kBarMenu(IDR_BARFRAME, kMenu);

// Text before the line break is the status bar prompt, text after it the tool tip. ID_TOOL_BLUE
// has neither.
const hmi::ui::StringEntry kStrings[] = {
    {IDR_BARFRAME, "Bars"},
    {ID_TOOL_RED, "Paints red\nRed"},
    {ID_TOOL_GREEN, "Paints green\nGreen"},
};
const hmi::ui::StringTableRegistration kTable(kStrings);
}  // namespace
