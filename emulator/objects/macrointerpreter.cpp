/*
 * Loads compiled macros into pool memory and runs them for PLC control objects. MacroLoad builds
 * parallel lists of nodes, code and run records; a control is attached to a node afterwards,
 * because a new load drops the old nodes. A control event goes through MacroStart, which claims an
 * idle run or resumes the control's own, to a Machine built for that one call. The Machine works
 * on copies of the program counter, frame bounds and flag, and saves them in the run record when
 * it waits or yields. Transfer progress sits in the control, where a fresh start or an abort
 * clears it.
 */
#include "emulator/objects/macrointerpreter.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/objects/macromachine.h"
#include "platform/base/bytes.h"

using namespace hmi::macro;

namespace {

// Four 16-bit fields (id, global size, header word, data length) and two 32-bit ones (instruction
// count, entry): 8 + 8 bytes.
constexpr DWORD kMacroHeadBytes = 16;

// The nth run record belongs to the nth macro: both are linked in the same pass of MacroLoad, and
// MacroLookup depends on that pairing. Nodes start with one per macro but are not tied to a
// particular one.
struct MacroLists {
  MacroNode* pNodes = nullptr;
  MacroNode* pLastNode = nullptr;
  MacroCodeRecord* pMacros = nullptr;
  MacroRunRecord* pRuns = nullptr;
};

MacroLists s_stMacros;

// Builds the record in pool memory with placement new, so the default member values hold whatever
// the pool block contained. Null means the pool is exhausted.
template <typename T>
T* NewRecord() {
  void* block = PoolAllocAligned(POOL_GENERAL, INT(sizeof(T)), INT(alignof(T)));
  return block ? new (block) T() : nullptr;
}

// A zero-filled area of `size` bytes (pools hand out filled memory).
BYTE* NewArea(DWORD size) {
  // A size of 0 still takes one byte, so a macro without globals or constants gets a real pointer
  // and null can only mean that the pool failed.
  BYTE* area = PoolAlloc(POOL_GENERAL, INT(size > 0 ? size : 1));
  if (area) std::memset(area, 0, size > 0 ? size : 1);
  return area;
}

// Leaves bMacroActive alone, since that flag belongs to the run and not to its transfer.
void ClearTransfer(MacroControl& control) {
  control.bTransferState = 0;
  control.wBlockIndex = 0;
  control.wItemIndex = 0;
  control.wItemsDone = 0;
}

bool Idle(const MacroRunRecord& run) { return run.bSuspended == 0 && run.bWaiting == 0; }

}  // namespace

void InstallMacroInterpreter() {
  g_stKernelServices.pfnMacroLoad = MacroLoad;
  g_stKernelServices.pfnMacroAbortAll = MacroAbortAll;
  g_stKernelServices.pfnMacroResetWaitingTransfers = MacroResetWaitingTransfers;
}

MacroCodeRecord* FirstMacro() { return s_stMacros.pMacros; }
MacroRunRecord* FirstMacroRun() { return s_stMacros.pRuns; }

