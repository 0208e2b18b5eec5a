/*
 * Holds the user interface resources of a bitmap font editor: menu, toolbar with its picture,
 * shortcut keys, two dialogs, pixel tiles and texts. The tables are constant data, and the
 * registration object after a table publishes it under an id during static initialization. Menu,
 * toolbar, keys and texts are tied together by shared command ids, so a command added to one
 * usually needs a row in the others. The main window's resources all use IDR_MAINFRAME.
 */
#include "fontmaker/lettrixids.h"
#include "platform/gdi/picture.h"
#include "platform/ui/accelerators.h"
#include "platform/ui/cmdids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/menu.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/styles.h"
#include "platform/ui/toolbarresource.h"

namespace {
using namespace hmi::lettrix;
using hmi::ui::CtlKind;

// The toolbar, the Ctrl+C key and the string table use this id, and they must agree for one
// command handler to serve them. The menu has no entry for it.
constexpr UINT kCopy = 57634;
// Shared in the same way by the toolbar, Ctrl+V and the string table.
constexpr UINT kPaste = 57637;

// The menu is a flat list: an MF_POPUP row opens a submenu and the next MF_END row closes it, so
// the two must stay paired. The key names after the tab are label text only; the keys themselves
// work through kKeys, and a changed shortcut has to be edited in both places.
const hmi::ui::MenuEntry kMenu[] = {
    {MF_POPUP, 0, "&File"},
    {0, ID_FILE_NEW, "&New\tCtrl+N"},
    {0, ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {0, ID_FILE_SAVE, "&Save\tCtrl+S"},
    {0, ID_FILE_SAVE_AS, "Save &As..."},
    {MF_SEPARATOR, 0, nullptr},
    {0, ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {0, ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
    {0, ID_FILE_PRINT_SETUP, "P&rint Setup..."},
    {MF_SEPARATOR, 0, nullptr},
    {0, ID_FILE_MRU_FILE1, "Recent File"},
    {MF_SEPARATOR, 0, nullptr},
    {0, ID_APP_EXIT, "E&xit"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "&View"},
    {0, ID_VIEW_TOOLBAR, "&Toolbar"},
    {0, ID_VIEW_STATUS_BAR, "&Status Bar"},
    {MF_SEPARATOR, 0, nullptr},
    {0, ID_VIEW_EDIT, "Edit"},
    {0, ID_VIEW_X1, "View x1"},
    {0, ID_VIEW_X2, "View x2"},
    {0, ID_VIEW_X3, "View x3"},
    {0, ID_VIEW_X4, "View x4"},
    {MF_SEPARATOR, 0, nullptr},
    {0, ID_PAINT_TOGGLE, "Toggle"},
    {0, ID_PAINT_ON, "On"},
    {0, ID_PAINT_OFF, "Off"},
    {0, ID_PAINT_NONE, "None"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "&Help"},
    {0, ID_HELP_FINDER, "&Help Topics"},
    {MF_SEPARATOR, 0, nullptr},
    {0, ID_APP_ABOUT, "&About Lettrix..."},
    {MF_END, 0, nullptr},
};
// Menu, toolbar, tool picture, accelerators and title string share this one id, each in its own
// kind of resource, so the numbers do not clash.
const hmi::ui::MenuRegistration kMainMenu(IDR_MAINFRAME, kMenu);

// The order here decides which image a button gets. Separators take no image, so the eighteen real
// buttons match the strip from left to right: ID_EDIT_CUT follows three buttons and a separator,
// has image index 3 and starts at pixel 3 * 16 = 48. Inserting or moving a button means doing the
// same in kToolStrip.
const UINT kButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT, kCopy, kPaste,
                         ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTEXT_HELP, ID_VIEW_EDIT, ID_VIEW_X1,
                         ID_VIEW_X2, ID_VIEW_X3, ID_VIEW_X4, ID_PAINT_TOGGLE, ID_PAINT_ON, ID_PAINT_OFF,
                         ID_PAINT_NONE};
// 16 by 15 is the size of one button image, and it must fit the strip, whose width is 18 * 16 =
// 288 and whose height is 15.
const hmi::ui::ToolBarRegistration kBar(IDR_MAINFRAME, 16, 15, kButtons);

// This is XPM data. The first string gives width, height, number of colours and characters per
// pixel; six colour lines follow, then fifteen rows of 288 characters. Adding a button widens
// every row by 16 and raises the 288 in the header to 304. The frame colours follow the button
// groups: three file, three edit, three print and help, five view and four paint buttons.
const char* const kToolStrip[] = {
    "288 15 6 1",
    ". c #C0C0C0",
    "k c #000000",
    "b c #000080",
    "r c #800000",
    "g c #008000",
    "m c #808000",
    "................................................................................................................................................................................................................................................................................................",
    ".bbbbbbbbbbbbbb..bbbbbbbbbbbbbb..bbbbbbbbbbbbbb..rrrrrrrrrrrrrr..rrrrrrrrrrrrrr..rrrrrrrrrrrrrr..gggggggggggggg..gggggggggggggg..gggggggggggggg..mmmmmmmmmmmmmm..mmmmmmmmmmmmmm..mmmmmmmmmmmmmm..mmmmmmmmmmmmmm..mmmmmmmmmmmmmm..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk.",
    ".b............b..b............b..b............b..r............r..r............r..r............r..g............g..g............g..g............g..m............m..m............m..m............m..m............m..m............m..k............k..k............k..k............k..k............k.",
    ".b...kk..kk...b..b...kkkkkk...b..b...kkkkkk...b..r...kk..kk...r..r...kkkkkk...r..r...kkkkkk...r..g...kkkk.....g..g.....kk.....g..g...kk..kk...g..m...kkkkkk...m..m.....kk.....m..m...kkkk.....m..m...kkkk.....m..m...kk..kk...m..k...kkkkkk...k..k............k..k............k..k...kkkkkk...k.",
    ".b...kk..kk...b..b...kkkkkk...b..b...kkkkkk...b..r...kk..kk...r..r...kkkkkk...r..r...kkkkkk...r..g...kkkk.....g..g.....kk.....g..g...kk..kk...g..m...kkkkkk...m..m.....kk.....m..m...kkkk.....m..m...kkkk.....m..m...kk..kk...m..k...kkkkkk...k..k............k..k............k..k...kkkkkk...k.",
    ".b...kkkkkk...b..b...kk..kk...b..b...kk.......b..r...kk..kk...r..r...kk.......r..r...kk..kk...r..g...kk..kk...g..g...kk..kk...g..g...kk..kk...g..m...kk.......m..m...kkkk.....m..m.......kk...m..m.......kk...m..m...kk..kk...m..k.....kk.....k..k.....kk.....k..k............k..k...kk..kk...k.",
    ".b...kkkkkk...b..b...kk..kk...b..b...kk.......b..r...kk..kk...r..r...kk.......r..r...kk..kk...r..g...kk..kk...g..g...kk..kk...g..g...kk..kk...g..m...kk.......m..m...kkkk.....m..m.......kk...m..m.......kk...m..m...kk..kk...m..k.....kk.....k..k.....kk.....k..k............k..k...kk..kk...k.",
    ".b...kkkkkk...b..b...kk..kk...b..b...kkkkkk...b..r.....kk.....r..r...kk.......r..r...kkkkkk...r..g...kkkk.....g..g...kkkkkk...g..g...kkkkkk...g..m...kkkk.....m..m.....kk.....m..m.....kk.....m..m.....kk.....m..m...kkkkkk...m..k.....kk.....k..k...kkkkkk...k..k...kkkkkk...k..k...kk..kk...k.",
    ".b...kkkkkk...b..b...kk..kk...b..b...kkkkkk...b..r.....kk.....r..r...kk.......r..r...kkkkkk...r..g...kkkk.....g..g...kkkkkk...g..g...kkkkkk...g..m...kkkk.....m..m.....kk.....m..m.....kk.....m..m.....kk.....m..m...kkkkkk...m..k.....kk.....k..k...kkkkkk...k..k...kkkkkk...k..k...kk..kk...k.",
    ".b...kkkkkk...b..b...kk..kk...b..b.......kk...b..r...kk..kk...r..r...kk.......r..r...kk.......r..g...kk..kk...g..g...kk..kk...g..g...kk..kk...g..m...kk.......m..m.....kk.....m..m...kk.......m..m.......kk...m..m.......kk...m..k.....kk.....k..k.....kk.....k..k............k..k...kk..kk...k.",
    ".b...kkkkkk...b..b...kk..kk...b..b.......kk...b..r...kk..kk...r..r...kk.......r..r...kk.......r..g...kk..kk...g..g...kk..kk...g..g...kk..kk...g..m...kk.......m..m.....kk.....m..m...kk.......m..m.......kk...m..m.......kk...m..k.....kk.....k..k.....kk.....k..k............k..k...kk..kk...k.",
    ".b...kk..kk...b..b...kkkkkk...b..b...kkkkkk...b..r...kk..kk...r..r...kkkkkk...r..r...kk.......r..g...kk..kk...g..g...kk..kk...g..g...kk..kk...g..m...kkkkkk...m..m...kkkkkk...m..m...kkkkkk...m..m...kkkk.....m..m.......kk...m..k.....kk.....k..k............k..k............k..k...kkkkkk...k.",
    ".b...kk..kk...b..b...kkkkkk...b..b...kkkkkk...b..r...kk..kk...r..r...kkkkkk...r..r...kk.......r..g...kk..kk...g..g...kk..kk...g..g...kk..kk...g..m...kkkkkk...m..m...kkkkkk...m..m...kkkkkk...m..m...kkkk.....m..m.......kk...m..k.....kk.....k..k............k..k............k..k...kkkkkk...k.",
    ".bbbbbbbbbbbbbb..bbbbbbbbbbbbbb..bbbbbbbbbbbbbb..rrrrrrrrrrrrrr..rrrrrrrrrrrrrr..rrrrrrrrrrrrrr..gggggggggggggg..gggggggggggggg..gggggggggggggg..mmmmmmmmmmmmmm..mmmmmmmmmmmmmm..mmmmmmmmmmmmmm..mmmmmmmmmmmmmm..mmmmmmmmmmmmmm..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk.",
    "................................................................................................................................................................................................................................................................................................",
};
// Registered under the toolbar's id, which links the strip to the buttons.
const hmi::gdi::PictureRegistration kToolPicture(IDR_MAINFRAME, kToolStrip);

// One enlarged pixel: a light square (unlit) or a dark one (lit) inside a grid line.
const char* const kPixelOff[] = {
    "8 8 2 1", ". c #FFFFFF", "g c #808080",
    ".......g", ".......g", ".......g", ".......g", ".......g", ".......g", ".......g", "gggggggg",
};
// Same size and grid as the unlit tile, with only the 7 by 7 inside changed. The grid line runs
// along the right and bottom edges alone, so neighbouring tiles are parted by one line and not
// two. At 8 pixels a tile, a glyph 16 pixels wide covers 16 * 8 = 128.
const char* const kPixelOn[] = {
    "8 8 2 1", "k c #000000", "g c #808080",
    "kkkkkkkg", "kkkkkkkg", "kkkkkkkg", "kkkkkkkg", "kkkkkkkg", "kkkkkkkg", "kkkkkkkg", "gggggggg",
};
// Keep both tiles the same size, or the enlarged glyph no longer lines up.
const hmi::gdi::PictureRegistration kPixelOffPicture(IDB_PIXEL_OFF, kPixelOff);
const hmi::gdi::PictureRegistration kPixelOnPicture(IDB_PIXEL_ON, kPixelOn);

// Keys are given as text and mapped to the same command ids as the menu and toolbar. Copy, paste
// and both help keys have no menu label that shows them, so this table is where they are defined.
const hmi::ui::AccelEntry kKeys[] = {
    {"Ctrl+N", ID_FILE_NEW},   {"Ctrl+O", ID_FILE_OPEN}, {"Ctrl+S", ID_FILE_SAVE},
    {"Ctrl+P", ID_FILE_PRINT}, {"Ctrl+C", kCopy},        {"Ctrl+V", kPaste},
    {"F1", ID_HELP},           {"Shift+F1", ID_CONTEXT_HELP},
};
const hmi::ui::AcceleratorRegistration kAccelerators(IDR_MAINFRAME, kKeys);

// The three sizes form one radio group, from the WS_GROUP on 8x8 to the WS_GROUP on OK, so
// checking one clears the others. A new size belongs between them, 14 units below the last. There
// is no Cancel button.
const hmi::ui::DlgItem kFontTypeItems[] = {
    {CtlKind::Static, -1, "Please select font type ", 10, 10, 110, 10, SS_LEFT},
    {CtlKind::Button, IDC_TYPE_8X8, "8x8", 20, 26, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_TYPE_8X16, "8x16", 20, 40, 60, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_TYPE_16X24, "16x24", 20, 54, 60, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDOK, "OK", 120, 26, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
};
const hmi::ui::DialogTemplateRegistration kFontType("IDD_FONT_TYPE", IDD_FONT_TYPE, "Font Type", 180, 74,
                                                    kFontTypeItems);

const hmi::ui::DlgItem kAboutItems[] = {
    {CtlKind::Static, IDC_ABOUT_TEXT, "Lettrix Version 1.0", 40, 10, 119, 8, SS_LEFT},
    {CtlKind::Static, -1, "Copyright (C) 2026", 40, 25, 119, 8, SS_LEFT},
    {CtlKind::Button, IDOK, "OK", 178, 7, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
};
// The text name differs from the id constant here, so searching for one does not find the other.
const hmi::ui::DialogTemplateRegistration kAbout("IDD_LETTRIX_ABOUT", IDD_ABOUTBOX, "About Lettrix", 235, 55,
                                                 kAboutItems);

// The IDR_MAINFRAME text follows the MFC document template layout: seven fields split by line
// feeds, where an empty field still counts. Here the title is Lettrix, the name for new documents
// is Lettri, and the two file filter fields are blank. In the command rows the part before the
// line feed is the status bar prompt and the part after it is the tooltip.
const hmi::ui::StringEntry kStrings[] = {
    {IDR_MAINFRAME, "Lettrix\n\nLettri\n\n\nLettrix.Document\nLettri Document"},
    {ID_FILE_NEW, "Create a new font\nNew"},
    {ID_FILE_OPEN, "Open an existing font\nOpen"},
    {ID_FILE_SAVE, "Save the font\nSave"},
    {ID_EDIT_CUT, "Cut the selection\nCut"},
    {kCopy, "Copy the selected glyph\nCopy"},
    {kPaste, "Paste the copied glyph into the selected one\nPaste"},
    {ID_FILE_PRINT, "Print the font\nPrint"},
    {ID_APP_ABOUT, "Display program information\nAbout"},
    {ID_CONTEXT_HELP, "Display help for clicked on buttons, menus and windows\nHelp"},
    {ID_VIEW_EDIT, "Edit the glyphs enlarged\nEdit"},
    {ID_VIEW_X1, "View the glyphs at their size\nView x1"},
    {ID_VIEW_X2, "View the glyphs twice their size\nView x2"},
    {ID_VIEW_X3, "View the glyphs three times their size\nView x3"},
    {ID_VIEW_X4, "View the glyphs four times their size\nView x4"},
    {ID_PAINT_TOGGLE, "Painting inverts pixels\nToggle"},
    {ID_PAINT_ON, "Painting sets pixels\nOn"},
    {ID_PAINT_OFF, "Painting clears pixels\nOff"},
    {ID_PAINT_NONE, "Painting changes nothing\nNone"},
};
// One table serves both the window title and the command prompts, so its ids must not repeat.
const hmi::ui::StringTableRegistration kTable(kStrings);
}  // namespace
