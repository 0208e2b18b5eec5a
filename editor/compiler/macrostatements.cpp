// Declarations, procedures and statements of CMacroCompiler.
#include <algorithm>
#include <unordered_map>

#include "editor/compiler/macrocompiler.h"
#include "editor/compiler/macroerrors.h"
#include "editor/compiler/macrotokens.h"
#include "platform/base/nocase.h"

using namespace hmi::macro;
using hmi::EqualNoCase;

namespace {

// Open constructs beyond this are refused, so that a hostile source cannot
// exhaust the stack of the recursive parser.
constexpr size_t kMaxNesting = 256;
// Array sizes beyond this overflow every area anyway.
constexpr unsigned kMaxElements = 0x10000;

CString Decimal(int n) {
    CString text;
    text.Format("%d", n);
    return text;
}

}  // namespace

void CMacroCompiler::RequireEnd() {
    NextToken();
    if (!IsEnd()) ReportError(kErrSyntax, m_token.text);
}

// Searches from the inside out and passes over If blocks, so a Break inside an If reaches the loop
// or Select around it. With loopsOnly, Select is passed over too, as Continue needs.
CMacroCompiler::Control* CMacroCompiler::InnermostOf(bool loopsOnly) {
    for (auto it = m_ctl.rbegin(); it != m_ctl.rend(); ++it) {
        const int kind = (*it)->kind;
        if (kind == kCtlFor || kind == kCtlWhile || (!loopsOnly && kind == kCtlSelect)) return it->get();
    }
    return nullptr;
}

// Declares the comma-separated names of one line, each with an optional array size and
// initialiser. Errors leave the loop by break, not by return, so that m_inGlobalDecl is reset at
// the bottom.
void CMacroCompiler::CompileDeclaration(bool global, int type) {
    m_inGlobalDecl = global;
    Scope& scope = global ? m_globals : m_locals;
    for (;;) {
        NextToken();
        if (m_token.cls != kClassIdentifier) {
            ReportError(kErrSyntax, m_token.text);
            break;
        }
        Variable var;
        var.name = m_token.text;
        var.type = type;
        var.global = global;
        // Just the scope being declared in is searched, so a local may carry the name of a global.
        // A duplicate's array size is still parsed, but it gets no storage.
        const bool duplicate = scope.Find(var.name.view()) != nullptr;
        if (duplicate) ReportError(kErrRedefinition, var.name);
        NextToken();
        unsigned count = 0;
        if (IsDelim(kDelimBracketOpen)) {
            var.array = true;
            NextToken();
            int constType = 0;
            if (m_token.cls == kClassConstant) ConstantTypeAndValue(m_token.text.view(), constType, count);
            if (m_token.cls != kClassConstant || constType == kTypeFloat) {
                ReportError(kErrArraySize, m_token.text);
                count = 0;
            }
            // The cap comes before the multiplication below and keeps the product within int:
            // 65536 elements of 4 bytes are 262144.
            count = std::min(count, kMaxElements);
            NextToken();
            if (IsDelim(kDelimBracketClose))
                NextToken();
            else
                ReportError(kErrArrayDecl);
        }
        const int size = var.array ? int(count) * TypeSize(type, false) : TypeSize(type, false);
        if (!duplicate) {
            // Variables are laid end to end: with 12 bytes already used, a 4-byte variable gets
            // offset 12 and the next one 16. The offset has to be set before the initialiser is
            // compiled, whose stores use it.
            int& running = global ? m_globalSize : m_frameSize;
            var.offset = running;
            var.size = size;
            running += size;
            scope.Add(var);
        }
        if (IsOp(kOpAssign)) {
            // A duplicate has no offset of its own that an initialiser could store to.
            if (duplicate) {
                ReportError(kErrSyntax, m_token.text);
                break;
            }
            if (!(var.array ? DeclareArrayInit(var, int(count)) : DeclareScalarInit(var))) break;
        }
        if (IsDelim(kDelimComma)) continue;
        if (!IsEnd()) ReportError(kErrSyntax, m_token.text);
        break;
    }
    m_inGlobalDecl = false;
}

CMacroCompiler::Operand CMacroCompiler::InitialiserConstant() {
    NextToken();
    if (m_token.cls == kClassConstant) {
        const Operand c = AddConstant(m_token.text);
        NextToken();
        return c;
    }
    if (IsOp(kOpAdd) || IsOp(kOpSubtract)) return ParseSignedConstant(m_token);
    ReportError(kErrSyntax, m_token.text);
    return Operand();
}