// Macros linked before a failing one stay usable. Controls attached earlier lose their nodes here,
// so they must attach again before an abort or reset can reach them.
void MacroLoad(const BYTE* section, DWORD length) {
  s_stMacros = MacroLists{};
  if (!section || length < 2) return;
  // The count is taken as signed: 0x8000 or more turns negative and loads nothing.
  const SHORT count = SHORT(hmi::GetLE16(section));
  DWORD pos = 2;
  MacroNode** nextNode = &s_stMacros.pNodes;
  MacroCodeRecord** nextMacro = &s_stMacros.pMacros;
  MacroRunRecord** nextRun = &s_stMacros.pRuns;
  for (SHORT i = 0; i < count; ++i) {
    // The subtraction cannot wrap: pos starts at 2 with length at least 2, and grows only by sizes
    // already checked against the rest.
    if (length - pos < kMacroHeadBytes) return;
    const BYTE* head = section + pos;
    const WORD dataLength = hmi::GetLE16(head + 6);
    const DWORD instructions = hmi::GetLE32(head + 8);
    // The product is 64 bits wide, so a huge instruction count cannot wrap into a small size that
    // passes the check below.
    const ULONGLONG codeBytes = ULONGLONG(instructions) * kInstructionSize;
    const DWORD left = length - pos - kMacroHeadBytes;
    // The data length is tested first so that left - dataLength cannot wrap. With 100 bytes left
    // and 40 of data, the code may take up to 60.
    if (dataLength > left || codeBytes > left - dataLength) return;

    MacroNode* node = NewRecord<MacroNode>();
    MacroCodeRecord* macro = NewRecord<MacroCodeRecord>();
    MacroRunRecord* run = NewRecord<MacroRunRecord>();
    if (!node || !macro || !run) return;
    macro->wId = hmi::GetLE16(head);
    macro->wGlobalSize = hmi::GetLE16(head + 2);
    macro->wHeaderWord = hmi::GetLE16(head + 4);
    macro->wDataLength = dataLength;
    macro->dwInstructionCount = instructions;
    macro->dwEntry = hmi::GetLE32(head + 12);
    macro->pbWork = NewArea(kMacroWorkAreaSize);
    macro->pbGlobals = NewArea(macro->wGlobalSize);
    macro->pbData = NewArea(dataLength);
    macro->pbCode = NewArea(DWORD(codeBytes));
    for (BYTE*& slot : macro->apbTemp) slot = NewArea(4);
    if (!macro->pbWork || !macro->pbGlobals || !macro->pbData || !macro->pbCode) return;
    for (BYTE* slot : macro->apbTemp)
      if (!slot) return;
    std::memcpy(macro->pbData, head + kMacroHeadBytes, dataLength);
    std::memcpy(macro->pbCode, head + kMacroHeadBytes + dataLength, size_t(codeBytes));
    run->wId = macro->wId;
    // Has to follow the reading of dwEntry, which becomes the program counter.
    MacroRewind(macro, run);

    *nextNode = node;
    // Linking comes last, after the allocations and copies have succeeded, so the lists hold
    // complete macros only.
    s_stMacros.pLastNode = node;
    nextNode = &node->pNext;
    *nextMacro = macro;
    nextMacro = &macro->pNext;
    *nextRun = run;
    nextRun = &run->pNext;
    pos += kMacroHeadBytes + dataLength + DWORD(codeBytes);
  }
}

// Each call takes a new transfer buffer from the pool. If that fails the control is still
// attached, and MacroControlArrivalFields reports a buffer of 0 bytes.
void MacroControlInit(MacroControl* control, INT window, INT index, const PlcAddressRef* trigger, BYTE macroId) {
  if (!control) return;
  *control = MacroControl{};
  control->nWindow = window;
  control->nIndex = index;
  control->pTrigger = trigger;
  control->bMacroId = macroId;
  control->pbTransferBuffer = NewArea(kMacroTransferBufferSize);
  MacroAttachControl(control);
}

// Hands out pointers into the control itself, so the control must stay in place while data can
// arrive. Call it after MacroControlInit, which allocates the buffer.
BOOL MacroControlArrivalFields(MacroControl* control, PlcArrivalFields* fields) {
  if (!control || !fields) return FALSE;
  fields->pbValid = &control->bTriggerValid;
  fields->pbCache = &control->bTriggerBit;
  fields->nCacheBytes = 1;
  fields->pbBuffer = control->pbTransferBuffer;
  fields->nBufferBytes = control->pbTransferBuffer ? kMacroTransferBufferSize : 0;
  fields->pbMode = &control->bMacroActive;
  fields->pbState = &control->bTransferState;
  return TRUE;
}

void MacroControlEvent(MacroControl* control, LPARAM data) {
  if (!control) return;
  // Only the reply (or the continuation) resumes a run under way: a trigger
  // read meanwhile must not take the transfer's buffer for its data.
  MacroRunRecord* run = nullptr;
  if (data != 2 && MacroLookup(control->bMacroId, &run, nullptr, control) && !Idle(*run)) return;
  // Data 2 ignores the trigger bit, so a run under way finishes even if the trigger has dropped to
  // 0 meanwhile.
  if ((control->bTriggerBit == 1 && data == 1) || data == 2) MacroStart(control);
  else control->bMacroActive = 0;
}

