// The macro language compiler: one pass over the source, a recursive-descent
// parser that appends 16-byte instructions as it reads, forward jumps patched
// once their target is known, and a link step that puts the global
// initialisation code in front of the procedures.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editor/compiler/foldednameindex.h"
#include "editor/compiler/macroplclookup.h"
#include "formats/macroinstruction.h"
#include "platform/base/carray.h"
#include "platform/base/cstring.h"

struct MacroRecord;

// Receives one line per reported error (the workspace's message list).
class MacroMessageSink {
public:
    virtual ~MacroMessageSink() = default;
    virtual void AddLine(const CString& line) = 0;
};

struct MacroError {
    int code = 0;
    int lineIndex = 0;   // line entry in which the error was found
    int charOffset = 0;  // summed lengths of the entries up to and including that one
    int sourceLine = 0;  // 0-based line of the source, a CR LF pair counting as one break
    CString detail;
};

// A variable the source declares, as the PLC call composer lists it.
struct MacroSymbol {
    CString name;
    int type = 0;
    bool array = false;
    int count = 0;  // elements (1 for a scalar)
};

class CMacroCompiler {
public:
    CMacroCompiler();
    virtual ~CMacroCompiler();
    CMacroCompiler(const CMacroCompiler&) = delete;
    CMacroCompiler& operator=(const CMacroCompiler&) = delete;

    void AttachWindows(MacroMessageSink* messageList) { m_messageList = messageList; }
    // Device lookups and project settings for GetData / SetData; without them
    // every device argument is rejected.
    void SetPlcLookup(const MacroPlcLookup* lookup, const MacroPlcSettings& settings);

    void SetSource(const CString& text);
    void SetMacroName(const CString& name) { m_macroName = name; }
    const CString& GetMacroName() const { return m_macroName; }

    void Compile();
    bool HasNoErrors() const { return m_errors.size() < 1; }
    const std::vector<MacroError>& GetErrorList() const { return m_errors; }
    int GetLineLength(int n) const;

    // The final instruction list; call once after Compile.
    std::vector<hmi::macro::MacroInstruction> Link();
    int GetEntryIndex() const { return m_entry; }
    void CopyResults(MacroRecord& record) const;
    // The constant pool bytes, in creation order.
    std::vector<BYTE> PoolBytes() const;
    int GetGlobalSize() const { return m_globalSize; }
    int GetFrameSize() const { return m_frameSize; }
    void Reset();

    // Compiles the source only to learn the variables it declares: the last
    // procedure's locals and parameters, then the globals.
    void BuildSymbolList(const CString& text, std::vector<MacroSymbol>& out);

private:
    friend class MacroLexerProbe;  // tests read tokens one by one

    struct Token {
        CString text;
        int cls = 0;
        int code = 0;
    };

    // An operand while parsing: the value is kept wide so that one beyond the
    // instruction's 16-bit field can be reported.
    struct Operand {
        int value = 0;
        BYTE mode = 0;
        BYTE type = 0;
        bool Valid() const { return mode != 0; }
        BYTE Addressing() const { return BYTE(mode & 7); }
        bool Indexed() const { return (mode & hmi::macro::kModeIndexed) != 0; }
        bool IsTemp() const { return Addressing() == hmi::macro::kModeTemp; }
    };

    struct Instr {
        hmi::macro::MacroInstruction in;
        int index = 0;
        bool fixed = false;     // a control instruction whose target is final
        bool mirrored = false;  // its target was patched in, and bytes 12-13 repeat it
    };
    using Code = std::vector<std::unique_ptr<Instr>>;

    struct Variable {
        CString name;
        int type = 0;
        bool global = false;
        bool array = false;
        int size = 0;
        int offset = 0;
    };

    // The variables of one scope in declaration order, found by name.
    struct Scope {
        std::vector<Variable> list;
        hmi::macro::FoldedNameIndex index;

        const Variable* Find(std::string_view name) const {
            const int at = index.Find(name);
            return at < 0 ? nullptr : &list[size_t(at)];
        }
        void Add(const Variable& v) {
            index.Add(v.name.view(), int(list.size()));
            list.push_back(v);
        }
        void Clear() {
            list.clear();
            index.Clear();
        }
    };