bool CMacroCompiler::DeclareScalarInit(const Variable& var) {
    Operand c = InitialiserConstant();
    if (!c.Valid()) return false;
    const Operand target{var.offset, BYTE(var.global ? kModeGlobal : kModeLocal), BYTE(var.type)};
    if (var.type == kTypeBool || c.type != var.type) c = EmitInstruction(kOpConvert, &target, &c);
    EmitInstruction(kOpAssign, &target, &c);
    return true;
}

// "{" c0, c1, ... "}": each element is stored through the index slot. The
// constant's pool bytes are taken in the element type as they stand, except
// between a float and an integer type, where the bytes would mean another
// number: those are converted.
bool CMacroCompiler::DeclareArrayInit(const Variable& var, int count) {
    NextToken();
    if (!IsDelim(kDelimBraceOpen)) {
        ReportError(kErrSyntax, m_token.text);
        return false;
    }
    const BYTE base = var.global ? kModeGlobal : kModeLocal;
    const Operand slot{kSlotIndex, kModeTemp, kTypeInt};
    // This operand is the same for the whole list: array offset plus index slot. Storing k into
    // the slot ahead of each element's store selects the place.
    const Operand element{var.offset, BYTE(base | kModeIndexed | (kTypeInt << kModeIndexTypeShift)), BYTE(var.type)};
    for (int k = 0;; ++k) {
        Operand c = InitialiserConstant();
        if (!c.Valid()) return false;
        // Surplus values are parsed but not stored, and reported once: with size 2 and four
        // values, k = 2 reports and k = 3 is silent. Missing values leave their elements without a
        // store.
        if (k < count) {
            const Operand index = AddConstant(Decimal(k));
            EmitInstruction(kOpAssign, &slot, &index);
            if (c.type != var.type && (c.type == kTypeFloat || var.type == kTypeFloat)) {
                const Operand target{var.offset, base, BYTE(var.type)};
                c = EmitInstruction(kOpConvert, &target, &c);
            } else {
                c.type = BYTE(var.type);
            }
            EmitInstruction(kOpAssign, &element, &c);
        } else if (k == count) {
            ReportError(kErrArrayDecl);
        }
        if (IsDelim(kDelimComma)) continue;
        if (IsDelim(kDelimBraceClose)) {
            NextToken();
            return true;
        }
        ReportError(kErrSyntax, m_token.text);
        return false;
    }
}

// Compiles one procedure from its heading to its end. Mistakes in the heading are reported and
// parsing continues, so the body's errors come out in the same run. m_curProc points to the
// procedure from its registration until LeaveProcedure is done.
void CMacroCompiler::CompileProcedure(bool isMain) {
    auto owned = std::make_unique<Procedure>();
    Procedure& proc = *owned;
    proc.isMain = isMain;
    // Parameters and locals begin behind the frame header, so the running size starts at its
    // length.
    m_frameSize = kFrameHeader;
    m_locals.Clear();
    m_procEnded = false;
    NextToken();
    if (m_token.cls == kClassKeyword && KeywordType(m_token.code) != 0) {
        proc.hasReturn = true;
        proc.returnType = KeywordType(m_token.code);
        NextToken();
    }
    if (m_token.cls != kClassIdentifier) {
        ReportError(kErrFunctionName, m_token.text);
        PushBack();
    } else {
        proc.name = m_token.text;
        // This check and the one for a second entry run before AddProcedure; afterwards the new
        // procedure would find itself.
        if (FindProcedure(proc.name) || IsCallable(proc.name)) ReportError(kErrRedefinition, proc.name);
    }
    if (isMain)
        for (const auto& p : m_procs)
            if (p->isMain) ReportError(kErrSecondEntry);
    AddProcedure(std::move(owned));
    m_curProc = &proc;
    NextToken();
    if (!IsDelim(kDelimParenOpen)) {
        ReportError(kErrParentheses);
        PushBack();
    }
    // Parameters emit no code, so the entry is the index of the kOpEnterFrame instruction.
    proc.entry = int(m_code.size());
    ParseParameters(proc);
    EnterProcedure();
    while (!ProcedureOver()) CompileStatement();
    LeaveProcedure();
    m_curProc = nullptr;
}

