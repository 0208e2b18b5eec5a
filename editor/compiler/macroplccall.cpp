// GetData and SetData: the PLC read and write calls of CMacroCompiler.
#include "editor/compiler/macrocompiler.h"
#include "editor/compiler/macroerrors.h"
#include "editor/compiler/macrotokens.h"
#include "platform/base/nocase.h"

using namespace hmi::macro;
using hmi::EqualNoCase;

namespace {

bool IsArgType(int type) { return type == kTypeChar || type == kTypeShort || type == kTypeInt; }

}  // namespace

// The device argument: device name + separator + "Bin" or "Bcd" [+ "PLC" or "AUX"].
bool CMacroCompiler::ParseDevice(int& code, int& kind, bool& aux, bool& bcd, int& radix) {
    if (m_token.cls != kClassIdentifier && m_token.cls != kClassKeyword) return false;
    const CString& text = m_token.text;
    const int n = text.GetLength();
    const CString last = text.Right(3);
    const bool linked = n >= 3 && (EqualNoCase(last.view(), "PLC") || EqualNoCase(last.view(), "AUX"));
    // Four characters are the separator and the encoding, seven with a link suffix as well. In
    // "D.BinPLC", length 8, the encoding is the three characters from index 2 and the name is the
    // first character, "D".
    if (n < (linked ? 7 : 4)) return false;
    const CString encoding = linked ? text.Mid(n - 6, 3) : last;
    const CString name = text.Left(n - (linked ? 7 : 4));
    if (EqualNoCase(encoding.view(), "Bcd"))
        bcd = true;
    else if (EqualNoCase(encoding.view(), "Bin"))
        bcd = false;
    else
        return false;
    // No suffix and "PLC" both mean the project's PLC; "AUX" alone selects the auxiliary type
    // slot.
    aux = linked && EqualNoCase(last.view(), "AUX");
    if (!m_plc) return false;
    const int p = aux ? m_plcSettings.auxTypeIndex : m_plcSettings.plcTypeIndex;
    code = m_plc->FindDeviceCodeByName(p, name);
    // The instruction carries the device code in one byte.
    if (code < 0 || code > 0xFF) return false;
    const int dataClass = m_plc->GetDeviceDataType(p, name);
    if (dataClass < 0 || dataClass > 5) return false;
    // Bit devices have kind 0, while the word formats 1 to 5 share kind 1; ConstantAddress scales
    // the address by it.
    kind = dataClass == 0 ? 0 : 1;
    radix = m_plc->GetDeviceRadix(p, code);
    return true;
}

// "n#" in front of the address names the station in multi-station mode.
int CMacroCompiler::ParseStation() {
    // Returns the station for the call and leaves m_pos at the address. Without a "#" in the line
    // the project's station applies, or 0 if it is above kPlcStationMax.
    if (!m_plcSettings.multiStation) return 0;
    if (m_line.Find('#') < 0) return m_plcSettings.plcStation <= kPlcStationMax ? m_plcSettings.plcStation : 0;
    const int pos = m_pos;
    NextToken();
    if (m_token.cls == kClassConstant) {
        const CString number = m_token.text;
        NextToken();
        if (m_token.text == "#") {
            int type = 0;
            unsigned station = 0;
            ConstantTypeAndValue(number.view(), type, station);
            if (station > unsigned(kPlcStationMax)) {
                ReportError(kErrStation);
                return 0;
            }
            return int(station);
        }
    }
    // No constant with "#" behind it stood here, so the position goes back and the address is
    // scanned from its start.
    m_pos = pos;
    return 0;
}

