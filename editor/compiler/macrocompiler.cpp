/*
 * Turns macro source text into a finished instruction list. SetSource cuts the text into line
 * entries, Compile reads them and passes each top-level construct to the procedure or declaration
 * parser, and Link puts the global initialisation code in front of the procedures. PoolBytes and
 * CopyResults then hand out the constant pool and the sizes that belong to the code. The order is
 * SetSource, Compile, Link, then the results, because linking renumbers instructions and can add
 * constants. ReportError collects errors along the way without stopping the compilation.
 */
#include "editor/compiler/macrocompiler.h"

#include "editor/compiler/macroerrors.h"
#include "editor/compiler/macrorecord.h"
#include "editor/compiler/macrotokens.h"

using namespace hmi::macro;

CMacroCompiler::CMacroCompiler() = default;
CMacroCompiler::~CMacroCompiler() = default;

void CMacroCompiler::SetPlcLookup(const MacroPlcLookup* lookup, const MacroPlcSettings& settings) {
    m_plc = lookup;
    m_plcSettings = settings;
}

void CMacroCompiler::SetSource(const CString& source) {
    m_lines.clear();
    m_lineNumbers.clear();
    m_lineIndex = m_lineOffset = m_pos = m_tokenStart = 0;
    CString text = source;
    if (text.IsEmpty() || text[text.GetLength() - 1] != '\n') text += "\r\n";
    // Every CR and every LF ends an entry; a CR LF pair gives two entries but
    // one source line.
    int start = 0;
    int sourceLine = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        m_lines.push_back(text.Mid(start, i - start + 1));
        m_lineNumbers.push_back(sourceLine);
        if (!(c == '\r' && i + 1 < text.GetLength() && text[i + 1] == '\n')) ++sourceLine;
        start = i + 1;
    }
}

int CMacroCompiler::GetLineLength(int n) const {
    if (n < 0 || n >= int(m_lines.size())) return -1;
    return m_lines[size_t(n)].GetLength();
}

void CMacroCompiler::ReportError(int code, const CString& detail) {
    MacroError error;
    error.code = code;
    // m_lineIndex already stands past the entry being read, so the error belongs to the one before
    // it. Before the first line this is -1 and sourceLine keeps its 0.
    error.lineIndex = m_lineIndex - 1;
    error.charOffset = m_lineOffset;
    if (error.lineIndex >= 0 && error.lineIndex < int(m_lineNumbers.size()))
        error.sourceLine = m_lineNumbers[size_t(error.lineIndex)];
    error.detail = detail;
    m_errors.push_back(error);
    if (m_messageList) m_messageList->AddLine(MacroErrorLine(code, detail));
}

void CMacroCompiler::Begin() {
    // Reset leaves the error list and the counters alone, so they are cleared here. Rewinding the
    // line position lets the same source be compiled again.
    Reset();
    m_errors.clear();
    m_lineIndex = m_lineOffset = m_pos = m_tokenStart = 0;
    m_procEnded = m_mainEnded = false;
    m_mainCount = 0;
    m_globalSize = 0;
    m_frameSize = kFrameHeader;
    m_poolSize = 0;
    m_entry = 0;
    m_temp1Busy = m_temp2Busy = false;
    m_parenDepth = m_parenOpen = m_parenClose = 0;
    m_exprDepth = 0;
    m_inGlobalDecl = false;
    m_inDeviceArg = false;
    m_deviceRadix = 0;
    m_linked = false;
    m_token = Token();
}

