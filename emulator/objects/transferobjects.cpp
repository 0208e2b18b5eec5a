/*
 * Moves word and bit blocks between PLC addresses and panel memory by chaining kernel events, so
 * no call here waits for the link. A recipe touch sends the first chunk, and each write-back event
 * sends the next until the total is reached. A data transfer goes round from timer to read,
 * arrival, write and back to idle. State between events lives in the object's record: bRunning and
 * the word counters for a recipe, bBusy for a data transfer. The recipe side also holds a
 * panel-wide busy mark and a pending count on its window, which must be released once for each
 * start.
 */
#include "emulator/objects/transferobjects.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/stateobjects.h"

namespace {

constexpr INT kTypeRecipeTransfer = 27;
constexpr INT kTypeDataTransfer = 32;
constexpr BYTE kTransferBcdFlag = 0x80;
constexpr BYTE kTransferCountMask = 0x7F;
constexpr INT kTransferBitsPerWord = 16;
constexpr INT kTransferBitsBeforeDistribute = 100;   // bit writes past this hand replies on after each one
constexpr INT kTransferStationSlots = 256;

// These offsets pin the record layout: a field added or resized ahead of them stops the build. An
// address takes 12 bytes, so the recipe mode sits at 20 + 12 = 32 and the data transfer mode,
// behind four addresses, at 20 + 48 = 68.
static_assert(offsetof(RecipeTransferRecord, address) == 20 && offsetof(RecipeTransferRecord, bMode) == 32);
static_assert(offsetof(RecipeTransferRecord, sCount) == 34 && offsetof(RecipeTransferRecord, ids) == 36);
static_assert(offsetof(DataTransferRecord, source) == 20 && offsetof(DataTransferRecord, destination) == 32);
static_assert(offsetof(DataTransferRecord, bMode) == 68 && offsetof(DataTransferRecord, bByte15) == 71);

// A request of the object at `address` (the image's form, link and station
// bits included): `count` words, or bit `count` for a bit request.
void PointRequest(ObjectWriteRequest& request, INT window, INT index, PlcAddressRef address, bool word, bool write,
                  INT count) {
  PrepareWriteRequest(request, window, index, address, word, false);
  PlcRequest& r = request.stRequest;
  r.bKind = write ? 1 : 0;
  // The count goes into both the request and its node; OpenDataTransfer later gives the node a
  // different one for bit reads.
  r.nCount = request.stNode.nCount = count;
}

// The same read, its address decoded as the link would, for an urgent read
// the link does not decode.
void DecodeRead(ObjectWriteRequest& request, const PlcAddressRef& address) {
  PlcRequest& r = request.stRequest;
  INT decoded = 0;
  WORD station = address.wStation;
  r.wLink = WORD(Link().DecodePlcAddress(address.bDeviceType, INT(address.dwAddress), &decoded, &station));
  r.wStation = station;
  r.nAddress = r.nBaseAddress = request.stNode.nAddress = decoded;
}

// ---- Recipe transfer ------------------------------------------------------------

RecipeTransferRecord& RecipeOf(ObjectRecord* object) { return *reinterpret_cast<RecipeTransferRecord*>(object); }

PlcAddressRef RecipePlcAddress(const RecipeTransferRecord& o, INT offset) {
  PlcAddressRef address = o.address;
  address.dwAddress += DWORD(offset);
  return address;
}

// Sends the next part of the block and counts it as written when queued, so the write-back only
// has to compare nWritten with nTotal. With 300 words and a limit of 120 the chunks are 120, 120
// and 60. The lower bound of 1 matters: a limit of 0 would give empty chunks and a transfer that
// makes no progress.
void RecipeWriteChunk(INT window, INT index, RecipeTransferRecord& o) {
  const INT chunk = std::min(o.nTotal - o.nWritten, std::max(Link().PlcMaxWriteWords(o.address.bDeviceType), 1));
  for (INT i = 0; i < chunk; ++i) o.pwBuffer[i] = RecipeFetchWord(o.nStart + o.nWritten + i);
  PointRequest(o.request, window, index, RecipePlcAddress(o, o.nWritten), true, true, chunk);
  KernelLockPlaceholder();
  if (BYTE* area = QueueObjectWrite(o.request)) std::memcpy(area, o.pwBuffer, size_t(chunk) * 2);
  KernelLockPlaceholder();
  o.nWritten += chunk;
}

// Reads follow the link's read limit: they are reads, however the block is stored.
void RecipeReadChunk(INT window, INT index, RecipeTransferRecord& o) {
  // nRead stays unchanged here, as the words are not in yet; nCurrent remembers how many
  // RecipeWriteBack has to store when the read completes.
  o.nCurrent = std::min(o.nTotal - o.nRead, std::max(Link().PlcMaxReadWords(o.address.bDeviceType), 1));
  PointRequest(o.request, window, index, RecipePlcAddress(o, o.nRead), true, false, o.nCurrent);
  o.request.stRequest.bTarget = Link().IsPlcDeviceType(o.address.bDeviceType) ? 1 : 0;
  KernelLockPlaceholder();
  QueueObjectWrite(o.request);
  KernelLockPlaceholder();
}

// Undoes what RecipeTouchDown took at the start. Callers reach it only with bRunning set, which
// keeps the window's pending count balanced.
void RecipeEnd(INT window, RecipeTransferRecord& o) {
  LocalSetBit(kLocalRecipeRunning, 0);
  LocalSetBit(o.bMode == 0 ? kLocalRecipeToPlc : kLocalRecipeFromPlc, 0);
  o.bRunning = 0;
  WindowWritePendingDown(window);
  ClearRecipeTransferBusy();
}

INT RecipeTouchDown(INT window, INT index, RecipeTransferRecord& o, INT event, LPARAM data) {
  Press(window, index, o, kOverlayWord, 1, data);
  if (LinkRefusesWrites()) {
    TouchFeedback(event, false);
    return 0;
  }
  // Tested before the counters are cleared, because the transfer under way may be this same
  // object's and would lose its place.
  if (IsRecipeTransferBusy()) {
    KeyReject();
    return 1;
  }
  if (o.bMode > 1) return 1;
  // Example: with a count of 50 and an index 20 words short of the end of recipe memory, only 20
  // words move. A negative count gives 0.
  o.nWritten = o.nRead = o.nCurrent = 0;
  o.nStart = LocalReadWord(kLocalRecipeIndex);
  // The block stays inside recipe memory, whatever the index register holds,
  // and inside the PLC address's field, so no chunk reaches another station or link.
  o.nTotal = std::clamp<INT>(o.sCount, 0, kRecipeWordCount - o.nStart);
  o.nTotal = INT(std::min<int64_t>(o.nTotal, WordsToAddressEnd(o.address.dwAddress)));
  if (o.nTotal > 0 && !o.pwBuffer) return 1;   // the window's pool had no room for it
  LocalSetBit(kLocalRecipeRunning, 1);
  LocalSetBit(o.bMode == 0 ? kLocalRecipeToPlc : kLocalRecipeFromPlc, 1);
  WindowWritePendingUp(window);
  SetRecipeTransferBusy();
  // Set before the first chunk is queued, since RecipeWriteBack ignores events while bRunning is
  // 0.
  o.bRunning = 1;
  // An empty block gets no write-back, so it has to be ended here or the panel would stay busy.
  if (o.nTotal == 0) RecipeEnd(window, o);
  else if (o.bMode == 0) RecipeWriteChunk(window, index, o);
  else RecipeReadChunk(window, index, o);
  KeyClick();
  return 1;
}

// Runs on completion of a chunk in either direction. The bRunning test drops a completion that
// comes in after a link reset has ended the transfer.
void RecipeWriteBack(INT window, INT index, RecipeTransferRecord& o) {
  if (!o.bRunning) return;
  if (o.bMode == 0) {
    if (o.nWritten < o.nTotal) RecipeWriteChunk(window, index, o);
    else RecipeEnd(window, o);
    return;
  }
  // The buffer is refilled from its start for each chunk, so only the recipe side is offset. With
  // nStart 10, nRead 120 and nCurrent 60, buffer words 0 to 59 go to recipe words 130 to 189.
  for (INT i = 0; i < o.nCurrent; ++i) RecipeStoreWord(o.nStart + o.nRead + i, o.pwBuffer[i]);
  o.nRead += o.nCurrent;
  if (o.nRead < o.nTotal) RecipeReadChunk(window, index, o);
  else RecipeEnd(window, o);
}

void OpenRecipeTransfer(INT window, INT index, ObjectRecord* object, const BYTE*, INT pool) {
  RecipeTransferRecord& o = RecipeOf(object);
  // Sized for the whole block, so a chunk fits whatever the link's limit is.
  if (o.sCount > 0) o.pwBuffer = reinterpret_cast<WORD*>(PoolAllocAligned(pool, INT(o.sCount) * 2, 4));
  PointRequest(o.request, window, index, o.address, true, true, std::max<INT>(o.sCount, 1));
}

// Hands out the buffer that a read fills before RecipeWriteBack stores it. There is one set of
// fields, so a request for a second is refused; a missing buffer is reported as 0 bytes.
BOOL RecipeFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  RecipeTransferRecord& o = RecipeOf(object);
  SetArrivalFields(fields, o.address.bQualifier, nullptr, nullptr, 0);
  fields->pbBuffer = reinterpret_cast<BYTE*>(o.pwBuffer);
  fields->nBufferBytes = o.pwBuffer ? INT(o.sCount) * 2 : 0;
  fields->pbMode = &o.bMode;
  return TRUE;
}