// Nodes fill from the front and are not released, so the first free node also ends the used ones.
// The search can stop there without missing an earlier attachment of the same control.
void MacroAttachControl(MacroControl* control) {
  if (!control) return;
  MacroNode* free = nullptr;
  for (MacroNode* node = s_stMacros.pNodes; node; node = node->pNext) {
    if (node->pControl == control) return;
    if (!node->pControl) {
      free = node;
      break;
    }
  }
  if (!free) {
    // More objects than macros: every one of them is still aborted and reset.
    free = NewRecord<MacroNode>();
    if (!free) return;
    // The list is empty when no macro was loaded; the new node then becomes its head.
    if (s_stMacros.pLastNode) s_stMacros.pLastNode->pNext = free;
    else s_stMacros.pNodes = free;
    s_stMacros.pLastNode = free;
  }
  free->pControl = control;
}

// A busy macro is passed over and the search goes on, so ids may repeat: if two macros have id 5
// and the first runs for another control, an idle second one is returned. The outputs stay
// untouched on FALSE.
BOOL MacroLookup(WORD id, MacroRunRecord** run, MacroCodeRecord** macro, const MacroControl* control) {
  MacroRunRecord* r = s_stMacros.pRuns;
  for (MacroCodeRecord* m = s_stMacros.pMacros; m && r; m = m->pNext, r = r->pNext) {
    if (m->wId != id) continue;
    const bool usable = Idle(*r) || !control || r->pOwner == control;
    if (!usable) continue;
    if (run) *run = r;
    if (macro) *macro = m;
    return TRUE;
  }
  return FALSE;
}

// Resets the run state only. The work area, globals and temporary slots keep their contents, so
// globals carry values from one run to the next.
void MacroRewind(MacroCodeRecord* macro, MacroRunRecord* run) {
  if (!macro || !run) return;
  run->bSuspended = 0;
  run->bWaiting = 0;
  run->nSavedFrame = 0;
  run->nFrameBase = 0;
  run->bFlag = 0;
  run->nPc = INT(macro->dwEntry);
  run->pOwner = nullptr;
  run->bTransferKept = 0;
}

// TRUE means that the macro was entered, not that it succeeded: the result of MacroRun is not
// passed on.
BOOL MacroStart(MacroControl* control) {
  if (!control) return FALSE;
  MacroRunRecord* run = nullptr;
  MacroCodeRecord* macro = nullptr;
  if (!MacroLookup(control->bMacroId, &run, &macro, control)) {
    control->bMacroActive = 0;
    return FALSE;
  }
  // Only a fresh run clears the transfer. A resumed one still needs its block and item counters to
  // go on where it stopped.
  if (Idle(*run)) {
    ClearTransfer(*control);
    run->pOwner = control;
  }
  MacroRun(macro, run, control);
  return TRUE;
}

INT MacroRun(MacroCodeRecord* macro, MacroRunRecord* run, MacroControl* control) {
  if (!macro || !run || !control) return kMacroFailed;
  return macrorun::Machine(*macro, *run, *control).Run();
}

// Run records are not touched: a waiting run keeps its owner and its saved instruction.
void MacroAbortAll() {
  for (MacroNode* node = s_stMacros.pNodes; node; node = node->pNext)
    if (node->pControl) ClearTransfer(*node->pControl);
}

void MacroResetWaitingTransfers() {
  for (MacroNode* node = s_stMacros.pNodes; node; node = node->pNext) {
    MacroControl* control = node->pControl;
    MacroRunRecord* run = nullptr;
    if (!control || !MacroLookup(control->bMacroId, &run, nullptr, control)) continue;
    // A run that merely yielded has bWaiting 0 and is skipped, as it is not held at a data
    // request.
    if (run->bWaiting == 1 && run->pOwner == control) ClearTransfer(*control);
  }
}

