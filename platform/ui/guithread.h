// Work handed to the GUI thread. Windows and widgets belong to the thread
// that runs the Qt application; other threads (the emulator's kernel, a
// serial link) never touch them but post the work instead. Debug builds stop
// with a message when a window is touched off the GUI thread.
#pragma once

#include <functional>

namespace hmi::ui {

// Queues work to run on the GUI thread, in posting order, when its event
// loop next runs (also when posted from the GUI thread itself: never at
// once). Callable from any thread. The work must itself check that the
// windows it reaches still exist (or their owner stops the posting thread
// before it destroys them). False, and nothing queued, while there is no
// Qt application (programs and tests without windows).
bool PostToGuiThread(std::function<void()> work);

// True on the thread of the Qt application (and while there is none).
bool IsGuiThread();

// Stops the program with a message naming what was called when the calling
// thread is not the GUI thread; nothing in release builds.
#ifdef NDEBUG
inline void AssertGuiThread(const char*) {}
#else
void AssertGuiThread(const char* what);
#endif

}  // namespace hmi::ui