// Reads pairs of type and name up to ")". A parameter gets the next free place in the frame, and
// proc.params keeps its type and offset in list order for the calls. A line that ends before ")"
// is an error.
void CMacroCompiler::ParseParameters(Procedure& proc) {
    for (;;) {
        NextToken();
        if (IsDelim(kDelimParenClose)) break;
        if (IsEnd()) {
            ReportError(kErrSyntax);
            return;
        }
        if (IsDelim(kDelimComma)) {
            ReportError(kErrSyntax, m_token.text);
            continue;
        }
        if (m_token.cls == kClassKeyword && KeywordType(m_token.code) != 0) {
            const int type = KeywordType(m_token.code);
            NextToken();
            if (m_token.cls != kClassIdentifier) {
                ReportError(kErrSyntax, m_token.text);
            } else if (m_locals.Find(m_token.text.view())) {
                ReportError(kErrRedefinition, m_token.text);
            } else {
                Variable var;
                var.name = m_token.text;
                var.type = type;
                var.size = TypeSize(type, false);
                var.offset = m_frameSize;
                m_frameSize += var.size;
                m_locals.Add(var);
                proc.params.push_back(Param{type, var.offset});
            }
        } else if (m_token.cls == kClassIdentifier) {
            ReportError(kErrRedefinition, m_token.text);
        } else {
            ReportError(kErrSyntax, m_token.text);
        }
        NextToken();
        if (IsDelim(kDelimComma)) continue;
        if (IsDelim(kDelimParenClose)) break;
        ReportError(kErrSyntax, m_token.text);
        if (IsEnd()) return;
    }
    for (NextToken(); !IsEnd(); NextToken()) ReportError(kErrSyntax, m_token.text);
}

// Parameters arrive through the caller's stores into the new frame, so the
// prologue is the frame entry alone.
void CMacroCompiler::EnterProcedure() {
    if (m_curProc->isMain) m_entry = m_curProc->entry;
    // The frame may still grow while the body is compiled, so this size is provisional;
    // LeaveProcedure writes the final one through enterFrame. That pointer holds because m_code
    // owns its instructions one by one.
    const Operand size{m_frameSize, kModeConstant, kTypeInt};
    EmitInstruction(kOpEnterFrame, &size, nullptr);
    m_curProc->enterFrame = LastInstr();
    m_symbols.clear();
}

// Closes the procedure once its frame size is final: patches the frame entry and the calls made,
// lands the Return jumps on the leaving code and emits that code. The sizes cannot be patched
// earlier, since a declaration further down the body enlarges the frame.
void CMacroCompiler::LeaveProcedure() {
    Procedure& proc = *m_curProc;
    if (proc.hasReturn && !proc.returned) ReportError(kErrNoReturnValue);
    proc.frameSize = m_frameSize;
    if (m_frameSize > kFrameMax) ReportError(kErrFrameSize);
    proc.enterFrame->in.op1.value = SHORT(WORD(m_frameSize));
    // Each call this procedure made writes into the frame that starts at its
    // final frame size.
    for (CallSite& call : proc.calls) {
        // With a final size of 40, an argument whose parameter has offset 8 is stored at 48, which
        // is offset 8 in the callee's frame beginning at 40.
        const int frame = m_frameSize;
        call.retStore->in.op1.value = SHORT(WORD(frame + kFrameReturnIndex));
        call.linkStore->in.op1.value = SHORT(WORD(frame + kFrameCallerSize));
        call.linkStore->in.op2 = Encode(AddConstant(Decimal(frame)));
        for (auto& [store, offset] : call.argStores) store->in.op1.value = SHORT(WORD(frame + offset));
    }
    // The jumps aim at the next instruction to be emitted, so they must be patched before the
    // leaving code is appended.
    for (Instr* jump : proc.returnJumps) PatchJump(jump, int(m_code.size()));
    const Operand returnIndex{kFrameReturnIndex, kModeLocal, kTypeInt};
    if (proc.isMain) {
        const Operand callerSize{kFrameCallerSize, kModeLocal, kTypeInt};
        EmitInstruction(kOpLeaveFrame, &callerSize, nullptr);
        EmitJump(kOpEnd, 0, &returnIndex);
    } else {
        // The frame is left at the call site, after the return.
        EmitJump(kOpReturn, 0, &returnIndex);
    }
    m_symbols = m_locals.list;
}

