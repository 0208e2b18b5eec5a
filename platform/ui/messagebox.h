// Message boxes: the owner's MessageBox and AfxMessageBox share one path,
// which a test hook can answer.
#pragma once

#include "platform/base/types.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
// The button Return answers, counted in the box's own order (OK Cancel,
// Abort Retry Ignore, Yes No Cancel, Yes No, Retry Cancel); the first unless
// told.
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class CWnd;
class QString;
class QWidget;

namespace hmi::ui {
// Shows the box (or asks the test hook) and returns the button chosen.
int ShowMessageBox(CWnd* owner, LPCTSTR text, LPCTSTR caption, UINT type);
// The same over a window of the toolkit's own (a file dialog asking); the box
// shows `shown` when given (a file name the code page cannot hold), the hook
// and the script still get `text`.
int ShowMessageBoxOn(QWidget* parent, LPCTSTR text, LPCTSTR caption, UINT type, const QString* shown = nullptr);
// For tests that run a program in a process of its own: when this environment
// variable names a file, boxes are not shown but answered from its lines
// "<part of the text>=<button>" (the first line whose text part the message
// holds, "*" for any; buttons OK, CANCEL, ABORT, RETRY, IGNORE, YES, NO). A
// button the box does not show is never chosen: without a usable line the box
// gets its default button when the type names the second or third, else its
// Cancel (escape) button, else No, else its first. Each box is appended to
// "<file>.log" as "<text> => <button>". Unset, boxes are shown as ever.
inline constexpr char kMessageBoxScriptVariable[] = "HMI_MESSAGEBOX_SCRIPT";
int ScriptedMessageBoxAnswer(const char* scriptPath, LPCTSTR text, UINT type);
// The caption of boxes without one: the application's title.
LPCTSTR DefaultMessageCaption();
void SetDefaultMessageCaption(LPCTSTR caption);
}  // namespace hmi::ui

int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text comes from the program's string table.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