    struct Constant {
        CString text;
        int type = 0;
        DWORD value = 0;
        int offset = 0;
    };

    struct Param {
        int type = 0;
        int offset = 0;
    };

    // One call a procedure makes: the stores its frame size completes.
    struct CallSite {
        Instr* retStore = nullptr;
        Instr* linkStore = nullptr;
        std::vector<std::pair<Instr*, int>> argStores;  // store, parameter offset
    };

    struct Procedure {
        CString name;
        bool isMain = false;
        bool hasReturn = false;
        bool returned = false;
        int returnType = 0;
        std::vector<Param> params;
        int entry = 0;
        std::vector<Instr*> returnJumps;
        int frameSize = 0;
        Instr* enterFrame = nullptr;
        std::vector<CallSite> calls;
    };

    // A return-address store and the call whose following index it holds.
    struct ReturnAddress {
        Instr* store = nullptr;
        Instr* call = nullptr;
        CString text;
    };

    enum ControlKind { kCtlFor = 0, kCtlWhile = 1, kCtlSelect = 2, kCtlIf = 3 };

    struct CaseEntry {
        int dispatchStart = 0;
        int dispatchCount = 0;
        int bodyStart = 0;
        bool isElse = false;
        Instr* jump = nullptr;
    };

    struct Control {
        int kind = 0;
        bool closed = false;  // End If, End Select, Next or Wend read
        // If
        Instr* pending = nullptr;
        std::vector<Instr*> endJumps;
        int plainElse = 0;
        // Select
        Operand selector;
        std::vector<CaseEntry> cases;
        bool haveElse = false;
        // For and While
        CString varName;
        Operand var;
        std::vector<hmi::macro::MacroInstruction> varLoads;
        bool down = false;
        Operand step;
        int testIndex = 0;
        Instr* exit = nullptr;
        std::vector<Instr*> breaks;
        std::vector<Instr*> continues;  // For: jumps to the step at Next
    };

    // Lexer.
    void NextLine();
    bool AtLastLine() const { return m_lineIndex >= int(m_lines.size()); }
    const Token& NextToken();
    const Token& NextDeviceToken();
    const Token& CurrentToken() const { return m_token; }
    void PushBack() { m_pos = m_tokenStart; }
    int ScanWord(int start, bool points) const;
    bool ValidateConstant(CString& text) const;
    bool IsEnd() const { return m_token.cls == 3 && m_token.code == 33; }
    bool IsDelim(int code) const { return m_token.cls == 3 && m_token.code == code; }
    bool IsOp(int code) const { return m_token.cls == 4 && m_token.code == code; }
    bool IsKeyword(int code) const { return m_token.cls == 0 && m_token.code == code; }
    bool PeekAssignment();

    // Frame.
    void Begin();
    void ReportError(int code, const CString& detail = CString());
    bool ProcedureOver() const { return m_procEnded || AtLastLine(); }

    // Declarations and statements.
    void CompileDeclaration(bool global, int type);
    Operand InitialiserConstant();
    bool DeclareScalarInit(const Variable& var);
    bool DeclareArrayInit(const Variable& var, int count);
    void CompileProcedure(bool isMain);
    void ParseParameters(Procedure& proc);
    void EnterProcedure();
    void LeaveProcedure();
    Token CompileStatement();
    void CompileIf();
    void CompileSelect();
    void CompileCase(Control& rec);
    void CompileElse(Control& rec);
    void CompileCondition(Control& rec);
    void CloseLoop(Control& rec);
    static const char* UnitConstant(int type);
    void ArrangeSelect(Control& rec);
    void CompileFor();
    void CompileWhile();
    void CompileEnd();
    void CompileNext();
    void CompileWend();
    void CompileBreak();
    void CompileContinue();
    void CompileReturn();
    void CompileAssignment();
    Control* Innermost() { return m_ctl.empty() ? nullptr : m_ctl.back().get(); }
    Control* InnermostOf(bool loopsOnly);
    void RequireEnd();
    Instr* EmitTest(const Operand& value, const char* constant, int jumpOpcode);