// Compiles one line and returns its first token. Else and Case are only checked here for a
// matching block and produce no code; CompileIf and CompileSelect see them in the returned token
// and compile them.
CMacroCompiler::Token CMacroCompiler::CompileStatement() {
    NextLine();
    const Token tok = NextToken();
    if (tok.cls == kClassKeyword) {
        const bool opens = tok.code == kKwIf || tok.code == kKwSelect || tok.code == kKwFor || tok.code == kKwWhile;
        if (opens && m_ctl.size() >= kMaxNesting) {
            ReportError(kErrSyntax, tok.text);
            return tok;
        }
        switch (tok.code) {
        case kKwBool:
        case kKwShort:
        case kKwInt:
        case kKwChar:
        case kKwFloat: CompileDeclaration(false, KeywordType(tok.code)); break;
        case kKwIf: CompileIf(); break;
        case kKwSelect: CompileSelect(); break;
        case kKwFor: CompileFor(); break;
        case kKwWhile: CompileWhile(); break;
        case kKwEnd: CompileEnd(); break;
        case kKwNext: CompileNext(); break;
        case kKwWend: CompileWend(); break;
        case kKwBreak: CompileBreak(); break;
        case kKwContinue: CompileContinue(); break;
        case kKwReturn: CompileReturn(); break;
        case kKwElse:
            if (!Innermost() || Innermost()->kind != kCtlIf) ReportError(kErrElse);
            break;
        case kKwCase:
            if (!Innermost() || Innermost()->kind != kCtlSelect) ReportError(kErrCase);
            break;
        case kKwInsert: RequireEnd(); break;
        default: ReportError(kErrSyntax, tok.text); break;
        }
    } else if (tok.cls == kClassOther) {
        ReportError(kErrSyntax, tok.text);
    } else if (!IsEnd()) {
        // The first token goes back so that CompileAssignment, which reads its own, sees the whole
        // line.
        PushBack();
        CompileAssignment();
        if (!IsEnd()) ReportError(kErrSyntax, m_token.text);
    }
    return tok;
}

// Compiles an If block up to its End If. A false condition jumps to the next Else or to the end. A
// branch followed by Else closes with a jump to the end; these are gathered in endJumps and
// patched once the end is known.
void CMacroCompiler::CompileIf() {
    m_ctl.push_back(std::make_unique<Control>());
    // The record is held by pointer, so this reference survives nested blocks that make m_ctl
    // grow.
    Control& rec = *m_ctl.back();
    rec.kind = kCtlIf;
    NextToken();
    if (IsEnd()) {
        ReportError(kErrIfNoCondition);
    } else {
        PushBack();
        CompileCondition(rec);
    }
    // CompileEnd sets closed. Nested blocks run in calls of their own, and the Innermost test
    // makes sure that an Else belongs to this If.
    while (!rec.closed && !ProcedureOver()) {
        const Token tok = CompileStatement();
        if (tok.cls == kClassKeyword && tok.code == kKwElse && Innermost() == &rec) CompileElse(rec);
    }
    if (!rec.closed) ReportError(kErrNoEndIf);
    const int end = int(m_code.size());
    PatchJump(rec.pending, end);
    for (Instr* jump : rec.endJumps) PatchJump(jump, end);
    m_ctl.pop_back();
}

// "condition Then" and the line's end; a false condition jumps to the pending target.
void CMacroCompiler::CompileCondition(Control& rec) {
    const Operand c = CompileExpression();
    if (c.Valid()) rec.pending = EmitTest(c, "0", kOpJumpIfFlag);
    if (!IsKeyword(kKwThen)) {
        ReportError(kErrNoThen);
        if (!IsEnd()) ReportError(kErrSyntax, m_token.text);
    } else {
        RequireEnd();
    }
}

void CMacroCompiler::CompileElse(Control& rec) {
    // The jump comes first and the failed test is then aimed behind it. If the branch ends at
    // index 11, the jump is 12 and the test goes to 13; aimed at 12, it would hit the jump and
    // skip the Else branch.
    rec.endJumps.push_back(EmitJump(kOpJump, 0));
    PatchJump(rec.pending, int(m_code.size()));
    rec.pending = nullptr;
    NextToken();
    if (IsKeyword(kKwIf) && rec.plainElse == 0) {
        CompileCondition(rec);
        return;
    }
    if (rec.plainElse > 0) ReportError(kErrElse);
    ++rec.plainElse;
    if (!IsKeyword(kKwIf) && !IsEnd()) ReportError(kErrSyntax, m_token.text);
}

