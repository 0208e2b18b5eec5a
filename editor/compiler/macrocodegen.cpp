// Instruction emission, jump patching, code motion and temporaries.
#include <algorithm>

#include "editor/compiler/macrocompiler.h"
#include "editor/compiler/macroerrors.h"

using namespace hmi::macro;

namespace {

bool Computes(int opcode) { return opcode >= kOpConvert && opcode <= kOpNotEqual; }

bool LoadsIndex(const MacroInstruction& in) {
    return in.opcode == kOpLoadIndex ||
           (in.opcode == kOpAssign && (in.op1.mode & 7) == kModeTemp && in.op1.value == kSlotIndex);
}

}  // namespace

MacroOperand CMacroCompiler::Encode(const Operand& op) {
    MacroOperand out;
    out.mode = op.mode;
    out.type = op.type;
    const BYTE addressing = op.Addressing();
    if (addressing >= kModeConstant && addressing <= kModeGlobal) {
        if (op.value < 0 || op.value > 0xFFFF) ReportError(kErrSizeOverflow);
        out.value = SHORT(WORD(op.value));
    } else if (addressing == kModeTemp) {
        out.value = SHORT(BYTE(op.value));
    }
    return out;
}

// Slots 1 and 2 alternate over the whole compile.
BYTE CMacroCompiler::TakeSlot() {
    if (m_temp1Busy && m_temp2Busy) m_temp1Busy = m_temp2Busy = false;
    if (!m_temp1Busy) {
        m_temp1Busy = true;
        return kSlotTemp1;
    }
    m_temp2Busy = true;
    return kSlotTemp2;
}

CMacroCompiler::Instr* CMacroCompiler::Append(const MacroInstruction& in) {
    Code& code = Target();
    auto node = std::make_unique<Instr>();
    node->in = in;
    node->index = int(code.size());
    code.push_back(std::move(node));
    return code.back().get();
}

CMacroCompiler::Operand CMacroCompiler::EmitInstruction(int opcode, const Operand* op1, const Operand* op2) {
    MacroInstruction in;
    in.opcode = opcode;
    if (op1 && op1->Valid()) in.op1 = Encode(*op1);
    if (op2 && op2->Valid()) in.op2 = Encode(*op2);
    const BYTE slot = TakeSlot();
    const BYTE type = op1 ? op1->type : 0;
    in.dest = MacroOperand{SHORT(slot), kModeTemp, type};
    Append(in);
    return Operand{slot, kModeTemp, type};
}

CMacroCompiler::Instr* CMacroCompiler::EmitJump(int opcode, int target, const Operand* operand) {
    MacroInstruction in;
    in.opcode = opcode;
    in.op1 = operand ? Encode(*operand) : MacroOperand{SHORT(target), kModeConstant, kTypeInt};
    const bool global = m_inGlobalDecl;
    m_inGlobalDecl = false;  // control flow lives in the procedures
    Instr* jump = Append(in);
    m_inGlobalDecl = global;
    return jump;
}

void CMacroCompiler::PatchJump(Instr* jump, int target) {
    if (!jump) return;
    jump->fixed = jump->mirrored = true;
    Retarget(jump, target);
}

// A jump whose target is known when it is appended.
CMacroCompiler::Instr* CMacroCompiler::EmitBackJump(int target) {
    Instr* jump = EmitJump(kOpJump, target);
    jump->fixed = true;
    return jump;
}

void CMacroCompiler::Retarget(Instr* jump, int target) {
    jump->in.op1.value = SHORT(target);
    if (jump->mirrored) jump->in.dest.value = SHORT(target);
}

void CMacroCompiler::Renumber() {
    for (Code* code : {&m_initCode, &m_code})
        for (size_t i = 0; i < code->size(); ++i) (*code)[i]->index = int(i);
}

