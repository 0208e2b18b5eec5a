/*
 * Turns the compiler's numeric error codes into the text a user reads. MacroErrorLine builds the
 * line for the message list from the code and MacroErrorMessage, which in turn takes a fixed text
 * from MessageFormat and puts the detail into it. Nothing is stored between calls, so the
 * functions can be used in any order.
 */
#include "editor/compiler/macroerrors.h"

namespace hmi::macro {

namespace {

// Texts by code; "%s" stands where the detail goes. Codes 26, 27 and those
// without an entry fall to the default text.
const char* MessageFormat(int code) {
    switch (code) {
    case 1: return "syntax error : %s";
    case 2: return "%s used without having been initialized";
    case 3: return "redefinition error : %s";
    case 4: return "function name error : %s";
    case 5: return "parentheses have not come in pairs";
    case 6: return "illegal expression without matching 'If'";
    case 7: return "illegal expression (no 'Then') without matching 'If'";
    case 8: return "illegal expression (no 'EndIf')";
    case 9: return "illegal 'EndIf' without matching 'If'";
    case 10: return "illegal 'Else'";
    case 11: return "'Case' expression not constant";
    case 12: return "'Select' statement contains no 'Case'";
    case 13: return "illegal expression without matching 'Select Case'";
    case 14: return "'Select' statement contains no 'End Select'";
    case 15: return "illegal 'Case'";
    case 16: return "illegal expression (no 'Select') without matching 'End Select'";
    case 17: return "illegal expression (no 'For') without matching 'Next'";
    case 18: return "illegal variable type (not interger or char)";
    case 19: return "variable type error";
    case 20: return "must be key word 'To' or 'Down'";
    case 21: return "illegal expression (no 'Next')";
    case 22: return "'Wend' statement contains no 'While'";
    case 23: return "illegal expression without matching 'Wend'";
    case 24: return "syntax error : 'Break'";
    case 25: return "syntax error : 'Continue'";
    case 28: return "must be Macro_Command";
    case 29: return "must be key word 'Sub'";
    case 30: return "number of parameters is incorrect";
    case 31: return "parameter type is incorrect";
    case 32: return "variable is incorrect";
    case 33: return "%s : undeclared function";
    case 34: return "expected constant expression";
    case 35: return "invalid array declaration";
    case 36: return "array index error";
    case 37: return "undeclared identifier : %s";
    case 38: return "PLC encoding method is not supported";
    case 39: return "%s must be integer, char or constant";
    case 40: return "execution syntax should not exist before variable declaration or constant definition";
    case 41: return "float variables cannot be contained in shift calculation";
    case 42: return "function must return a value";
    case 43: return "function should not return a value";
    case 44: return "float variables cannot be contained in calculation";
    case 45: return "PLC address error";
    case 46: return "array size overflow (max. 4k)";
    case 47: return "macro command entry function is not only one : %s";
    case 48: return "macro command entry function must be only one";
    case 49: return "a extended addresse's station no. must be between 0 and 7";
    case 50: return "code or data size overflow (max. 64k)";
    // Reached by codes within the accepted range that have no case of their own; the detail does
    // not appear in this text.
    default: return "syntax error";
    }
}

}  // namespace

CString MacroErrorMessage(int code, const CString& detail) {
    // The upper bound is the highest code in use, so a new code above it needs this test raised as
    // well as a case above, or its message stays empty.
    if (code < 1 || code > kErrSizeOverflow) return CString();
    CString text = MessageFormat(code);
    // Code 3 with the detail "abc" gives "redefinition error : abc". A text without "%s" is left
    // as it is and the detail is dropped.
    text.Replace("%s", detail);
    return text;
}

CString MacroErrorLine(int code, const CString& detail) {
    CString line;
    // Only the number goes through Format. The message is appended afterwards, so a percent sign
    // in the detail is not taken for a format specifier. Code 37 with "foo" gives "(:37)
    // undeclared identifier : foo".
    line.Format("(:%d) ", code);
    return line + MacroErrorMessage(code, detail);
}

}  // namespace hmi::macro