void CMacroCompiler::CompileSelect() {
    m_ctl.push_back(std::make_unique<Control>());
    Control& rec = *m_ctl.back();
    rec.kind = kCtlSelect;
    NextToken();
    if (!IsKeyword(kKwCase)) {
        ReportError(kErrSelectNoCase);
        PushBack();
    }
    NextToken();
    if (IsEnd()) {
        ReportError(kErrSelectNoSelector);
    } else {
        PushBack();
        // The comparisons run before the case bodies, so the selector must
        // survive them in a place of its own.
        rec.selector = Stabilize(CompileExpression());
        if (!IsEnd()) ReportError(kErrSyntax, m_token.text);
    }
    bool inCase = false;
    while (!rec.closed && !ProcedureOver()) {
        // Ahead of the first Case there is no body to take code, so these lines do not go to
        // CompileStatement. End is still handled, or a Select without cases could not close.
        if (!inCase) {
            NextLine();
            NextToken();
            if (IsKeyword(kKwCase)) {
                CompileCase(rec);
                inCase = true;
            } else if (IsKeyword(kKwElse) || IsKeyword(kKwSelect)) {
                ReportError(kErrSyntax, " ");
            } else if (IsKeyword(kKwEnd)) {
                CompileEnd();
            }
            continue;
        }
        const Token tok = CompileStatement();
        if (tok.cls != kClassKeyword || Innermost() != &rec) continue;
        if (tok.code == kKwCase) CompileCase(rec);
        if (tok.code == kKwElse) ReportError(kErrSyntax, " ");
    }
    if (!rec.closed) ReportError(kErrNoEndSelect);
    ArrangeSelect(rec);
    m_ctl.pop_back();
}

// Emits the test of one Case and records where it starts and where the body starts; the body
// reaches to the next Case or the end. Without a valid constant or selector no jump is emitted,
// and dispatchCount may be 0.
void CMacroCompiler::CompileCase(Control& rec) {
    CaseEntry entry;
    entry.dispatchStart = int(m_code.size());
    NextToken();
    if (IsKeyword(kKwElse)) {
        if (rec.haveElse) ReportError(kErrCase);
        rec.haveElse = true;
        entry.isElse = true;
        entry.jump = EmitJump(kOpJump, 0);
        NextToken();
    } else {
        Operand c;
        if (m_token.cls == kClassConstant) {
            c = AddConstant(m_token.text);
            NextToken();
        } else if (IsOp(kOpAdd) || IsOp(kOpSubtract)) {
            c = ParseSignedConstant(m_token);
        } else {
            ReportError(kErrCaseNotConstant);
        }
        if (c.Valid() && rec.selector.Valid()) {
            if (c.type != rec.selector.type) c = EmitInstruction(kOpConvert, &rec.selector, &c);
            // The difference is 0 for the matching case: selector 7 gives 0 with Case 7 and 2 with
            // Case 5. The jump works on this result, so nothing may come between the two.
            EmitInstruction(kOpSubtract, &rec.selector, &c);
            entry.jump = EmitJump(kOpCaseJump, 0);
        }
    }
    if (!IsEnd()) ReportError(kErrSyntax, m_token.text);
    entry.dispatchCount = int(m_code.size()) - entry.dispatchStart;
    entry.bodyStart = int(m_code.size());
    rec.cases.push_back(entry);
}

