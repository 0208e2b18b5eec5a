// The macro compiler over arbitrary source text: it must finish, and a compile
// without errors must link to code whose jumps and calls stay inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "editor/compiler/macrocompiler.h"

namespace {

// Two devices, enough to reach the PLC call's code paths.
class FuzzDevices : public MacroPlcLookup {
public:
    int FindDeviceCodeByName(int, const CString& name) const override { return name == "D" ? 5 : name == "X" ? 1 : -1; }
    int GetDeviceDataType(int, const CString& name) const override { return name == "X" ? 0 : 2; }
    int GetDeviceRadix(int, int code) const override { return code == 1 ? kRadixHex : 0; }
    int CheckAddress(BYTE, BYTE& bit, DWORD& value, const CString& text, int, int, BYTE) const override {
        value = DWORD(std::strtoul(text, nullptr, 10) & 0xFFFFFF);
        bit = BYTE(value & 15);
        return text.IsEmpty() ? -33 : 1;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzDevices devices;
    const CString source(reinterpret_cast<const char*>(data), int(size));
    MacroPlcSettings settings;
    settings.multiStation = size > 0 && (data[0] & 1);
    CMacroCompiler compiler;
    compiler.SetPlcLookup(&devices, settings);
    compiler.SetSource(source);
    compiler.Compile();
    const bool ok = compiler.HasNoErrors();
    const std::vector<hmi::macro::MacroInstruction> code = compiler.Link();
    if (ok) {
        if (compiler.GetEntryIndex() < 0 || size_t(compiler.GetEntryIndex()) >= code.size()) std::abort();
        for (const auto& in : code)
            if (hmi::macro::HasTarget(in.opcode) && size_t(uint16_t(in.op1.value)) >= code.size()) std::abort();
    }
    for (const MacroError& e : compiler.GetErrorList())
        if (compiler.GetLineLength(e.lineIndex) < 0) std::abort();
    std::vector<MacroSymbol> symbols;
    compiler.BuildSymbolList(source, symbols);
    return 0;
}
