/*
 * Builds type texts from the inside out, from fields to quoted lines to blocks to a whole text,
 * and hands the result to the library's parser. Fields are not escaped, so a quote or ';' inside
 * one reaches the parser as it is.
 */
#include "plctypetext.h"

namespace plctest {

Fields Row(const std::string& kind, const std::string& name, const std::string& code, const std::string& radix,
           const std::string& format) {
    return {kind, name, code, radix, "9999", "0", format, "0", "0"};
}

std::string Quoted(const Fields& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? ",\"" : "\"") + fields[i] + "\"";
    return out;
}

std::string Block(const Fields& header, const std::vector<Fields>& rows) {
    std::string out = Quoted(header) + ";\r\n";
    // The closing ';' hangs on the last row, so a block without rows ends after its header line.
    for (size_t i = 0; i < rows.size(); ++i) out += Quoted(rows[i]) + (i + 1 == rows.size() ? ";\r\n" : "\r\n");
    return out;
}

std::string File(const std::vector<std::string>& blocks) {
    std::string out;
    for (size_t i = 0; i < blocks.size(); ++i) out += (i ? "\r\n" : "") + blocks[i];
    return out + "\r\n\"End\"\r\n";
}

void ParseText(CPLCTypeLIB& lib, const std::string& text, DWORD driverFlag) {
    // The bytes are passed with their length and without a copy, so the text must outlive the
    // call.
    lib.ParseTypeText(1, CString(), reinterpret_cast<const BYTE*>(text.data()), DWORD(text.size()), driverFlag);
}

}  // namespace plctest