// The dispatch instructions were appended in front of each body; move them
// into one block ahead of all bodies. A jump that aimed at the start of a
// case's dispatch (the end of the body before) now falls into that case's body.
void CMacroCompiler::ArrangeSelect(Control& rec) {
    if (rec.cases.empty()) {
        for (Instr* jump : rec.breaks) PatchJump(jump, int(m_code.size()));
        return;
    }
    const int first = rec.cases.front().dispatchStart;
    const int oldEnd = int(m_code.size());
    // Remembers which instruction stood at which old index, as the moves below empty the owning
    // pointers.
    std::vector<Instr*> oldAt;
    for (int i = first; i < oldEnd; ++i) oldAt.push_back(m_code[size_t(i)].get());
    std::vector<std::unique_ptr<Instr>> owned;
    for (int i = first; i < oldEnd; ++i) owned.push_back(std::move(m_code[size_t(i)]));
    m_code.resize(size_t(first));

    std::vector<std::unique_ptr<Instr>> layout;
    auto take = [&](int from, int to) {
        for (int i = from; i < to; ++i) layout.push_back(std::move(owned[size_t(i - first)]));
    };
    const size_t n = rec.cases.size();
    auto bodyEnd = [&](size_t k) { return k + 1 < n ? rec.cases[k + 1].dispatchStart : oldEnd; };
    // Case Else goes last: its jump is unconditional and would keep tests behind it from running.
    // Among the others the source order is kept.
    for (int pass = 0; pass < 2; ++pass)
        for (const CaseEntry& c : rec.cases)
            if (c.isElse == (pass == 1)) take(c.dispatchStart, c.bodyStart);
    Instr* toEnd = nullptr;
    // Without Case Else, a value that fits no case would run on into the first body, so a jump
    // past the construct closes the tests.
    if (!rec.haveElse) {
        auto jump = std::make_unique<Instr>();
        jump->in.opcode = kOpJump;
        jump->in.op1 = MacroOperand{0, kModeConstant, kTypeInt};
        toEnd = jump.get();
        layout.push_back(std::move(jump));
    }
    std::vector<int> newBody(n);
    // The bodies follow in source order with no jump added between them, so one without Break runs
    // into the next. With first at 10 and two cases of 2 test and 3 body instructions, the tests
    // take 10 to 13, the added jump 14, and the bodies start at 15 and 18; newEnd is 21.
    for (size_t k = 0; k < n; ++k) {
        newBody[k] = first + int(layout.size());
        take(rec.cases[k].bodyStart, bodyEnd(k));
    }
    const int newEnd = first + int(layout.size());
    std::unordered_map<const Instr*, int> newIndex;
    for (size_t i = 0; i < layout.size(); ++i) newIndex[layout[i].get()] = first + int(i);
    for (auto& ins : layout) m_code.push_back(std::move(ins));

    // Only code of the bodies can aim inside the construct; code before it
    // aims at most at its start, which stays the start of the dispatch block.
    for (size_t i = size_t(first); i < m_code.size(); ++i) {
        Instr* ins = m_code[i].get();
        if (!ins->fixed) continue;
        // The operand is a signed 16-bit field; WORD gives an index above 32767 back as a positive
        // number.
        const int target = WORD(ins->in.op1.value);
        if (target < first || target > oldEnd) continue;
        int mapped = -1;
        // In the example above, the second test used to start at 15, so a jump aimed at 15 meant
        // the end of the first body and is now mapped to 18, the second body.
        for (size_t k = 0; k < n && mapped < 0; ++k)
            if (rec.cases[k].dispatchCount > 0 && rec.cases[k].dispatchStart == target) mapped = newBody[k];
        if (mapped < 0) mapped = target == oldEnd ? newEnd : newIndex[oldAt[size_t(target - first)]];
        Retarget(ins, mapped);
    }
    // These are aimed last, because newBody and newEnd are new indexes already and must not go
    // through the mapping above.
    for (size_t k = 0; k < n; ++k) PatchJump(rec.cases[k].jump, newBody[k]);
    PatchJump(toEnd, newEnd);
    for (Instr* jump : rec.breaks) PatchJump(jump, newEnd);
    Renumber();
    RefreshReturnAddresses();
}

