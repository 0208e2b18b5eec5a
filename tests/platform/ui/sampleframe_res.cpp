/*
 * Registers the sample program's two menus and its strings under the ids that frames and document
 * types use to find them.
 */
#include "platform/ui/cmdids.h"
#include "platform/ui/menu.h"
#include "platform/ui/stringtable.h"
#include "tests/platform/ui/sampleframe.h"

namespace {
using hmi::ui::MenuEntry;

// Each MF_POPUP entry opens a menu that runs to the next MF_END.
const MenuEntry kMainMenu[] = {
    {MF_POPUP, 0, "&File"},
    {0, ID_FILE_NEW, "&New\tCtrl+N"},
    {MF_SEPARATOR, 0, nullptr},
    {0, ID_APP_EXIT, "E&xit"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "&Edit"},
    {0, ID_CMD_SHARED, "&Shared"},
    {0, ID_CMD_DOC, "&Document"},
    {0, ID_CMD_APP, "&Application"},
    {0, ID_CMD_NONE, "&Nobody"},
    {0, ID_CMD_TOGGLE, "&Toggle"},
    {MF_END, 0, nullptr},
};
const hmi::ui::MenuRegistration kMain(IDR_MAINFRAME, kMainMenu);

// Has no Edit menu, so a test can tell it from the main one.
const MenuEntry kDocumentMenu[] = {
    {MF_POPUP, 0, "&File"},
    {0, ID_FILE_NEW, "&New\tCtrl+N"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "&Sheet"},
    {0, ID_CMD_DOC, "&Document"},
    {0, ID_CMD_NONE, "&Nobody"},
    {MF_END, 0, nullptr},
};
const hmi::ui::MenuRegistration kDocument(IDR_MENUTYPE, kDocumentMenu);

// Document strings are fields split by line breaks: window title, document name, name for New,
// filter, extension. In the first, these include "Sheet", "Sample sheet" and ".smp".
const hmi::ui::StringEntry kStrings[] = {
    {IDR_MAINFRAME, "Sample"},
    {IDR_SAMPLETYPE, "\nSheet\nSample sheet\nSample files (*.smp)\n.smp\n"},
    {IDR_MENUTYPE, "\nPlan\nSample plan\n\n\n"},
    {ID_INDICATOR_MODE, "MODE"},
};
const hmi::ui::StringTableRegistration kTable(kStrings);
}  // namespace
