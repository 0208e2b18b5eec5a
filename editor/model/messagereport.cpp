/*
 * Passes user messages to an installable callback, one for coded messages and one for plain text,
 * and prints to stderr while that callback is empty. A coded message reaches its callback as a
 * bare code; its text is built here only for stderr.
 */
#include "editor/model/messagereport.h"

#include <cstdio>
#include <utility>

#include "editor/model/messagebuilder.h"
#include "platform/base/paths.h"

namespace hmi {
namespace {

// Being a function-local static, the callback is constructed on first use, whatever the
// initialization order of other files.
MessageReporter& Reporter() {
    static MessageReporter reporter;
    return reporter;
}

TextReporter& Texts() {
    static TextReporter reporter;
    return reporter;
}

}  // namespace

MessageReporter SetMessageReporter(MessageReporter reporter) { return std::exchange(Reporter(), std::move(reporter)); }

void ReportMessage(int code, int kind, const CString& param) {
    if (Reporter()) {
        Reporter()(code, kind, param);
        return;
    }
    CString text = CMessageBuilder().BuildMessage(code, param);
    std::fprintf(stderr, "%s\n", hmi::ShownText(text.view()).c_str());
}

TextReporter SetTextReporter(TextReporter reporter) { return std::exchange(Texts(), std::move(reporter)); }

void ReportText(const CString& text, int kind) {
    if (Texts()) {
        Texts()(text, kind);
        return;
    }
    std::fprintf(stderr, "%s\n", hmi::ShownText(text.view()).c_str());
}

}  // namespace hmi