// Lays out a For loop as start value, limit test, body, step and jump back to the test. "For i = 3
// Down 1" leaves when i is less than 1, so the body runs for 3, 2 and 1. The step is emitted only
// if Next closed the loop and both variable and step are valid.
void CMacroCompiler::CompileFor() {
    m_ctl.push_back(std::make_unique<Control>());
    Control& rec = *m_ctl.back();
    rec.kind = kCtlFor;
    bool header = false;
    NextToken();
    if (m_token.cls != kClassIdentifier) {
        ReportError(kErrForVariable);
    } else {
        rec.varName = m_token.text;
        const int start = int(m_code.size());
        rec.var = VariableOperand(rec.varName);
        // An element control variable has its index loaded again wherever the
        // loop uses it, since the body may load the index slot itself.
        rec.varLoads = CodeSince(start);
        const int loaded = int(m_code.size());
        NextToken();
        if (!IsOp(kOpAssign)) {
            ReportError(kErrForAssign);
        } else {
            Operand first = CompileExpression();
            if (first.Valid() && rec.var.Valid()) {
                if (RangeClobbers(rec.var, loaded)) ReplayLoads(rec.varLoads);
                ConvertOperand(rec.var, first);
                EmitInstruction(kOpAssign, &rec.var, &first);
            }
            header = true;
        }
    }
    if (header && !(IsKeyword(kKwTo) || IsKeyword(kKwDown))) {
        ReportError(kErrForToDown);
    } else if (header) {
        rec.down = IsKeyword(kKwDown);
        // The test starts ahead of the index loads and the limit expression, so both are evaluated
        // again on each pass.
        rec.testIndex = int(m_code.size());
        ReplayLoads(rec.varLoads);
        const int loaded = int(m_code.size());
        Operand limit = CompileExpression();
        if (!limit.Valid()) {
            ReportError(kErrSyntax, m_token.text);
        } else if (rec.var.Valid()) {
            if (RangeClobbers(rec.var, loaded)) ReplayLoads(rec.varLoads);
            ConvertOperand(rec.var, limit);
            // The comparison is true once the variable has gone past the limit, so the exit is
            // taken on 1, while If and While jump away on 0.
            const Operand passed = EmitInstruction(rec.down ? kOpLess : kOpGreater, &rec.var, &limit);
            rec.exit = EmitTest(passed, UnitConstant(passed.type), kOpJumpIfFlag);
        }
        if (IsKeyword(kKwStep)) {
            // The value is used behind the body, so it needs a place that the body's code does not
            // reuse.
            rec.step = Stabilize(CompileExpression());
            if (!rec.step.Valid()) ReportError(kErrSyntax, m_token.text);
        } else {
            rec.step = AddConstant(UnitConstant(rec.var.type));
        }
        if (!IsEnd()) ReportError(kErrSyntax, m_token.text);
    }
    while (!rec.closed && !ProcedureOver()) CompileStatement();
    if (!rec.closed) {
        ReportError(kErrNoNext);
    } else if (rec.var.Valid() && rec.step.Valid()) {
        // Continue lands on the step code that starts here. Clearing the list keeps CloseLoop from
        // aiming the same jumps past the loop.
        for (Instr* jump : rec.continues) PatchJump(jump, int(m_code.size()));
        rec.continues.clear();
        ReplayLoads(rec.varLoads);
        Operand step = rec.step;
        ConvertOperand(rec.var, step);
        const Operand next = EmitInstruction(rec.down ? kOpSubtract : kOpAdd, &rec.var, &step);
        EmitInstruction(kOpAssign, &rec.var, &next);
        EmitBackJump(rec.testIndex);
    }
    CloseLoop(rec);
}

// The constant 1 of a loop's step and limit test, as a float in a float loop:
// an int's bytes read as a float are almost 0, and the loop would never end.
const char* CMacroCompiler::UnitConstant(int type) {
    return type == kTypeFloat ? "1.0" : "1";
}

// The loop's exit and Break jumps (and Continue jumps left without a step)
// aim past it; its record is popped.
void CMacroCompiler::CloseLoop(Control& rec) {
    const int end = int(m_code.size());
    PatchJump(rec.exit, end);
    for (Instr* jump : rec.breaks) PatchJump(jump, end);
    for (Instr* jump : rec.continues) PatchJump(jump, end);
    m_ctl.pop_back();
}

void CMacroCompiler::CompileWhile() {
    m_ctl.push_back(std::make_unique<Control>());
    Control& rec = *m_ctl.back();
    rec.kind = kCtlWhile;
    rec.testIndex = int(m_code.size());
    const Operand c = CompileExpression();
    if (!c.Valid()) ReportError(kErrSyntax, m_token.text);
    if (!IsEnd()) ReportError(kErrSyntax, m_token.text);
    if (c.Valid()) rec.exit = EmitTest(c, "0", kOpJumpIfFlag);
    while (!rec.closed && !ProcedureOver()) CompileStatement();
    if (rec.closed)
        EmitBackJump(rec.testIndex);
    else
        ReportError(kErrNoWend);
    CloseLoop(rec);
}

// Handles the End lines by setting flags: the loop in CompileIf or CompileSelect sees closed at
// its next check, then patches its jumps and pops the record. An End If or End Select that fits no
// open block is reported and closes nothing.
void CMacroCompiler::CompileEnd() {
    NextToken();
    Control* inner = Innermost();
    if (IsKeyword(kKwMacroCommand)) {
        if (m_curProc && !m_curProc->isMain) ReportError(kErrEndMacroInSub);
        // Either ending stops the procedure, even one of the wrong kind, so what follows is not
        // swallowed by this body.
        m_mainEnded = true;
        m_procEnded = true;
    } else if (IsKeyword(kKwSub)) {
        if (m_curProc && m_curProc->isMain) ReportError(kErrEndSubInMacro);
        m_procEnded = true;
    } else if (IsKeyword(kKwIf)) {
        if (!inner || inner->kind != kCtlIf || inner->closed)
            ReportError(kErrEndIfWithoutIf);
        else
            inner->closed = true;
    } else if (IsKeyword(kKwSelect)) {
        if (!inner || inner->kind != kCtlSelect || inner->closed)
            ReportError(kErrEndSelectWithoutSelect);
        else
            inner->closed = true;
    } else {
        ReportError(kErrSyntax, m_token.text);
    }
    RequireEnd();
}