void CMacroCompiler::Compile() {
    Begin();
    while (!AtLastLine()) {
        NextLine();
        const Token tok = NextToken();
        if (tok.cls == kClassKeyword && tok.code == kKwMacroCommand) {
            CompileProcedure(true);
            ++m_mainCount;
        } else if (tok.cls == kClassKeyword && tok.code == kKwSub) {
            CompileProcedure(false);
        } else if (tok.cls == kClassKeyword && KeywordType(tok.code) != 0) {
            CompileDeclaration(true, KeywordType(tok.code));
        } else if (!IsEnd()) {
            ReportError(kErrSyntax, tok.text);
        }
    }
    if (m_mainCount != 1 || !m_mainEnded) ReportError(kErrEntryCount);

    // The section and the instruction carry these in 16-bit fields; linking
    // adds a jump and one constant per return address.
    const size_t linked = m_initCode.size() + (m_initCode.empty() ? 0 : 1) + m_code.size();
    const int linkConstants = m_initCode.empty() ? 0 : int(m_retAddrs.size()) * TypeSize(kTypeInt, false);
    // 0x10000 instructions still fit, since the last index is then 0xFFFF; the two sizes must
    // themselves fit in 16 bits.
    if (linked > 0x10000 || m_globalSize > 0xFFFF || m_poolSize + linkConstants > 0xFFFF)
        ReportError(kErrSizeOverflow);
}

std::vector<MacroInstruction> CMacroCompiler::Link() {
    if (!m_linked && !m_initCode.empty() && !m_code.empty()) {
        // With 5 initialisation instructions the shift is 6: procedure instruction 0 becomes 6, a
        // jump to 3 becomes a jump to 9, and the added jump sits at index 5. m_linked keeps a
        // second call from shifting again.
        const int shift = int(m_initCode.size()) + 1;
        for (auto& ins : m_code) {
            ins->index += shift;
            if (HasTarget(ins->in.opcode)) Retarget(ins.get(), WORD(ins->in.op1.value) + shift);
        }
        // Return addresses are constants holding instruction indexes, so they can be renewed only
        // after the calls have been renumbered.
        RefreshReturnAddresses();
        auto jump = std::make_unique<Instr>();
        jump->in.opcode = kOpJump;
        jump->in.op1 = MacroOperand{SHORT(m_entry + shift), kModeConstant, kTypeInt};
        jump->index = int(m_initCode.size());
        m_initCode.push_back(std::move(jump));
        m_entry = 0;
    }
    m_linked = true;
    std::vector<MacroInstruction> out;
    const Code& first = m_initCode.empty() ? m_code : m_initCode;
    for (const auto& ins : first) out.push_back(ins->in);
    if (!m_initCode.empty())
        for (const auto& ins : m_code) out.push_back(ins->in);
    return out;
}

std::vector<BYTE> CMacroCompiler::PoolBytes() const {
    std::vector<BYTE> pool(size_t(m_poolSize), 0);
    for (const Constant& c : m_constants) {
        const int size = TypeSize(c.type, false);
        // Values are written low byte first: 0x1234 in two bytes becomes 34 12. The bound of 4
        // keeps the shift within the 32-bit value.
        for (int i = 0; i < size && i < 4 && c.offset + i < m_poolSize; ++i)
            pool[size_t(c.offset + i)] = BYTE(c.value >> (8 * i));
    }
    return pool;
}

void CMacroCompiler::CopyResults(MacroRecord& record) const {
    record.m_constPool = PoolBytes();
    record.m_constLength = m_poolSize;
    record.m_frameSize = m_frameSize;
    record.m_globalSize = m_globalSize;
}

void CMacroCompiler::Reset() {
    m_constants.clear();
    m_constantIndex.clear();
    m_locals.Clear();
    m_globals.Clear();
    m_procs.clear();
    m_procNames.clear();
    m_procIndex.Clear();
    m_curProc = nullptr;
    m_code.clear();
    m_initCode.clear();
    m_ctl.clear();
    m_symbols.clear();
    m_retAddrs.clear();
}

void CMacroCompiler::BuildSymbolList(const CString& text, std::vector<MacroSymbol>& out) {
    SetSource(text);
    SetMacroName(CString());
    Compile();
    // The symbols must be copied out before Reset clears both lists. Entries are appended to out,
    // and the compiler's previous source, macro name and results are gone afterwards; the errors
    // stay readable.
    for (const Variable& g : m_globals.list) m_symbols.push_back(g);
    for (const Variable& v : m_symbols) {
        const int element = TypeSize(v.type, false);
        out.push_back(MacroSymbol{v.name, v.type, v.array, element > 0 ? v.size / element : 0});
    }
    Reset();
}