// A return-address store holds the index after its call; code motion or
// linking that moves the call enters the new index as a constant.
void CMacroCompiler::RefreshReturnAddresses() {
    for (ReturnAddress& ra : m_retAddrs) {
        CString text;
        text.Format("%d", ra.call->index + 1);
        if (text == ra.text) continue;
        const Operand constant = AddConstant(text);
        ra.store->in.op2 = Encode(constant);
        ra.text = text;
    }
}

// Moves main-code instructions [first, middle) behind those up to the end.
void CMacroCompiler::MoveBehind(int first, int middle) {
    std::rotate(m_code.begin() + first, m_code.begin() + middle, m_code.end());
    Renumber();
    RefreshReturnAddresses();
}

CMacroCompiler::Instr* CMacroCompiler::InsertAt(int position, const MacroInstruction& in) {
    Code& code = Target();
    auto node = std::make_unique<Instr>();
    node->in = in;
    Instr* inserted = node.get();
    code.insert(code.begin() + position, std::move(node));
    for (auto& ins : code)
        if (ins->fixed && ins.get() != inserted && WORD(ins->in.op1.value) >= position)
            Retarget(ins.get(), WORD(ins->in.op1.value) + 1);
    Renumber();
    RefreshReturnAddresses();
    return inserted;
}

CMacroCompiler::Operand CMacroCompiler::HiddenLocal(int type) {
    const Operand local{m_frameSize, kModeLocal, BYTE(type)};
    m_frameSize += TypeSize(type, false);
    return local;
}

// A temporary or an element addressed through the index slot, copied into a
// local of its own so that later code cannot overwrite it.
CMacroCompiler::Operand CMacroCompiler::Stabilize(const Operand& value) {
    if (!m_curProc || !value.Valid() || !(value.IsTemp() || value.Indexed())) return value;
    const Operand local = HiddenLocal(value.type);
    EmitInstruction(kOpAssign, &local, &value);
    return local;
}

bool CMacroCompiler::RangeClobbers(const Operand& value, int rangeStart) const {
    const Code& code = m_inGlobalDecl ? m_initCode : m_code;
    const bool temp = value.IsTemp();
    if (!temp && !value.Indexed()) return false;
    for (size_t i = size_t(std::max(rangeStart, 0)); i < code.size(); ++i) {
        const MacroInstruction& in = code[i]->in;
        if (in.opcode == kOpCall) return true;
        if (temp && Computes(in.opcode) && in.dest.value == value.value) return true;
        if (value.Indexed() && LoadsIndex(in)) return true;
    }
    return false;
}

// An operand computed before rangeStart that the code since would overwrite
// is saved into a local just before that code.
void CMacroCompiler::ProtectOperand(Operand& value, int rangeStart) {
    if (!m_curProc || !RangeClobbers(value, rangeStart)) return;
    const Operand local = HiddenLocal(value.type);
    MacroInstruction in;
    in.opcode = kOpAssign;
    in.op1 = Encode(local);
    in.op2 = Encode(value);
    in.dest = MacroOperand{SHORT(TakeSlot()), kModeTemp, local.type};
    InsertAt(rangeStart, in);
    value = local;
}

std::vector<MacroInstruction> CMacroCompiler::CodeSince(int start) const {
    const Code& code = m_inGlobalDecl ? m_initCode : m_code;
    std::vector<MacroInstruction> out;
    for (size_t i = size_t(std::max(start, 0)); i < code.size(); ++i) out.push_back(code[i]->in);
    return out;
}

// Loads the index slot again, as recorded when an element operand was compiled.
void CMacroCompiler::ReplayLoads(const std::vector<MacroInstruction>& loads) {
    for (MacroInstruction in : loads) {
        in.dest.value = SHORT(TakeSlot());
        Append(in);
    }
}

CMacroCompiler::Instr* CMacroCompiler::EmitTest(const Operand& value, const char* constant, int jumpOpcode) {
    Operand c = AddConstant(constant);
    c.type = value.type;
    EmitInstruction(kOpSubtract, &value, &c);
    return EmitJump(jumpOpcode, 0);
}