// ---- Data transfer ----------------------------------------------------------------

DataTransferRecord& DataOf(ObjectRecord* object) { return *reinterpret_cast<DataTransferRecord*>(object); }

// Any mode other than 1 is handled as bits.
bool WordMode(const DataTransferRecord& o) { return o.bMode == 1; }

// Words one read of the source brings: the word count, or the words that
// hold the bits.
INT SourceWords(const DataTransferRecord& o) {
  if (WordMode(o)) return o.source.bQualifier;
  // Rounds up from bit 0 of the first word, not from the first bit wanted. First bit 10 and 20
  // bits give (10 + 20 + 15) / 16 = 2 words, holding bits 10 to 29.
  return (o.source.bQualifier + o.bBitCount + kTransferBitsPerWord - 1) / kTransferBitsPerWord;
}

// The destination's count field: its word count, or in bit mode its first bit.
INT DestinationCount(const DataTransferRecord& o) {
  // In word mode the top bit is the BCD flag and must be masked off: 0x85 means 5 words in BCD.
  return WordMode(o) ? (o.destination.bQualifier & kTransferCountMask) : o.destination.bQualifier;
}

void DataTimer(INT window, INT index, DataTransferRecord& o) {
  const PlcRequest& read = o.read.stRequest;
  // Each link has 128 slots, so link 1, station 5 is slot 133. Higher links fall outside the 256
  // slots and are not looked up. A re-enabled station clears bBusy, so a read left unanswered does
  // not block the object for good.
  const INT slot = read.wLink * (kTransferStationSlots / 2) + read.wStation;
  if (slot < kTransferStationSlots && Link().TakeStationReenable(slot)) o.bBusy = 0;
  const INT limit = Link().PlcMaxReadWords(o.source.bDeviceType);
  if (SourceWords(o) > limit) {
    RaiseSystemMessage(WordMode(o) ? kMessageWordReadTooLong : kMessageBitReadTooLong, limit);
    return;
  }
  if (o.bBusy || !o.pwBuffer) return;
  o.read.stRequest.nWindowPatternId = GetWindowPatternId(window);
  // bBusy is set only if the request was accepted; otherwise the next timer event tries again.
  if (Link().RequestNodeRead(&o.read.stRequest) == 1) o.bBusy = 1;
}

