// What the macro dialog tests share: an open project whose PLC type and
// auxiliary type have bit and word devices, the Macro dialog run by a script,
// and the workspace driven from inside it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "platform/base/types.h"
#include "platform/test/uiscript.h"
#include "platform/ui/dialog.h"

class CDialog;
class CMacroDialog;
class CMacroObject;
class CWorkSpaceDialog;

namespace macroui {

using Lines = std::vector<std::string>;

class MacroUiTest : public ::testing::Test {
protected:
    MacroUiTest();
    ~MacroUiTest() override;

    // Appends a stored macro to the project.
    void AddMacro(WORD id, const char* name, const char* source, LONG downloaded);
    // The project's stored macros.
    std::vector<const CMacroObject*> Macros() const;

    // Runs Tools > Macro... with `steps` as the user; the steps end the dialog.
    INT_PTR RunMacro(const std::function<void(CMacroDialog&)>& steps);

    CPLCTypeLIB lib;
    std::unique_ptr<CKDDoc> doc;
    hmi::test::UiScript ui;
};

// Drives the workspace (or another modeless dialog) as a script does.
hmi::test::DialogScript Script(const char* name);
void Play(const hmi::test::DialogScript& script, CDialog& dialog);

Lines ListLines(CDialog& dialog, int id);
bool Enabled(CDialog& dialog, int id);
// The source field's text with "\r" line ends, as its positions count.
std::string SourceText(CWorkSpaceDialog& workspace);
// Puts the caret of the source field at the start of the line holding text.
void CaretBefore(CWorkSpaceDialog& workspace, const char* text);

constexpr const char* kSimpleMacro = "Macro_Command main()\r\nint a\r\na = 1\r\nEnd Macro_Command";

}  // namespace macroui
