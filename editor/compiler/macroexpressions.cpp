// Expressions, operands, constants and procedure calls of CMacroCompiler.
#include <algorithm>

#include "editor/compiler/macrocompiler.h"
#include "editor/compiler/macroerrors.h"
#include "editor/compiler/macrotokens.h"
#include "platform/base/nocase.h"

using namespace hmi::macro;
using hmi::EqualNoCase;

namespace {

// Binary operators by precedence level, lowest first; levels 4 and 8 are the
// prefix operators Not and "~", level 12 the primary.
constexpr int kLevelPrimary = 12;
constexpr int kLevelNot = 4;
constexpr int kLevelComplement = 8;

// Tells whether op is a binary operator of this level. The two range tests rely on the comparison
// opcodes, and likewise the bitwise ones, having adjacent values, so renumbering them changes the
// grammar.
bool OperatorOfLevel(int level, int op) {
    switch (level) {
    case 1: return op == kOpLogicalXor;
    case 2: return op == kOpLogicalOr;
    case 3: return op == kOpLogicalAnd;
    case 5: return op == kOpEqual || op == kOpNotEqual;
    case 6: return op >= kOpGreater && op <= kOpLessEqual;
    case 7: return op >= kOpBitAnd && op <= kOpBitXor;
    case 9: return op == kOpShiftLeft || op == kOpShiftRight;
    case 10: return op == kOpAdd || op == kOpSubtract;
    case 11: return op == kOpMultiply || op == kOpDivide || op == kOpModulo;
    default: return false;
    }
}

// Modulo is left out because ParseLevel reports it with an error code of its own.
bool RejectsFloat(int op) { return op == kOpShiftLeft || op == kOpShiftRight || (op >= kOpBitAnd && op <= kOpBitXor); }

bool IsIndexType(int type) { return type == kTypeChar || type == kTypeShort || type == kTypeInt; }

// Recursion through nested parentheses and prefix operators is bounded, so a
// hostile line cannot exhaust the stack.
constexpr int kMaxExpressionDepth = 1200;

}  // namespace

// On return the current token is the first one that does not belong to the expression, and callers
// test it for a comma, a bracket or the end. A failed expression gives an operand whose Valid() is
// false.
CMacroCompiler::Operand CMacroCompiler::CompileExpression() { return ParseLevel(1); }

// Climbs from the loosest operators to the primary, one recursion per level. An expression thus
// uses 12 steps of the depth bound before it reaches its primary, and each nested parenthesis 12
// more, so 99 nested parentheses fit into 1200 and the hundredth is refused.
CMacroCompiler::Operand CMacroCompiler::ParseLevel(int level) {
    if (++m_exprDepth > kMaxExpressionDepth) {
        // The guard below does not exist yet on this path, so the count is taken back by hand.
        --m_exprDepth;
        ReportError(kErrSyntax, m_token.text);
        // Jumping to the end of the line gives the enclosing levels no operator to continue with,
        // so they unwind.
        m_pos = m_line.GetLength();
        NextToken();
        return Operand();
    }
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{m_exprDepth};

    if (level == kLevelPrimary) return ParsePrimary();
    if (level == kLevelNot || level == kLevelComplement) {
        const int op = level == kLevelNot ? kOpLogicalNot : kOpComplement;
        NextToken();
        if (!IsOp(op)) {
            // The token was only looked at; the levels below must read it again as their own first
            // token.
            PushBack();
            return ParseLevel(level + 1);
        }
        // Not accepts another Not after it, while "~" goes on at the shift level and does not
        // accept a second "~" without parentheses. Both take in the tighter operators that follow:
        // "~a + b" complements the sum.
        Operand operand = ParseLevel(level == kLevelNot ? kLevelNot : kLevelComplement + 1);
        if (!operand.Valid()) {
            ReportError(kErrNoOperand);
            return Operand();
        }
        if (op == kOpComplement && operand.type == kTypeFloat) ReportError(kErrShiftFloat);
        return EmitInstruction(op, &operand, nullptr);
    }
    Operand l = ParseLevel(level + 1);
    // Looping at the same level makes operators left-associative: "a - b - c" subtracts b first,
    // then c from that result.
    while (m_token.cls == kClassOperator && OperatorOfLevel(level, m_token.code)) {
        const int op = m_token.code;
        // Marks where the code of the right operand begins, so that ProtectOperand can look for
        // instructions in it that would overwrite the left value.
        const int start = Count();
        Operand r = ParseLevel(level + 1);
        if (!l.Valid()) ReportError(kErrNoOperand);
        if (!r.Valid()) ReportError(kErrNoOperand);
        if (!l.Valid() || !r.Valid()) {
            // Parsing goes on with whichever side is usable, so that later errors in the line are
            // still found.
            if (!l.Valid()) l = r;
            continue;
        }
        ProtectOperand(l, start);
        if (RejectsFloat(op) && (l.type == kTypeFloat || r.type == kTypeFloat)) ReportError(kErrShiftFloat);
        if (op == kOpModulo && (l.type == kTypeFloat || r.type == kTypeFloat)) ReportError(kErrModFloat);
        BalanceTypes(l, r);
        l = EmitInstruction(op, &l, &r);
    }
    return l;
}

