// How code below the user interface shows a user message: a message code
// with its parameter text and the kind of box (0 or 48 warning, 16 error,
// 3 and 4 questions). The editor installs its message box here; without
// one the built text goes to stderr, so headless tools and tests still see it.
#pragma once

#include <functional>

#include "platform/base/cstring.h"

namespace hmi {

// Warning and error box kinds as the editor's message box takes them.
inline constexpr int kMessageWarning = 0;
inline constexpr int kMessageError = 16;

using MessageReporter = std::function<void(int code, int kind, const CString& param)>;

// Installs the reporter and gives back the one it replaces.
MessageReporter SetMessageReporter(MessageReporter reporter);
void ReportMessage(int code, int kind, const CString& param);

// Messages that have no code, only their text; the editor installs its
// message box here too.
using TextReporter = std::function<void(const CString& text, int kind)>;
TextReporter SetTextReporter(TextReporter reporter);
void ReportText(const CString& text, int kind);

}  // namespace hmi
