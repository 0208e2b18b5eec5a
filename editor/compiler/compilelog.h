// The compiler run's error list and the place texts its messages carry. A
// compile never stops on a content error: each problem becomes one finished
// text here and the object file is still written.
#pragma once

#include "platform/base/carray.h"
#include "platform/base/cstring.h"

class CBaseObject;

class CCompileLog {
public:
    CCompileLog();

    void AddError(const CString& text);
    // The text of a message code with its place text (CMessageBuilder).
    void AddMessage(int code, const CString& place);
    int GetErrorCount() const { return int(m_errors.GetSize()); }
    const CStringArray& GetErrors() const { return m_errors; }

    // The window being compiled, -1 before the window pass.
    void SetCurrentWindow(int window) { m_currentWindow = window; }
    int GetCurrentWindow() const { return m_currentWindow; }

    // Where an object's problem lies: " Window <n> : Part<TG_id>" in a
    // window, the alarm scan and PLC control lists in window 0, else "".
    CString PlaceOf(const CBaseObject& object) const;

private:
    CStringArray m_errors;
    int m_currentWindow = -1;
};