CMacroCompiler::Operand CMacroCompiler::ParsePrimary() {
    // Kept as a copy because reading on replaces m_token, and the name or sign is needed after
    // that.
    const Token tok = NextToken();
    switch (tok.cls) {
    case kClassKeyword:
        ReportError(kErrSyntax, tok.text);
        // Compiled only to consume the rest of the expression; its result is dropped.
        CompileExpression();
        return Operand();
    case kClassConstant: {
        const Operand c = AddConstant(tok.text);
        NextToken();
        return c;
    }
    case kClassIdentifier: {
        NextToken();
        if (IsDelim(kDelimParenOpen)) {
            if (tok.text == "GetData") return CompilePlcCall(kPlcGetData);
            if (tok.text == "SetData") return CompilePlcCall(kPlcSetData);
            if (Procedure* proc = FindProcedure(tok.text)) return CompileCall(*proc);
            ReportError(kErrUndeclaredFunction, tok.text);
            // Skips to the matching parenthesis so that the arguments cause no further errors. In
            // "f(a, (b))" the depth runs 1, 2, 1, 0; the end of the line stops an unbalanced call.
            for (int depth = 1; depth > 0 && !IsEnd();) {
                NextToken();
                if (IsDelim(kDelimParenOpen)) ++depth;
                if (IsDelim(kDelimParenClose)) --depth;
            }
            if (!IsEnd()) NextToken();
            return Operand();
        }
        // The token after the name may be the "[" of an element, which ElementOperand reads
        // itself.
        PushBack();
        const Operand v = VariableOperand(tok.text);
        NextToken();
        return v;
    }
    case kClassOperator:
        if (tok.code == kOpAdd || tok.code == kOpSubtract) return ParseSignedConstant(tok);
        return Operand();
    case kClassDelimiter:
        if (tok.code == kDelimParenOpen) {
            ++m_parenOpen;
            ++m_parenDepth;
            const Operand e = CompileExpression();
            // A missing ")" leaves m_parenDepth above zero, and the test below reports it when the
            // line has ended: "(a" stops there with depth 1.
            if (IsDelim(kDelimParenClose)) {
                ++m_parenClose;
                --m_parenDepth;
                NextToken();
            }
            if ((m_parenOpen == m_parenClose && m_parenDepth != 0) || (IsEnd() && m_parenDepth != 0))
                ReportError(kErrParentheses);
            return e;
        }
        return Operand();
    default: return Operand();
    }
}

// A sign directly before a constant makes a constant of its own ("-5"). The
// sign is a copy: reading the next token replaces the current one.
CMacroCompiler::Operand CMacroCompiler::ParseSignedConstant(Token sign) {
    NextToken();
    if (m_token.cls != kClassConstant) {
        ReportError(kErrSyntax, m_token.text);
        return Operand();
    }
    // The pool is keyed by text, so "+5" and "5" get separate entries although their values agree.
    const Operand c = AddConstant(sign.text + m_token.text);
    NextToken();
    return c;
}

const CMacroCompiler::Variable* CMacroCompiler::FindVariable(const CString& name) const {
    // A local hides a global of the same name. The pointer leads into the scope's vector and may
    // dangle once a variable is added there.
    const Variable* local = m_locals.Find(name.view());
    return local ? local : m_globals.Find(name.view());
}

CMacroCompiler::Operand CMacroCompiler::VariableOperand(const CString& name) {
    // Elements indexed by elements nest; they count against the same bound.
    if (m_exprDepth >= kMaxExpressionDepth) {
        ReportError(kErrSyntax, name);
        // No token is read here, because the callers read the next one themselves and then find
        // the end.
        m_pos = m_line.GetLength();
        return Operand();
    }
    ++m_exprDepth;
    const Operand result = ElementOperand(name);
    --m_exprDepth;
    return result;
}