void WriteWords(INT window, INT index, DataTransferRecord& o, INT count) {
  PointRequest(o.write, window, index, o.destination, true, true, count);
  const bool bcd = (o.destination.bQualifier & kTransferBcdFlag) != 0;
  KernelLockPlaceholder();
  if (BYTE* area = QueueObjectWrite(o.write)) {
    for (INT i = 0; i < count; ++i) {
      // Words past what the source brings are written as 0.
      const WORD value = i < o.bBufferWords ? o.pwBuffer[i] : 0;
      if (bcd) Link().BinToBcd16(2, reinterpret_cast<const BYTE*>(&value), area + 2 * i);
      else std::memcpy(area + 2 * i, &value, 2);
    }
  }
  KernelLockPlaceholder();
}

// Bits that would pass the largest address of the destination's field are
// not written: the words after it belong to another station or link.
void WriteBits(INT window, INT index, DataTransferRecord& o) {
  PlcAddressRef destination = o.destination;
  const int64_t words = WordsToAddressEnd(o.destination.dwAddress);
  // The first bit may lie beyond the first word: 20 means word 1, bit 4. The address is held to
  // the last word of the field, and the loop does not run if the start is already past it.
  INT word = o.destination.bQualifier / kTransferBitsPerWord;
  destination.dwAddress += DWORD(std::min<int64_t>(word, words - 1));
  INT bit = o.destination.bQualifier % kTransferBitsPerWord;
  for (INT i = 0; i < o.bBitCount && word < words; ++i) {
    // Source and destination bits advance separately, as their positions within a word can differ.
    // From first bit 10, i = 6 reads bit 16, which is bit 0 of buffer word 1.
    const INT from = o.source.bQualifier + i;
    const INT value = (o.pwBuffer[from / kTransferBitsPerWord] >> (from % kTransferBitsPerWord)) & 1;
    destination.bQualifier = BYTE(bit);
    PointRequest(o.write, window, index, destination, false, true, bit);
    WriteBit(o.write, value);
    if (i > kTransferBitsBeforeDistribute) Link().PlcReplyDistribute(0);
    if (++bit == kTransferBitsPerWord) {
      bit = 0;
      // The address moves on only while the next word is still in the field, so it cannot carry
      // into the station or link bits.
      if (++word < words) ++destination.dwAddress;
    }
  }
  // Each bit was its own write, so the object is free here and does not wait for a write-back as
  // WriteWords does.
  o.bBusy = 0;
}

