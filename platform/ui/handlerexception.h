// Handlers reached from the window system run through here, as under the
// framework's window procedure: a framework exception (CException and its
// kinds) that escapes a message, command, notification or timer handler is
// shown to the user in a box with its own message and deleted, and the
// program goes on. Any other exception is a fault and is not caught.
#pragma once

#include <type_traits>

#include "platform/base/cexception.h"

namespace hmi::ui {

// Shows the exception's message in a box (nothing for a CUserException,
// whose user was told already) and deletes it.
void ReportHandlerException(CException* e);

// Runs `handler`; when a framework exception escapes it, reports it as
// above and answers `escaped`.
template <class F, class R = std::invoke_result_t<F&>>
R CallHandler(F&& handler, R escaped) {
  try {
    return handler();
  } catch (CException* e) {
    ReportHandlerException(e);
    return escaped;
  }
}

template <class F>
void CallHandler(F&& handler) {
  try {
    handler();
  } catch (CException* e) {
    ReportHandlerException(e);
  }
}

// Makes CException::ReportError show its message in a message box (the
// program's start of its user interface does this).
void ReportExceptionsInBoxes();

}  // namespace hmi::ui