// A constant index is folded into the offset, while a variable index is loaded into kSlotIndex and
// the operand is marked as indexed. An index is a constant, a variable or another element, not an
// expression: "a[i + 1]" fails at the "+". For an element the closing bracket stays the current
// token.
CMacroCompiler::Operand CMacroCompiler::ElementOperand(const CString& name) {
    const Variable* var = FindVariable(name);
    if (!var) {
        ReportError(kErrUndeclared, name);
        return Operand();
    }
    const BYTE base = var->global ? kModeGlobal : kModeLocal;
    if (!var->array) return Operand{var->offset, base, BYTE(var->type)};
    NextToken();
    if (!IsDelim(kDelimBracketOpen)) {
        ReportError(kErrNoIndex);
        PushBack();
        return Operand();
    }
    Operand result;
    NextToken();
    if (m_token.cls == kClassIdentifier) {
        const Operand index = VariableOperand(m_token.text);
        if (index.Valid() && !IsIndexType(index.type)) {
            ReportError(kErrIndexType);
        } else if (index.Valid()) {
            // Every variable index goes through this one slot. In "a[b[i]]" it first holds i and
            // is then overwritten with the element of b, so an indexed operand is good only until
            // the next index is loaded.
            const Operand slot{kSlotIndex, kModeTemp, index.type};
            if (index.Indexed()) {
                // Opcode 40 reads the element in the width its mode's type bits name.
                Operand element = index;
                element.mode = BYTE((index.mode & ~kModeIndexTypeMask) | (index.type << kModeIndexTypeShift));
                EmitInstruction(kOpLoadIndex, &slot, &element);
            } else {
                EmitInstruction(kOpAssign, &slot, &index);
            }
            // The value is the start of the array. The type bits name the type of the index,
            // whereas the type field names that of the element.
            result = Operand{var->offset, BYTE(kModeIndexed | (index.type << kModeIndexTypeShift) | base), BYTE(var->type)};
        }
    } else if (m_token.cls == kClassConstant) {
        int type = 0;
        unsigned value = 0;
        ConstantTypeAndValue(m_token.text.view(), type, value);
        if (type == kTypeFloat) {
            ReportError(kErrIndexKind, m_token.text);
        } else {
            // Computed in 64 bits so that a huge index cannot wrap before the limit test. Offset
            // 20 with 4-byte elements and index 3 gives 32.
            const long long offset = var->offset + (long long)value * TypeSize(var->type, true);
            if (offset > 0xFFFF)
                ReportError(kErrSizeOverflow);
            else
                result = Operand{int(offset), base, BYTE(var->type)};
        }
    } else {
        ReportError(kErrIndexKind, m_token.text);
    }
    NextToken();
    if (!IsDelim(kDelimBracketClose)) {
        ReportError(kErrNoIndex);
        PushBack();
    }
    return result;
}

CMacroCompiler::Operand CMacroCompiler::AddConstant(const CString& text) {
    // A quoted text never equals an unquoted one, so the two kinds of key
    // share one table.
    const bool quoted = text.Find('\'') >= 0;
    // The position stored is the one push_back fills below, so the table and m_constants must grow
    // together. Unquoted texts are folded, so "0xFF" and "0xff" share an entry.
    const auto [at, added] = m_constantIndex.emplace(
        quoted ? std::string(text.view()) : hmi::macro::FoldedNameIndex::Fold(text.view()), int(m_constants.size()));
    if (!added) {
        const Constant& c = m_constants[size_t(at->second)];
        return Operand{c.offset, kModeConstant, BYTE(c.type)};
    }
    Constant c;
    c.text = text;
    unsigned value = 0;
    ConstantTypeAndValue(text.view(), c.type, value);
    c.value = value;
    // The operand carries this pool offset, not the constant's value. After one 2-byte constant
    // the next one starts at 2.
    c.offset = m_poolSize;
    m_poolSize += TypeSize(c.type, false);
    m_constants.push_back(c);
    return Operand{c.offset, kModeConstant, BYTE(c.type)};
}

const CMacroCompiler::Constant* CMacroCompiler::ConstantAt(int offset) const {
    // Gives null when no constant starts at the offset. The pointer may dangle after the next
    // AddConstant.
    for (const Constant& c : m_constants)
        if (c.offset == offset) return &c;
    return nullptr;
}

void CMacroCompiler::ConvertOperand(const Operand& target, Operand& value) {
    if (target.type != value.type) value = EmitInstruction(kOpConvert, &target, &value);
}

void CMacroCompiler::BalanceTypes(Operand& l, Operand& r) {
    // A conversion takes the next slot; when that is the one l waits in, l
    // moves to a local first.
    const bool convertsR = r.type < l.type || (l.type == kTypeBool && r.type == kTypeBool);
    if (convertsR && l.IsTemp() && l.value != kSlotReturn) {
        // Foretells the slot the conversion will take: slot 1 if it is free or both are busy,
        // otherwise slot 2. With both busy and l in slot 1, l would be overwritten and is moved;
        // in slot 2 it can stay.
        const bool nextIsOne = (m_temp1Busy && m_temp2Busy) || !m_temp1Busy;
        if (l.value == (nextIsOne ? kSlotTemp1 : kSlotTemp2)) l = Stabilize(l);
    }
    if (r.type < l.type) {
        r = EmitInstruction(kOpConvert, &l, &r);
    } else if (l.type < r.type) {
        l = EmitInstruction(kOpConvert, &r, &l);
    } else if (l.type == kTypeBool) {
        // The first operand of a conversion supplies the wanted type, so a copy with its type
        // changed is enough. r goes first, as the check above assumes.
        Operand asChar = r;
        asChar.type = kTypeChar;
        r = EmitInstruction(kOpConvert, &asChar, &r);
        asChar = l;
        asChar.type = kTypeChar;
        l = EmitInstruction(kOpConvert, &asChar, &l);
    }
}