void DataArrived(INT window, INT index, DataTransferRecord& o) {
  const INT limit = Link().PlcMaxWriteWords(o.destination.bDeviceType);
  if (DestinationCount(o) > limit) {
    RaiseSystemMessage(kMessageWriteTooLong, limit);
    o.bBusy = 0;   // so the next period tries, and tells, again
    return;
  }
  if (!o.pwBuffer) return;
  if (!WordMode(o)) {
    WriteBits(window, index, o);
  } else if (DestinationCount(o) > 0) {
    WriteWords(window, index, o, DestinationCount(o));
  } else {
    // Nothing is written, so no write-back will come to clear the flag.
    o.bBusy = 0;
  }
}

void OpenDataTransfer(INT window, INT index, ObjectRecord* object, const BYTE*, INT pool) {
  DataTransferRecord& o = DataOf(object);
  const INT words = SourceWords(o);
  // The cast loses nothing: word mode gives at most 255 words and bit mode at most (255 + 255 +
  // 15) / 16 = 32.
  o.bBufferWords = BYTE(words);
  if (words > 0) o.pwBuffer = reinterpret_cast<WORD*>(PoolAllocAligned(pool, words * 2, 4));
  const bool word = WordMode(o);
  PointRequest(o.read, window, index, o.source, word, false, std::max(words, 1));
  // For bits, the request keeps the number of words to read while the node takes the first bit's
  // place in its word, so first bit 20 gives 4.
  if (!word) o.read.stNode.nCount = o.source.bQualifier & (kTransferBitsPerWord - 1);
  // Decoded once at opening; DataTimer also takes the link and station for its slot from this
  // result.
  DecodeRead(o.read, o.source);
  PointRequest(o.write, window, index, o.destination, word, true, std::max(DestinationCount(o), 1));
}

BOOL DataFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  DataTransferRecord& o = DataOf(object);
  SetArrivalFields(fields, o.source.bQualifier, nullptr, nullptr, 0);
  fields->pbBuffer = reinterpret_cast<BYTE*>(o.pwBuffer);
  fields->nBufferBytes = o.pwBuffer ? o.bBufferWords * 2 : 0;
  fields->pbMode = &o.bMode;
  return TRUE;
}

}  // namespace

INT RecipeTransferHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  RecipeTransferRecord& o = RecipeOf(object);
  if (IsTouchDownEvent(event)) return RecipeTouchDown(window, index, o, event, data);
  if (DrawEvent(window, index, o, kOverlayWord, event, data, kPartLabel)) return 1;
  switch (event) {
    case OE_TOUCH_UP:
    case OE_TOUCH_UP_NO_BEEP:
      Press(window, index, o, kOverlayWord, 0, data);
      return 1;
    case OE_DRAW_PLC_WORD_WRITEBACK:
      RecipeWriteBack(window, index, o);
      return 1;
    case kEventLinkReset:
      // Only the object that owns the transfer may release the panel-wide mark. Without this
      // release, later recipe touches would be rejected as busy.
      if (o.bRunning) {
        o.bRunning = 0;
        WindowWritePendingDown(window);
        ClearRecipeTransferBusy();
      }
      return 1;
    default:
      return 1;
  }
}

INT DataTransferHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM) {
  if (!object) return 1;
  DataTransferRecord& o = DataOf(object);
  switch (event) {
    case OE_WINDOW_LOAD:
    case OE_PAGE_CHANGE:
      // Posts a timer event at once, so the first read does not wait for a period to pass.
      PostObjectEvent(window, index, OE_TIMER, 0);
      break;
    case OE_TIMER:
      DataTimer(window, index, o);
      break;
    case OE_DRAW_PLC_WORD:
      DataArrived(window, index, o);
      break;
    case OE_DRAW_PLC_WORD_WRITEBACK:
      // The word write is done, so the next timer event may read again.
      o.bBusy = 0;
      break;
    default:
      break;
  }
  return 1;
}

// The record sizes must stay with their types, because the handlers cast the plain ObjectRecord
// pointer to these larger records.
void InstallTransferObjects() {
  ObjectHandlerTable[kTypeRecipeTransfer] = RecipeTransferHandler;
  ObjectHandlerTable[kTypeDataTransfer] = DataTransferHandler;
  ObjectOpenInitTable[kTypeRecipeTransfer] = OpenRecipeTransfer;
  ObjectOpenInitTable[kTypeDataTransfer] = OpenDataTransfer;
  ObjectArrivalFieldsTable[kTypeRecipeTransfer] = RecipeFields;
  ObjectArrivalFieldsTable[kTypeDataTransfer] = DataFields;
  ObjectRecordSizeTable[kTypeRecipeTransfer] = INT(sizeof(RecipeTransferRecord));
  ObjectRecordSizeTable[kTypeDataTransfer] = INT(sizeof(DataTransferRecord));
}