DWORD CMacroCompiler::ConstantAddress(const Operand& address, int code, int kind, bool aux, int radix) {
    const Constant* constant = ConstantAt(address.value);
    if (!constant || !m_plc) {
        ReportError(kErrPlcAddress);
        return 0;
    }
    CString text = constant->text;
    // ValidateConstant may have put "0x" in front of the digits; CheckAddress gets them without
    // it, "0x1A" as "1A".
    if (radix == kRadixHex && text.GetLength() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text = text.Mid(2);
    BYTE bit = 0;
    DWORD value = 0;
    const int p = aux ? m_plcSettings.auxTypeIndex : m_plcSettings.plcTypeIndex;
    if (m_plc->CheckAddress(1, bit, value, text, p, code, 0) != 1) {
        ReportError(kErrPlcAddress);
        return 0;
    }
    // The station and link travel in the flags byte, not in the address.
    const unsigned long long word = value & kPlcAddressMax;
    // A bit device is addressed by bit number: word 5, bit 3 gives 5 * 16 + 3 = 83. The 64-bit
    // type keeps the product from wrapping before the range check.
    const unsigned long long encoded = kind == 0 ? word * 16 + bit : word;
    if (encoded > kPlcAddressMax) {
        ReportError(kErrPlcAddress);
        return 0;
    }
    return DWORD(encoded);
}

// Compiles variable, device, address and count into one PLC instruction. Parsing goes on after an
// error, so one pass also reports what is wrong with later arguments; the instruction is appended
// only if all four are usable. The empty operand returned on every path means that the call has no
// value.
CMacroCompiler::Operand CMacroCompiler::CompilePlcCall(int function) {
    std::vector<Operand> args;
    int code = 0, kind = 0, radix = 0, station = 0;
    bool aux = false, bcd = false, deviceOk = false;
    int varEnd = 0;
    std::vector<MacroInstruction> varLoads;
    bool missing = false;
    for (int n = 1;; ++n) {
        Operand a;
        if (n == 1) {
            const int start = Count();
            a = CompileExpression();
            if (a.IsTemp()) a = Stabilize(a);
            // The code that loads the variable's index is kept, as it may have to run again behind
            // the other arguments.
            varLoads = CodeSince(start);
            varEnd = Count();
        } else if (n == 2) {
            NextDeviceToken();
            deviceOk = ParseDevice(code, kind, aux, bcd, radix);
            if (!deviceOk) ReportError(kErrPlcEncoding);
            a = Operand{code, kModeConstant, kTypeInt};
            NextToken();
        } else if (n == 3) {
            // The station is read before m_inDeviceArg is set, so its digits stay decimal: with a
            // hexadecimal device, "10#" is read as 10 and not as 16.
            station = ParseStation();
            m_inDeviceArg = true;
            m_deviceRadix = radix;
            a = Stabilize(CompileExpression());
            // Cleared before the count is scanned, whose digits would otherwise get a "0x" prefix
            // as well.
            m_inDeviceArg = false;
            m_deviceRadix = 0;
        } else {
            // The count field has no room for an indexed operand or a slot that later code reuses.
            a = Stabilize(CompileExpression());
        }
        if (!a.Valid()) missing = true;
        args.push_back(a);
        if (IsDelim(kDelimComma)) continue;
        if (IsDelim(kDelimParenClose)) {
            NextToken();
        } else if (IsEnd()) {
            missing = true;
        } else {
            ReportError(kErrSyntax, m_token.text);
        }
        break;
    }
    bool usable = !missing && deviceOk;
    if (args.size() != 4) {
        ReportError(kErrArgCount);
        ReportError(kErrArgList);
        usable = false;
    } else {
        if (missing) ReportError(kErrArgList);
        // The first argument is the variable the call works on, so a constant cannot stand there.
        if (args[0].Valid() && args[0].Addressing() == kModeConstant) {
            ReportError(kErrArgType);
            usable = false;
        }
        for (size_t i = 1; i < 4; ++i) {
            if (args[i].Valid() && !IsArgType(args[i].type)) {
                ReportError(kErrArgType);
                usable = false;
            }
        }
    }
    if (!usable || !m_curProc) return Operand();

    const Operand& var = args[0];
    // Later arguments may have loaded the index slot the variable's element needs.
    if (RangeClobbers(var, varEnd)) ReplayLoads(varLoads);
    MacroPlcFields fields;
    const Operand& address = args[2];
    if (address.Addressing() == kModeConstant)
        fields.address = ConstantAddress(address, code, kind, aux, radix);
    else
        fields.address = PackPlcAddress(Encode(address));
    const MacroOperand encodedVar = Encode(var);
    fields.varValue = WORD(encodedVar.value);
    fields.varMode = PackPlcVariableMode(encodedVar);
    // One byte carries the function, the shifted station and the two flags for link and number
    // encoding.
    fields.flags = BYTE(function | (station << kPlcStationShift) | (aux ? kPlcAuxLink : 0) | (bcd ? kPlcBcd : 0));
    fields.device = BYTE(code);
    const MacroOperand count = Encode(args[3]);
    fields.kindCount = PackPlcKindCount(kind, count);
    fields.countValue = WORD(count.value);
    Append(PlcAsInstruction(fields));
    return Operand();
}