bool CMacroCompiler::IsCallable(const CString& name) const {
    if (name == "GetData" || name == "SetData") return true;
    // Compares the name exactly as written, unlike FindProcedure, which ignores case.
    return m_procNames.count(std::string(name.view())) != 0;
}

CMacroCompiler::Procedure* CMacroCompiler::FindProcedure(const CString& name) {
    if (name.IsEmpty()) return nullptr;
    const int at = m_procIndex.Find(name.view());
    // The procedures are held by pointer, so the result stays valid when more are added, until
    // Reset.
    return at < 0 ? nullptr : m_procs[size_t(at)].get();
}

void CMacroCompiler::AddProcedure(std::unique_ptr<Procedure> proc) {
    // Both name entries are made before the move, which leaves proc null, and before the list
    // grows, so that its size is the new position.
    m_procNames.emplace(proc->name.view());
    m_procIndex.Add(proc->name.view(), int(m_procs.size()));
    m_procs.push_back(std::move(proc));
}

// Arguments are stored straight into the callee's frame by each call, and
// each call leaves the callee's frame after the return, so a Sub called from
// several places always gets its caller's arguments and frame back.
CMacroCompiler::Operand CMacroCompiler::CompileCall(Procedure& proc) {
    // All arguments are evaluated and kept before any is stored. In "f(a, f(b, c))" the inner call
    // writes the same parameter slots as the outer one, so storing each at once would lose a.
    std::vector<Operand> args;
    NextToken();
    if (IsDelim(kDelimParenClose)) {
        NextToken();
    } else {
        PushBack();
        for (;;) {
            const Operand a = CompileExpression();
            if (!a.Valid()) ReportError(kErrArgList);
            args.push_back(Stabilize(a));
            if (IsDelim(kDelimComma)) continue;
            if (IsDelim(kDelimParenClose)) {
                NextToken();
            } else {
                ReportError(kErrParentheses);
            }
            break;
        }
    }
    // A global initialiser has no calling procedure to record the call in. The arguments have been
    // read by now, so the parser stands behind the call.
    if (!m_curProc) return Operand();
    CallSite site;
    if (args.size() != proc.params.size()) {
        ReportError(kErrArgList);
    } else {
        for (size_t i = 0; i < args.size(); ++i) {
            if (!args[i].Valid()) continue;
            // Types must match exactly; arguments are not converted.
            if (args[i].type != proc.params[i].type) {
                ReportError(kErrArgType);
                continue;
            }
            // The offset is the parameter's place in the callee's frame. The store is recorded in
            // the call site because it can be completed only when the caller's frame size is
            // known.
            const Operand slot{proc.params[i].offset, kModeLocal, BYTE(proc.params[i].type)};
            EmitInstruction(kOpAssign, &slot, &args[i]);
            site.argStores.emplace_back(LastInstr(), proc.params[i].offset);
        }
    }
    const Operand returnSlot{kFrameReturnIndex, kModeLocal, kTypeInt};
    const Operand linkSlot{kFrameCallerSize, kModeLocal, kTypeInt};
    // Both stores are emitted without a source: the return index is filled in below, once the call
    // has its index, and the frame size later through the call site.
    EmitInstruction(kOpAssign, &returnSlot, nullptr);
    site.retStore = LastInstr();
    EmitInstruction(kOpAssign, &linkSlot, nullptr);
    site.linkStore = LastInstr();
    Instr* call = EmitJump(kOpCall, proc.entry);
    const Operand callerSize{kFrameCallerSize, kModeLocal, kTypeInt};
    // Execution resumes at this instruction, so it must directly follow the call.
    EmitInstruction(kOpLeaveFrame, &callerSize, nullptr);
    CString text;
    // A call at index 40 stores the constant 41. The entry in m_retAddrs lets this be redone when
    // instructions move.
    text.Format("%d", call->index + 1);
    site.retStore->in.op2 = Encode(AddConstant(text));
    m_retAddrs.push_back(ReturnAddress{site.retStore, call, text});
    m_curProc->calls.push_back(std::move(site));
    if (!proc.hasReturn) return Operand();
    // The result slot is shared by all calls, so the value must be used or saved before the next
    // one.
    return Operand{kSlotReturn, kModeTemp, BYTE(proc.returnType)};
}
