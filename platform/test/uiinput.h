// Synthetic user input to a window and images of windows, for GUI tests.
// Input goes through Qt's event delivery, so the window's handlers see what a
// real mouse or keyboard would give them.
#pragma once

#include <functional>
#include <string>

#include <QImage>

#include "platform/base/geometry.h"
#include "platform/ui/wnd.h"

namespace hmi::test {

enum class Button { Left, Right };

void MouseDown(CWnd& wnd, POINT point, Button button = Button::Left, UINT keys = 0);
void MouseUp(CWnd& wnd, POINT point, Button button = Button::Left, UINT keys = 0);
// keys are MK_SHIFT / MK_CONTROL; a move without a button down has buttons = 0.
// Points are in the client area (a view's viewport).
void MouseMove(CWnd& wnd, POINT point, UINT buttons = 0, UINT keys = 0);
void Click(CWnd& wnd, POINT point, Button button = Button::Left, UINT keys = 0);
void DoubleClick(CWnd& wnd, POINT point);
// Input queued for a loop that a handler runs (the drag loop a press
// starts): it arrives when that loop, or the next event processing, takes it.
void PostMouseMove(CWnd& wnd, POINT point, UINT buttons = MK_LBUTTON, UINT keys = 0);
void PostMouseDown(CWnd& wnd, POINT point, Button button = Button::Left, UINT keys = 0);
void PostMouseUp(CWnd& wnd, POINT point, Button button = Button::Left, UINT keys = 0);
void PostKey(CWnd& wnd, int qtKey);
// Delivers what is queued and not yet taken.
void DeliverPosted();
// A key by its Qt key code, with the text it types (if any).
void KeyPress(CWnd& wnd, int qtKey, const char* text = "", UINT keys = 0);
// A key pressed where the keyboard focus of wnd's window is.
void KeyToFocus(CWnd& wnd, int qtKey, const char* text = "", UINT keys = 0);
// Alt and a letter as the window system delivers it, shortcuts and
// mnemonics first (the window is made the active one).
void AltKey(CWnd& wnd, char letter);
// Types each character as a key press.
void TypeText(CWnd& wnd, const char* text);

// Runs `ask`, which shows a real message box (the test hook that answers
// boxes is put aside meanwhile), and presses qtKey where the box's focus is
// once it is shown. The box's text goes to `text` when given. A box the key
// does not close fails the test and is closed.
void PressInMessageBox(const std::function<void()>& ask, int qtKey, std::string* text = nullptr);

// Fires a running timer of the window as its period ending would; a timer
// that is not running fails the test.
void FireTimer(CWnd& wnd, UINT_PTR id);

// What the window shows now (its widget rendered, children included).
QImage GrabWindow(CWnd& wnd);
// Writes an image under artifacts/ of the test's working folder (the build
// tree) and returns the path.
std::string SaveArtifact(const QImage& image, const std::string& name);

}  // namespace hmi::test
