// Turns a message code and its parameter text into the text shown to the
// user or listed by the compiler.
#pragma once

#include "platform/base/cstring.h"

class CMessageBuilder {
public:
    CMessageBuilder() = default;
    virtual ~CMessageBuilder() = default;

    // Unknown codes give "Run Error !". Codes -51 and -53 use the open
    // project's panel model; with none open, the model new projects take.
    CString BuildMessage(int code, CString p);
};
