// What the property sheet tests share: a project document over the shipped
// PLC type file, parts added to its windows, the archived record of a part,
// and a look into the controls of an open sheet's active page.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctypelib.h"
#include "platform/ui/styles.h"
#include "platform/test/uiscript.h"

class CDialog;
class CPartObject;

namespace sheettest {

class ProjectFixture {
public:
    ProjectFixture();
    ~ProjectFixture();

    // A part of `type` appended to window w, its addresses on the first
    // devices of the PLC type.
    CPartObject& AddPart(BYTE type, int w = 10);
    void AddTag(const char* name, BYTE mode, BYTE device, const char* address);
    // The part's record as the project file stores it.
    static std::vector<BYTE> Record(CPartObject& part);
    // The part's sheet opened from the view on window 10: tab `page` (none
    // for -1), `script`, then OK; the message boxes expected in order.
    // Answers the sheet's result.
    INT_PTR EditOnPage(CPartObject& part, int page, const std::function<void(hmi::test::DialogScript&)>& script,
                       std::initializer_list<const char*> boxes = {});

    CPLCTypeLIB lib;
    CPLCDefault defaults;
    std::unique_ptr<CKDDoc> doc;
};

// The tab titles of a sheet, joined by "|".
std::string Tabs(CDialog& sheet);
bool Visible(CDialog& dialog, int id);
bool Enabled(CDialog& dialog, int id);
std::string Text(CDialog& dialog, int id);
bool Checked(CDialog& dialog, int id);
// A combo box's entries joined by "|", and its selection.
std::string Entries(CDialog& dialog, int id);
int Selection(CDialog& dialog, int id);
int Count(CDialog& dialog, int id);

}  // namespace sheettest