    // Expressions.
    Operand CompileExpression();
    Operand ParseLevel(int level);
    Operand ParsePrimary();
    Operand ParseSignedConstant(Token sign);
    Operand VariableOperand(const CString& name);
    Operand ElementOperand(const CString& name);
    Operand CompileCall(Procedure& proc);
    Operand CompilePlcCall(int function);
    bool ParseDevice(int& code, int& kind, bool& aux, bool& bcd, int& radix);
    int ParseStation();
    DWORD ConstantAddress(const Operand& address, int code, int kind, bool aux, int radix);
    void ConvertOperand(const Operand& target, Operand& value);
    void ConvertToBool(Operand& value);
    void BalanceTypes(Operand& l, Operand& r);
    bool IsCallable(const CString& name) const;
    Procedure* FindProcedure(const CString& name);
    void AddProcedure(std::unique_ptr<Procedure> proc);
    const Variable* FindVariable(const CString& name) const;
    Operand AddConstant(const CString& text);
    const Constant* ConstantAt(int offset) const;
    Operand HiddenLocal(int type);
    Operand Stabilize(const Operand& value);
    void ProtectOperand(Operand& value, int rangeStart);
    bool RangeClobbers(const Operand& value, int rangeStart) const;
    void ReplayLoads(const std::vector<hmi::macro::MacroInstruction>& loads);
    std::vector<hmi::macro::MacroInstruction> CodeSince(int start) const;

    // Code generation.
    Code& Target() { return m_inGlobalDecl ? m_initCode : m_code; }
    int Count() { return int(Target().size()); }
    Instr* Append(const hmi::macro::MacroInstruction& in);
    Instr* LastInstr() { return Target().back().get(); }
    Operand EmitInstruction(int opcode, const Operand* op1, const Operand* op2);
    Instr* EmitJump(int opcode, int target, const Operand* operand = nullptr);
    void PatchJump(Instr* jump, int target);
    Instr* EmitBackJump(int target);
    void Retarget(Instr* jump, int target);
    hmi::macro::MacroOperand Encode(const Operand& op);
    BYTE TakeSlot();
    void MoveBehind(int first, int middle);
    Instr* InsertAt(int position, const hmi::macro::MacroInstruction& in);
    void Renumber();
    void RefreshReturnAddresses();

    MacroMessageSink* m_messageList = nullptr;
    const MacroPlcLookup* m_plc = nullptr;
    MacroPlcSettings m_plcSettings;
    bool m_procEnded = false;
    bool m_mainEnded = false;
    int m_mainCount = 0;
    int m_globalSize = 0;
    Scope m_globals;
    int m_lineIndex = 0;
    // The characters of the line entries before m_lineIndex: an error's offset.
    int m_lineOffset = 0;
    std::vector<CString> m_lines;
    std::vector<int> m_lineNumbers;
    CString m_line;
    int m_pos = 0;
    int m_tokenStart = 0;
    Code m_code;
    Code m_initCode;
    Token m_token;
    int m_frameSize = hmi::macro::kFrameHeader;
    Scope m_locals;
    int m_poolSize = 0;
    std::vector<Constant> m_constants;
    // Each constant's position in m_constants by its text: a quoted
    // character as written ('a' and 'A' are two constants), any other text
    // without regard to case.
    std::unordered_map<std::string, int> m_constantIndex;
    std::vector<std::unique_ptr<Procedure>> m_procs;
    // The procedures' names: as written (IsCallable compares them so) and
    // without regard to case, each at its first procedure (FindProcedure).
    std::unordered_set<std::string> m_procNames;
    hmi::macro::FoldedNameIndex m_procIndex;
    Procedure* m_curProc = nullptr;
    std::vector<ReturnAddress> m_retAddrs;
    int m_entry = 0;
    std::vector<std::unique_ptr<Control>> m_ctl;
    std::vector<MacroError> m_errors;
    CString m_macroName;
    bool m_temp1Busy = false;
    bool m_temp2Busy = false;
    int m_parenDepth = 0;
    int m_parenOpen = 0;
    int m_parenClose = 0;
    int m_exprDepth = 0;
    bool m_inGlobalDecl = false;
    std::vector<Variable> m_symbols;
    bool m_inDeviceArg = false;
    int m_deviceRadix = 0;
    bool m_linked = false;
};
