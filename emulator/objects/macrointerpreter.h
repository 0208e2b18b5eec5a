// The macro interpreter: every compiled macro of the image is loaded once
// (its constants, globals, 4096-byte work area, temporary slots and code, all
// from pool 1), and an execute-macro PLC control object runs it. A run goes
// from instruction to instruction in the kernel thread until the macro ends,
// until a GetData or SetData must wait for the PLC (the run is then resumed
// when the reply reaches the control object), or until it has used its
// instruction budget (it then goes on at the control object's next event).
//
// Compiled code is outside data: every address an instruction names is
// checked against its area and every jump, call and return target against the
// code; a violation ends the run with system message 10011.
#pragma once

#include "emulator/kernel/plcrequest.h"
#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

inline constexpr INT kMacroWorkAreaSize = 4096;
inline constexpr INT kMacroTempSlots = 4;
inline constexpr INT kMacroTransferBufferSize = 256;
inline constexpr INT kMacroMaxBlockWords = kMacroTransferBufferSize / 2;
// Instructions one call may run before the run yields to the rest of the kernel.
inline constexpr INT kMacroInstructionBudget = 10000;
inline constexpr INT kMacroDebugMessage = 10011;
inline constexpr INT kMacroRecipeIndexWord = 9000;

// The parameter of system message 10011 when a run is ended.
enum MacroFault : INT {
  kMacroBadOperand = 1,     // an address outside its area, an unknown slot, index width or element type
  kMacroBadTarget = 2,      // a program counter, jump, call or return target outside the code
  kMacroBadTransfer = 3,    // a GetData / SetData whose function, modes or types are not ones the compiler writes
  kMacroNoContinuation = 4, // the message ring could not take the run's continuation
};

// What an execute-macro PLC control object (control type 7) lends the
// interpreter. The object keeps it in its run-time record, which lives as long
// as window 0, and hands it to the calls below:
// - OE_WINDOW_INIT: MacroControlInit (window, object index, its bit trigger, macro id);
// - its data-arrival fields: MacroControlArrivalFields;
// - every other event: MacroControlEvent (with the event's data).
struct MacroControl {
  INT nWindow = 0;                       // the object, which the data requests name
  INT nIndex = 0;
  const PlcAddressRef* pTrigger = nullptr;  // its bit trigger: the station of the data requests
  BYTE bMacroId = 0;
  BYTE bTransferState = 0;               // 0 none, 1 a data request is outstanding
  BYTE bMacroActive = 0;                 // set by the data arrival when it starts a run
  BYTE bTriggerValid = 0;                // the trigger bit was read
  BYTE bTriggerBit = 0;                  // the trigger bit as last read
  WORD wBlockIndex = 0;                  // blocks of the current transfer issued
  WORD wItemIndex = 0;                   // the next item of the variable
  WORD wItemsDone = 0;                   // items moved
  BYTE* pbTransferBuffer = nullptr;      // 256 bytes from pool 1: a read block's words
};

// A loaded macro, in load order.
struct MacroCodeRecord {
  WORD wId = 0;
  WORD wGlobalSize = 0;
  BYTE* pbGlobals = nullptr;
  WORD wHeaderWord = 0;                  // the header's third word, unused
  BYTE* pbWork = nullptr;                // kMacroWorkAreaSize bytes: the frames of local variables
  WORD wDataLength = 0;
  BYTE* pbData = nullptr;                // the constants
  BYTE* apbTemp[kMacroTempSlots] = {};   // 4 bytes each; slot 4 is the index register
  DWORD dwInstructionCount = 0;
  BYTE* pbCode = nullptr;
  DWORD dwEntry = 0;
  PlcRequest stRequest;                  // the data request last built, and its address node
  PollAddressNode stNode;
  MacroCodeRecord* pNext = nullptr;
};

// The run state of one macro: (0, 0) idle at the entry; (1, 1) waiting at a
// GetData / SetData for the PLC; (1, 0) yielded after its instruction budget.
struct MacroRunRecord {
  WORD wId = 0;
  BYTE bSuspended = 0;
  BYTE bWaiting = 0;
  INT nSavedFrame = 0;                   // the stack top: where the next frame starts
  INT nFrameBase = 0;
  BYTE bFlag = 0;                        // the condition flag
  INT nPc = 0;                           // an instruction index
  MacroControl* pOwner = nullptr;        // the control whose run is under way
  BYTE bTransferKept = 0;                // the PLC address and item count below belong to the waiting transfer
  INT nTransferAddress = 0;
  WORD wTransferCount = 0;
  MacroRunRecord* pNext = nullptr;
};

// One node per macro (more when more objects attach): the controls that ran macros.
struct MacroNode {
  MacroControl* pControl = nullptr;
  MacroNode* pNext = nullptr;
};

// Puts MacroLoad, MacroAbortAll and MacroResetWaitingTransfers into the kernel's services.
void InstallMacroInterpreter();

// Loads the macro section (after "ME": the u16 count, then the macros); null
// or empty forgets every macro. A macro that does not fit in the section or
// in pool 1 ends the load.
void MacroLoad(const BYTE* section, DWORD length);

// The seam of the execute-macro PLC control object.
void MacroControlInit(MacroControl* control, INT window, INT index, const PlcAddressRef* trigger, BYTE macroId);
BOOL MacroControlArrivalFields(MacroControl* control, PlcArrivalFields* fields);
// A trigger read of 1 (data 1) or the reply to the macro's data request or a
// yielded run's continuation (data 2) runs the macro; anything else clears
// the macro-active flag, so the next trigger read can start it again.
void MacroControlEvent(MacroControl* control, LPARAM data);

void MacroAttachControl(MacroControl* control);
// Runs (or resumes) the control's macro; false, with the macro-active flag
// cleared, when no loaded macro carries its id or the macro is under way for
// another control.
BOOL MacroStart(MacroControl* control);
// The first macro of `id` whose run is idle, or not idle but under way for
// `control` (any control when null).
BOOL MacroLookup(WORD id, MacroRunRecord** run, MacroCodeRecord** macro, const MacroControl* control = nullptr);
void MacroRewind(MacroCodeRecord* macro, MacroRunRecord* run);

enum MacroRunResult : INT { kMacroEnded = 1, kMacroWaits = 0, kMacroYielded = 2, kMacroFailed = -1 };
INT MacroRun(MacroCodeRecord* macro, MacroRunRecord* run, MacroControl* control);

// A failed PLC request: every attached control forgets its transfer, so a
// waiting macro asks again from the first block when it resumes.
void MacroAbortAll();
// The link answers again: the same for the controls whose macro waits.
void MacroResetWaitingTransfers();

// Kind 0 is a bit device, 1 to 3 word devices.
INT DeviceKindIsWord(INT kind);
// Words that hold n items of a device kind (a bit device's from bit 0 of a word).
INT DeviceWordCount(INT kind, INT n);
// A 32-bit value whose upper half is all ones becomes its low 16 bits.
DWORD MacroUnsignedWord(DWORD value);

// The loaded macros and runs (for tests and the monitors).
MacroCodeRecord* FirstMacro();
MacroRunRecord* FirstMacroRun();
