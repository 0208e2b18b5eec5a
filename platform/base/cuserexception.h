// An error the user has already been told about: handlers that report what
// they catch stay silent for it.
#pragma once

#include "platform/base/cexception.h"

class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
};

[[noreturn]] void AfxThrowUserException();