// The loop is closed before the optional variable name is checked, so a wrong name is reported
// without also leaving the For without its Next.
void CMacroCompiler::CompileNext() {
    Control* inner = Innermost();
    if (!inner || inner->kind != kCtlFor)
        ReportError(kErrNextWithoutFor);
    else
        inner->closed = true;
    NextToken();
    if (IsEnd()) return;
    if (m_token.cls == kClassIdentifier && inner && inner->kind == kCtlFor &&
        EqualNoCase(m_token.text.view(), inner->varName.view())) {
        RequireEnd();
        return;
    }
    ReportError(kErrSyntax, m_token.text);
}

void CMacroCompiler::CompileWend() {
    Control* inner = Innermost();
    if (!inner || inner->kind != kCtlWhile)
        ReportError(kErrWendWithoutWhile);
    else
        inner->closed = true;
    RequireEnd();
}

void CMacroCompiler::CompileBreak() {
    NextToken();
    Control* loop = InnermostOf(false);
    if (!IsEnd() || !loop) {
        ReportError(kErrBreak);
        return;
    }
    // The target is not known yet; CloseLoop or ArrangeSelect patches it.
    loop->breaks.push_back(EmitJump(kOpJump, 0));
}

void CMacroCompiler::CompileContinue() {
    NextToken();
    Control* loop = InnermostOf(true);
    if (!IsEnd() || !loop) {
        ReportError(kErrContinue);
        return;
    }
    // In a For loop Continue goes through the step, or the loop would not end.
    if (loop->kind == kCtlFor)
        loop->continues.push_back(EmitJump(kOpJump, 0));
    else
        EmitBackJump(loop->testIndex);
}

// Stores the value, if there is one, in kSlotReturn after converting it to the declared type, then
// jumps to the leaving code that LeaveProcedure emits. A value has to begin with a constant or a
// name.
void CMacroCompiler::CompileReturn() {
    Procedure& proc = *m_curProc;
    NextToken();
    if (m_token.cls == kClassConstant || m_token.cls == kClassIdentifier) {
        if (!proc.hasReturn) {
            ReportError(kErrReturnValue);
            ReportError(kErrSyntax, m_token.text);
            return;
        }
        // One Return with a value anywhere satisfies the check in LeaveProcedure; the paths
        // through the body are not traced.
        proc.returned = true;
        PushBack();
        Operand value = CompileExpression();
        if (value.Valid()) {
            const Operand slot{kSlotReturn, kModeTemp, BYTE(proc.returnType)};
            ConvertOperand(slot, value);
            EmitInstruction(kOpAssign, &slot, &value);
        }
        if (!IsEnd()) ReportError(kErrSyntax, m_token.text);
    } else if (IsEnd()) {
        if (proc.hasReturn) {
            ReportError(kErrNoReturnValue);
            ReportError(kErrSyntax);
            return;
        }
    } else {
        ReportError(kErrSyntax, m_token.text);
        return;
    }
    proc.returnJumps.push_back(EmitJump(kOpJump, 0));
}

// Compiles an assignment, or a bare expression such as a call when the line has none.
// PeekAssignment decides this before any code is emitted.
void CMacroCompiler::CompileAssignment() {
    NextToken();
    const Token tok = m_token;
    if (tok.cls == kClassIdentifier && !IsCallable(tok.text) && PeekAssignment()) {
        const int targetStart = int(m_code.size());
        const Operand target = VariableOperand(tok.text);
        const int targetEnd = int(m_code.size());
        do NextToken();
        while (!IsOp(kOpAssign) && !IsEnd());
        Operand value = CompileExpression();
        if (!value.Valid()) {
            ReportError(kErrNoValue);
            return;
        }
        // The target's index is loaded last, after the value's own code;
        // an element value is saved first, as that load would move it.
        if (targetEnd > targetStart && int(m_code.size()) > targetEnd) {
            if (value.Indexed()) value = Stabilize(value);
            // With the target's index code at 5 and 6 and the value's at 7 to 9, the value now
            // runs first and the index is loaded behind it, ahead of the conversion and the store.
            MoveBehind(targetStart, targetEnd);
        }
        if (target.Valid()) {
            ConvertOperand(target, value);
            EmitInstruction(kOpAssign, &target, &value);
        }
        return;
    }
    PushBack();
    CompileExpression();
}
