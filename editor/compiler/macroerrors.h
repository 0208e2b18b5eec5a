// Error codes of the macro compiler and their message texts.
#pragma once

#include "platform/base/cstring.h"

namespace hmi::macro {

// Codes the compiler reports; the others of 1 to 49 have texts of their own.
enum ErrorCode {
    kErrSyntax = 1,
    kErrArraySize = 2,
    kErrRedefinition = 3,
    kErrFunctionName = 4,
    kErrParentheses = 5,
    kErrIfNoCondition = 6,
    kErrNoThen = 7,
    kErrNoEndIf = 8,
    kErrEndIfWithoutIf = 9,
    kErrElse = 10,
    kErrCaseNotConstant = 11,
    kErrSelectNoCase = 12,
    kErrSelectNoSelector = 13,
    kErrNoEndSelect = 14,
    kErrCase = 15,
    kErrEndSelectWithoutSelect = 16,
    kErrNextWithoutFor = 17,
    kErrForVariable = 18,
    kErrForAssign = 19,
    kErrForToDown = 20,
    kErrNoNext = 21,
    kErrWendWithoutWhile = 22,
    kErrNoWend = 23,
    kErrBreak = 24,
    kErrContinue = 25,
    kErrNoValue = 26,
    kErrNoOperand = 27,
    kErrEndMacroInSub = 28,
    kErrEndSubInMacro = 29,
    kErrArgCount = 30,
    kErrArgType = 31,
    kErrArgList = 32,
    kErrUndeclaredFunction = 33,
    kErrNoIndex = 34,
    kErrArrayDecl = 35,
    kErrIndexType = 36,
    kErrUndeclared = 37,
    kErrPlcEncoding = 38,
    kErrIndexKind = 39,
    kErrShiftFloat = 41,
    kErrNoReturnValue = 42,
    kErrReturnValue = 43,
    kErrModFloat = 44,
    kErrPlcAddress = 45,
    kErrFrameSize = 46,
    kErrEntryCount = 47,
    kErrSecondEntry = 48,
    kErrStation = 49,
    // A global area, constant pool, operand offset or instruction index that
    // its 16-bit field cannot hold.
    kErrSizeOverflow = 50,
};

// The message of a code, with the detail text where the message names one;
// an unknown code gives an empty message.
CString MacroErrorMessage(int code, const CString& detail);

// The line the message list shows: "(:code) message".
CString MacroErrorLine(int code, const CString& detail);

}  // namespace hmi::macro
