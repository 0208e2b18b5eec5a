/*
 * Routes reports to boxes: codes and type library errors open theirs inside the reporting call,
 * while texts are posted to the GUI thread.
 */
#include "editor/ui/messageboxes.h"

#include <set>
#include <string>

#include "editor/libraries/plctypelib.h"
#include "editor/model/messagereport.h"
#include "editor/ui/errorbox.h"
#include "platform/ui/guithread.h"
#include "platform/ui/messagebox.h"

namespace hmi {
namespace {

// Texts whose box is waiting for its event to end, or showing.
std::set<std::string>& WaitingTexts() {
    static std::set<std::string> texts;
    return texts;
}

void PostReportedText(const CString& text, int kind) {
    // The key is the text alone, so a repeat with another kind is dropped too.
    if (!WaitingTexts().insert(text.GetString()).second) return;
    ui::PostToGuiThread([text, kind] {
        CErrorBox().ShowText(0, kind, text);
        // Erased only after ShowText returns, so a later report of the same text shows again.
        WaitingTexts().erase(text.GetString());
    });
}

}  // namespace

void InstallEditorMessageBoxes(CPLCTypeLIB& plcTypes) {
    SetMessageReporter([](int code, int kind, const CString& param) { CErrorBox().Show(code, kind, param); });
    SetTextReporter(PostReportedText);
    plcTypes.SetErrorReporter([](const CString& text, const CString& title) {
        ui::ShowMessageBox(nullptr, text, title, MB_OK | MB_ICONERROR);
    });
}

}  // namespace hmi