INT DeviceKindIsWord(INT kind) { return kind == 0 ? 0 : 1; }

// Bits are rounded up to whole words: 16 bits take 1 word, 17 take 2.
INT DeviceWordCount(INT kind, INT n) { return DeviceKindIsWord(kind) ? n : (n + 15) / 16; }

// Turns a sign-extended 16-bit value back into its unsigned form: 0xFFFFFFFE becomes 65534, while
// 0xFFFE0000 and 0x00010000 stay as they are.
DWORD MacroUnsignedWord(DWORD value) { return (value & 0xFFFF0000u) == 0xFFFF0000u ? (value & 0xFFFFu) : value; }

namespace macrorun {

bool ValidType(INT type) { return type >= kTypeBool && type <= kTypeFloat; }

INT ValueSize(INT type) { return ValidType(type) ? TypeSize(type, true) : 0; }

// The test is written as a negation so that NaN, which fails both comparisons, takes the INT_MIN
// path. The lower bound rounds to -2147483648 as a float; that value also gives INT_MIN. In range,
// -2.7 becomes -2.
INT TruncateFloat(float value) {
  if (!(value > -2147483649.0f && value < 2147483648.0f)) return INT_MIN;
  return INT(std::trunc(value));
}

namespace {

constexpr INT kOperandCount = 3;

// Wraps a result to its type and extends the sign again, as Load would deliver it: 200 as a char
// becomes -56, 40000 as a short becomes -25536.
INT Narrow(INT type, INT value) {
  switch (type) {
    case kTypeBool:
    case kTypeChar: return INT(static_cast<signed char>(BYTE(value)));
    case kTypeShort: return INT(SHORT(WORD(value)));
    default: return value;
  }
}

// Int arithmetic sees small negatives as unsigned words: -1 counts as 65535, so adding 1 to it
// gives 65536.
INT U(INT value) { return INT(MacroUnsignedWord(DWORD(value))); }

bool TruthOf(INT type, const Number& v) { return type == kTypeFloat ? v.f != 0.0f : v.i != 0; }

// Fills both members, so Store finds the right value whether the operation's type is float or an
// integer.
Number Boolean(bool value) { return Number{value ? 1 : 0, value ? 1.0f : 0.0f}; }

// Whether an operation is defined for the operation's type at all; the
// others do nothing and read nothing.
bool Defined(INT opcode, INT type) {
  switch (opcode) {
    case kOpAdd: case kOpMultiply: case kOpDivide: return type != kTypeBool;
    case kOpModulo: return type == kTypeChar || type == kTypeShort || type == kTypeInt;
    case kOpShiftLeft: case kOpShiftRight: case kOpBitAnd: case kOpBitOr: case kOpBitXor: case kOpComplement:
      return type != kTypeFloat;
    // Subtraction falls here, so it is defined for bools too and sets the flag for them.
    default: return true;
  }
}

// Compute must not load a second operand for these, since its place may be invalid and would raise
// a fault.
bool Unary(INT opcode) { return opcode == kOpLogicalNot || opcode == kOpComplement; }

}  // namespace

// From here on the run record is out of date until Save or End writes it. The remembered operand
// places start empty, also on a resume.
Machine::Machine(MacroCodeRecord& macro, MacroRunRecord& run, MacroControl& control)
    : m(macro), r(run), c(control), m_nBase(run.nFrameBase), m_nSaved(run.nSavedFrame), m_bFlag(run.bFlag),
      m_nPc(run.nPc) {}

// Only locals are relative to the frame base. The sum is made in 64 bits, so a wild base or offset
// cannot wrap back into the area. Temporary slots count from 1; slot 0 or 5 gives an empty place,
// which At refuses.
Place Machine::PlaceOf(INT mode, LONGLONG offset) const {
  switch (mode) {
    case kModeConstant: return Place{m.pbData, offset, m.wDataLength};
    case kModeLocal: return Place{m.pbWork, LONGLONG(m_nBase) + offset, kMacroWorkAreaSize};
    case kModeGlobal: return Place{m.pbGlobals, offset, m.wGlobalSize};
    case kModeTemp:
      if (offset >= 1 && offset <= kMacroTempSlots) return Place{m.apbTemp[offset - 1], 0, 4};
      return Place{};
    default: return Place{};
  }
}

Place Machine::Decode(const MacroOperand& operand, const Place& previous) const {
  const INT mode = operand.mode & kModeAddressMask;
  Place place;
  switch (mode) {
    case kModeConstant: case kModeLocal: case kModeGlobal: place = PlaceOf(mode, WORD(operand.value)); break;
    case kModeTemp: place = PlaceOf(mode, BYTE(operand.value)); break;
    default: return previous;
  }
  if ((mode == kModeLocal || mode == kModeGlobal) && (operand.mode & kModeIndexed)) {
    const INT size = ValueSize(operand.type);
    if (size == 0) return Place{};
    // With 4-byte elements, offset 10 and index 3 give 22. A negative index moves backwards, and
    // At refuses it once it leaves the area.
    place.nOffset += LONGLONG(IndexRegister()) * size;
  }
  return place;
}

INT Machine::IndexRegister() const {
  INT value;
  std::memcpy(&value, m.apbTemp[kSlotIndex - 1], 4);
  return value;
}

// The type must be valid: an unknown one has size 0, which passes the bounds check, and would then
// be read as a float. Callers test the type first. Only the member that fits the type is written.
bool Machine::Load(const Place& place, INT type, Number* value) {
  const BYTE* p = place.At(ValueSize(type));
  if (!p) return false;
  switch (type) {
    case kTypeBool: case kTypeChar: value->i = static_cast<signed char>(p[0]); break;
    case kTypeShort: value->i = SHORT(hmi::GetLE16(p)); break;
    case kTypeInt: value->i = INT(hmi::GetLE32(p)); break;
    default: std::memcpy(&value->f, p, 4); break;
  }
  return true;
}

bool Machine::Store(const Place& place, INT type, const Number& value) {
  BYTE* p = place.At(ValueSize(type));
  if (!p) return false;
  switch (type) {
    case kTypeBool: case kTypeChar: p[0] = BYTE(value.i); break;
    case kTypeShort: hmi::PutLE16(p, WORD(value.i)); break;
    case kTypeInt: hmi::PutLE32(p, DWORD(value.i)); break;
    default: std::memcpy(p, &value.f, 4); break;
  }
  return true;
}

// Only records the code. Run sees the stop, and End then clears the transfer and raises the
// message.
Step Machine::Fault(INT code) {
  m_nFault = code;
  return Step::kStop;
}

// The caller chooses the pc: a wait saves the instruction itself so that it is executed again, a
// yield saves the next one.
void Machine::Save(INT pc, BYTE suspended, BYTE waiting) {
  r.nFrameBase = m_nBase;
  r.nSavedFrame = m_nSaved;
  r.bFlag = m_bFlag;
  r.nPc = pc;
  r.bSuspended = suspended;
  r.bWaiting = waiting;
}

// Rewinding also gives up ownership, so another control can take the macro. Clearing bMacroActive
// lets a later trigger start it again.
void Machine::End() {
  MacroRewind(&m, &r);
  c.bMacroActive = 0;
  c.wItemIndex = 0;
  c.wItemsDone = 0;
  if (m_nFault) {
    ClearTransfer(c);
    RaiseSystemMessage(kMacroDebugMessage, m_nFault);
  }
}

INT Machine::Run() {
  for (INT executed = 0;; ++executed) {
    if (executed >= kMacroInstructionBudget) {
      // The rest runs at the control's next event, so the kernel goes on meanwhile.
      if (GetObjectQueueCount() >= kNormalRingSize) {
        m_nFault = kMacroNoContinuation;
        End();
        return kMacroFailed;
      }
      Save(m_nPc, 1, 0);
      PostObjectEvent(c.nWindow, c.nIndex, OE_DRAW_PLC_BIT, 2);
      return kMacroYielded;
    }
    // Catches an entry outside the code, which MacroLoad does not check, and a run that walks past
    // the last instruction.
    if (m_nPc < 0 || DWORD(m_nPc) >= m.dwInstructionCount) {
      Fault(kMacroBadTarget);
      End();
      return kMacroFailed;
    }
    // The counter moves on before execution, so a jump can simply overwrite it.
    const INT pc = m_nPc++;
    const Step step = Execute(m.pbCode + size_t(pc) * kInstructionSize);
    if (step == Step::kNext) continue;
    if (step == Step::kWait) {
      Save(pc, 1, 1);
      return kMacroWaits;
    }
    const bool failed = m_nFault != 0;
    End();
    return failed ? kMacroFailed : kMacroEnded;
  }
}

Step Machine::Execute(const BYTE* raw) {
  const INT opcode = INT(hmi::GetLE32(raw));
  // Handled before the ordinary decoding, as the transfer reads its own fields from the raw bytes.
  if (opcode == kOpPlc) return Transfer(raw);
  const MacroInstruction in = DecodeInstruction(raw);
  if (opcode == kOpLoadIndex) return LoadIndex(in);
  const MacroOperand* operands[kOperandCount] = {&in.op1, &in.op2, &in.dest};
  // Decoding an operand that the operation does not use is harmless: bounds are checked only on
  // access.
  for (INT i = 0; i < kOperandCount; ++i) m_aLast[i] = Decode(*operands[i], m_aLast[i]);

  const INT type = in.dest.type;
  switch (opcode) {
    // Undoes an entered frame, given the size of the frame to return to. From base 0 and top 100,
    // entering 40 gives base 100 and top 140; leaving with size 100 restores base 0 and top 100.
    // Unsigned arithmetic avoids signed overflow, and a base outside the work area is caught on
    // access.
    case kOpLeaveFrame: {
      if (type != kTypeInt) return Step::kNext;
      Number size;
      if (!Load(m_aLast[0], kTypeInt, &size)) return Fault(kMacroBadOperand);
      m_nSaved = m_nBase;
      m_nBase = INT(DWORD(m_nBase) - DWORD(size.i));
      return Step::kNext;
    }
    case kOpEnterFrame:
      if (type != kTypeInt) return Step::kNext;
      m_nBase = m_nSaved;
      m_nSaved = INT(DWORD(m_nSaved) + WORD(in.op1.value));
      return Step::kNext;
    case kOpAssign: return Assign(in);
    case kOpConvert: return Convert(in);
    case kOpJump:
    // A call stores no return address here. The return instruction takes its target from its
    // operand, so the macro's code must have put it there.
    case kOpCall: return JumpTo(WORD(in.op1.value));
    case kOpJumpIfFlag:
    case kOpCaseJump: return m_bFlag == 1 ? JumpTo(WORD(in.op1.value)) : Step::kNext;
    case kOpReturn: {
      Number target;
      if (!Load(m_aLast[0], kTypeInt, &target)) return Fault(kMacroBadOperand);
      return JumpTo(target.i);
    }
    case kOpEnd: return Step::kStop;
    default:
      // Relies on the opcodes from kOpAdd to kOpNotEqual being consecutive; an opcode outside the
      // known ones does nothing.
      if (opcode >= kOpAdd && opcode <= kOpNotEqual) return Compute(in);
      return Step::kNext;
  }
}

Step Machine::JumpTo(LONGLONG target) {
  if (target < 0 || target >= LONGLONG(m.dwInstructionCount)) return Fault(kMacroBadTarget);
  m_nPc = INT(target);
  return Step::kNext;
}

// Each indexed operand in turn loads the index register from its element,
// read in the width its mode names; later operands use the new index.
Step Machine::LoadIndex(const MacroInstruction& in) {
  const MacroOperand* operands[kOperandCount] = {&in.op1, &in.op2, &in.dest};
  for (INT i = 0; i < kOperandCount; ++i) {
    const MacroOperand& o = *operands[i];
    // Decoded with the index as it stands: with index 2, element 2 is read and its value becomes
    // the new index.
    m_aLast[i] = Decode(o, m_aLast[i]);
    const INT mode = o.mode & kModeAddressMask;
    if ((mode != kModeLocal && mode != kModeGlobal) || !(o.mode & kModeIndexed)) continue;
    INT width = 0;
    // The mode bits give the width of the index value read, while the operand's type gave Decode
    // the element size.
    switch ((o.mode & kModeIndexTypeMask) >> kModeIndexTypeShift) {
      case 2: width = kTypeChar; break;
      case 3: width = kTypeShort; break;
      case 4: width = kTypeInt; break;
      default: return Fault(kMacroBadOperand);
    }
    Number index;
    if (!Load(m_aLast[i], width, &index)) return Fault(kMacroBadOperand);
    hmi::PutLE32(m.apbTemp[kSlotIndex - 1], DWORD(index.i));
  }
  return Step::kNext;
}

// Copies operand 2 to operand 1; the third operand supplies only the type.
Step Machine::Assign(const MacroInstruction& in) {
  const INT type = in.dest.type;
  if (!ValidType(type)) return Step::kNext;
  const INT size = ValueSize(type);
  const BYTE* from = m_aLast[1].At(size);
  if (!from) return Fault(kMacroBadOperand);
  const bool toIndex = (in.op1.mode & kModeAddressMask) == kModeTemp && BYTE(in.op1.value) == kSlotIndex;
  if (toIndex && type != kTypeInt && type != kTypeFloat) {
    // The index register always holds a whole 32-bit index.
    Number value;
    Load(m_aLast[1], type, &value);
    // A byte or short copy would leave the old upper bytes in place. A short of 0xFFFF must become
    // index -1.
    hmi::PutLE32(m.apbTemp[kSlotIndex - 1], DWORD(value.i));
    return Step::kNext;
  }
  BYTE* to = m_aLast[0].At(size);
  if (!to) return Fault(kMacroBadOperand);
  // Both operands may name overlapping bytes of one area, which memcpy does not allow.
  std::memmove(to, from, size_t(size));
  return Step::kNext;
}

Step Machine::Convert(const MacroInstruction& in) {
  const INT to = in.dest.type;
  const INT from = in.op2.type;
  if (!ValidType(to) || !ValidType(from) || to == from) return Step::kNext;
  Number v;
  if (!Load(m_aLast[1], from, &v)) return Fault(kMacroBadOperand);
  Number out;
  if (to == kTypeBool) {
    out.i = TruthOf(from, v) ? 1 : 0;
  } else if (to == kTypeFloat) {
    out.f = from == kTypeBool ? (v.i != 0 ? 1.0f : 0.0f) : float(v.i);
  } else {
    const INT whole = from == kTypeFloat ? TruncateFloat(v.f) : from == kTypeBool ? (v.i != 0 ? 1 : 0) : v.i;
    out.i = Narrow(to, whole);
  }
  return Store(m_aLast[2], to, out) ? Step::kNext : Fault(kMacroBadOperand);
}

Step Machine::Compute(const MacroInstruction& in) {
  const INT op = in.opcode;
  const INT t = in.dest.type;
  if (!ValidType(t) || !Defined(op, t)) return Step::kNext;
  Number a, b;
  if (!Load(m_aLast[0], t, &a)) return Fault(kMacroBadOperand);
  if (!Unary(op) && !Load(m_aLast[1], t, &b)) return Fault(kMacroBadOperand);

  const bool isFloat = t == kTypeFloat;
  const bool isInt = t == kTypeInt;
  Number out;
  // Cleared where an int division or modulo has no result; the destination then keeps its old
  // value. Chars and shorts store 0 instead.
  bool store = true;
  switch (op) {
    case kOpAdd:
      if (isFloat) out.f = a.f + b.f;
      else out.i = isInt ? INT(DWORD(U(a.i)) + DWORD(U(b.i))) : Narrow(t, a.i + b.i);
      break;
    case kOpSubtract:
      if (isFloat) out.f = a.f - b.f;
      else out.i = isInt ? INT(DWORD(U(a.i)) - DWORD(U(b.i))) : Narrow(t, a.i - b.i);
      // Equality of the operands as the subtraction saw them: int -1 and 65535 both count as
      // 65535, so the flag becomes 1.
      m_bFlag = (isFloat ? out.f == 0.0f : out.i == 0) ? 1 : 0;
      break;
    case kOpMultiply:
      if (isFloat) out.f = a.f * b.f;
      else out.i = isInt ? INT(DWORD(U(a.i)) * DWORD(U(b.i))) : Narrow(t, a.i * b.i);
      break;
    case kOpDivide:
      if (isFloat) {
        out.f = b.f == 0.0f ? 0.0f : a.f / b.f;
      } else if (!isInt) {
        // Division is done as int, so -32768 / -1 gives 32768 without overflow and is then
        // narrowed to -32768.
        out.i = b.i == 0 ? 0 : Narrow(t, a.i / b.i);
      } else if (b.i == 0) {
        store = false;
      } else if (U(b.i) != 0) {
        // An unsigned division: -10 / 2 is computed as 65526 / 2 and gives 32763.
        out.i = INT(DWORD(U(a.i)) / DWORD(U(b.i)));
      } else {
        // Its unsigned form is 0, so the branch above would divide by zero.
        out.i = a.i / b.i;   // b is -65536
      }
      break;
    case kOpModulo:
      if (!isInt) out.i = b.i == 0 ? 0 : Narrow(t, a.i % b.i);
      else if (U(b.i) == 0) store = false;
      else out.i = INT(DWORD(U(a.i)) % DWORD(U(b.i)));
      break;
    case kOpLogicalAnd: case kOpLogicalOr: case kOpLogicalXor: {
      const bool x = TruthOf(t, a), y = TruthOf(t, b);
      const bool result = op == kOpLogicalAnd ? (x && y) : op == kOpLogicalOr ? (x || y) : (x != y);
      out = Boolean(result);
      m_bFlag = result ? 1 : 0;
      break;
    }
    case kOpLogicalNot:
      out = Boolean(!TruthOf(t, a));
      // The flag takes the operand's truth, not the stored result: an operand of 5 stores 0 and
      // sets the flag to 1.
      m_bFlag = TruthOf(t, a) ? 1 : 0;
      break;
    // The count is masked to 0 to 31, so 33 shifts by 1; a larger count would be undefined in C++.
    case kOpShiftLeft: out.i = Narrow(t, INT(DWORD(a.i) << (DWORD(b.i) & 31))); break;
    case kOpShiftRight: out.i = Narrow(t, a.i >> (DWORD(b.i) & 31)); break;
    case kOpBitAnd: out.i = Narrow(t, a.i & b.i); break;
    case kOpBitOr: out.i = isInt ? (U(a.i) | U(b.i)) : Narrow(t, a.i | b.i); break;
    case kOpBitXor: out.i = isInt ? (U(a.i) ^ U(b.i)) : Narrow(t, a.i ^ b.i); break;
    case kOpComplement: out.i = Narrow(t, ~a.i); break;
    default: {
      // Comparisons: raw signed values or floats; the flag stays.
      const INT order = isFloat ? (a.f > b.f) - (a.f < b.f) : (a.i > b.i) - (a.i < b.i);
      // With a NaN, order comes out as 0 and would pass for equal. This makes every comparison
      // false except not-equal.
      const bool unordered = isFloat && (std::isnan(a.f) || std::isnan(b.f));
      bool result = false;
      switch (op) {
        case kOpGreater: result = !unordered && order > 0; break;
        case kOpGreaterEqual: result = !unordered && order >= 0; break;
        case kOpLess: result = !unordered && order < 0; break;
        case kOpLessEqual: result = !unordered && order <= 0; break;
        case kOpEqual: result = !unordered && order == 0; break;
        default: result = unordered || order != 0; break;
      }
      out = Boolean(result);
      break;
    }
  }
  if (!store) return Step::kNext;
  return Store(m_aLast[2], t, out) ? Step::kNext : Fault(kMacroBadOperand);
}

}  // namespace macrorun
