// The describe routines of the monitors: per internal type the type name, the
// subtype (mode, format, kind), the address texts, the current data and the
// result lines of an address search. The converted fields are found by the
// image byte they came from; current values come from the records of the
// types built here, else from the value the data arrival keeps.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/textrender.h"
#include "emulator/objects/displayrecords.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/plcobjectrecords.h"

// Answers a monitor's questions about one object, each answer a text or an address match.
// DescribeObject finds the record and calls the routine its type has in this table, so
// InitObjectDescribeTable has to run first. Describe then branches on the code: to Name, Subtype,
// AddressText or Data, which return text, or to Search, which fills the caller's result strings.
// Asking is not free of side effects: decoding an address stores its station in the record, and a
// search marks the sampling object with its display.
DescribeRoutine ObjectDescribeTable[kObjectTypeCount];
// While this is 0, the subtype of types 29 and 31 is an empty text and their resource text is not
// read.
BYTE g_bDescribeAlarmTexts = 0;

namespace {

// For word addresses the low seven bits of the qualifier are the word count: 0x82 means two words.
// Bit addresses use the qualifier as it is.
constexpr BYTE kCountMask = 0x7F;

// Results are cut at 255 characters. The arguments go through a C variable argument list, so a
// std::string has to be passed as c_str().
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The offset names an image byte, but the value may be a whole word or double word if the item
// there is that wide. A byte no item loads reads as 0.
INT Byte(const ObjectRecord* r, INT at) { return INT(ObjectImageValue(r, at)); }
INT Words(const PlcAddressRef* a) { return a ? a->bQualifier & kCountMask : 0; }

// One address an object shows: where it lies, bit or word, the search suffix
// and which result text a match goes to.
struct Slot {
  PlcAddressRef* pAddress = nullptr;
  bool bWord = false;
  bool bAsBitInWordSearch = false;   // PLC control's bit triggers
  const char* pszSuffix = "";
  INT nResult = 0;
};

struct Slots {
  Slot a[2];
  INT n = 0;
  // A null address is dropped without using up a place, so callers need not test whether the
  // record has the field. The result number is the place taken: if the first address is missing,
  // the second one reports as result 0. The braces read n before the increment behind the comma.
  void Add(PlcAddressRef* address, bool word, const char* suffix, bool asBit = false) {
    if (address && n < 2) a[n] = {address, word, asBit, suffix, n}, ++n;
  }
};

INT DataTransferMode(const ObjectRecord* r) { return Byte(r, 12); }
// Only the low nibble is the mode, as in Finish of the converters; mode 1 is the one with a second
// address.
INT SamplerMode(const ObjectRecord* r) { return Byte(r, 16) & 0x0F; }
// A display does not hold its sampling object but its index in kWindowOne. The result may be null,
// and the object at that index need not be a sampling object, so check both before casting.
ObjectRecord* SamplerOf(ObjectRecord* display) { return GetWindowObject(kWindowOne, Byte(display, 8)); }

// The addresses a search looks at, in result order.
Slots SearchSlots(ObjectRecord* r, INT type) {
  // Each slot is marked as word or bit, and Search compares that mark with the kind of search
  // before anything else. Type 13 gives its value address at 8 as words and its second address at
  // 14 as a bit, so one search can match at most one of the two.
  Slots s;
  auto at = [r](INT offset) { return ObjectAddressAt(r, offset); };
  switch (type) {
    case 6: s.Add(at(8), false, "BitLamp"); break;
    case 7: s.Add(at(8), true, "WordLamp"); break;
    case 8: s.Add(at(8), false, "Setbit"); break;
    case 9: s.Add(at(8), true, "SetWord"); break;
    case 10: s.Add(at(8), false, "ToggleSwitch(R)"); s.Add(at(14), false, "ToggleSwitch(W)"); break;
    case 11: s.Add(at(8), true, "MultiStatue(R)"); s.Add(at(14), true, "MultiStatue(W)"); break;
    case 13: s.Add(at(8), true, "NumericInput"); s.Add(at(14), false, "NumericInput"); break;
    case 45: s.Add(at(12), true, "NumericInputExtend"); s.Add(at(18), false, "NumericInput"); break;
    case 14: s.Add(at(8), true, "NemericData"); break;
    case 15: s.Add(at(8), true, "AsciiInput"); s.Add(at(14), false, "AsciiInput"); break;
    case 46: s.Add(at(12), true, "AsciiInput"); s.Add(at(18), false, "AsciiInputExtend"); break;
    case 16: s.Add(at(8), true, "AsciiData"); break;
    case 17: s.Add(at(8), true, "Move"); break;
    case 18: s.Add(at(8), true, "Animation"); break;
    case 19: s.Add(at(8), true, "IndirectWindow"); break;
    case 20: s.Add(at(8), false, "DirectWindow"); break;
    case 21: case 26: case 28:
      // Type 26 reaches this line too, but its list holds no address, so ObjectAddressAt returns
      // null and Add drops it.
      if (r->bVariant != kVariantAlarmBar) s.Add(at(8), true, "AlarmDisplay(R)");
      if (r->bVariant == kVariantEvent) s.Add(at(16), true, "AlarmDisplay(W)");
      break;
    case 22: case 47:
      s.Add(at(0), true, "TrendDisplay");
      if (SamplerMode(r) == 1) s.Add(at(6), false, "TrendDisplay");
      break;
    case 23: case 48: {
      ObjectRecord* sampler = SamplerOf(r);
      // The display itself owns only the address at 10, which counts only in sampler mode 1. The
      // sampled address is reported by the sampling object, type 22 or 47.
      if (sampler && SamplerMode(sampler) == 1) s.Add(at(10), true, type == 23 ? "TrendDisplay" : "XyPlotDisplay");
      break;
    }
    case 24: s.Add(at(8), true, "BarGraph"); break;
    case 25: s.Add(at(8), true, "Meter"); break;
    case 27: s.Add(at(8), true, "Recipe"); break;
    case 29: case 31: s.Add(at(0), false, r->bVariant == kVariantEvent ? "EventLog" : "AlarmScan"); break;
    case 30: {
      const INT kind = Byte(r, 6);
      // The second address is not loaded from the image, so it cannot be looked up by offset; it
      // is taken as the one right behind the first. Type 30 always has an address at 0, which
      // makes the sum valid.
      PlcAddressRef* second = reinterpret_cast<PlcAddressRef*>(reinterpret_cast<BYTE*>(at(0)) + sizeof(PlcAddressRef));
      // These kinds are listed under the word search but matched by bit number, which is what the
      // last argument asks for.
      if (kind == 1 || kind == 2 || kind == 4) s.Add(second, true, "PLCCOntrol", true);
      else if (kind == 0 || kind == 3 || kind == 5) s.Add(at(0), true, "PLCControl");
      break;
    }
    case 32: {
      // One mode decides for both ends of the transfer: mode 1 moves words, other modes move bits.
      const bool word = DataTransferMode(r) == 1;
      s.Add(at(0), word, "DataTransfer(S)");
      s.Add(at(6), word, "DataTransfer(D)");
      break;
    }
    default: break;
  }
  return s;
}

struct Decoded {
  INT nAddress = 0;
  WORD wStation = 0;
};

// Splits the stored address into address and station; the station goes
// back into the record as the poll registration keeps it.
Decoded Decode(PlcAddressRef* a) {
  Decoded d;
  d.wStation = a->wStation;
  Link().DecodePlcAddress(a->bDeviceType, INT(a->dwAddress), &d.nAddress, &d.wStation);
  a->wStation = d.wStation;
  return d;
}

// Gives the number that follows the address in the text: the word count for a plain word slot, the
// full qualifier as bit number otherwise.
INT BitOrCount(const Slot& s) { return s.bWord && !s.bAsBitInWordSearch ? Words(s.pAddress) : s.pAddress->bQualifier; }

// A match overwrites the result string of its slot and a miss leaves it alone, so the caller has
// to clear the strings to tell a new match from an old one.
void Search(INT window, INT index, ObjectRecord* r, INT type, SearchRecord* search) {
  if (!search || !search->pAddressType) return;
  const INT device = search->pAddressType[0];
  const bool wordSearch = search->pAddressType[1] == 1;
  if (type == 23 || type == 48) {
    // The search also tells the sampling object which display shows it.
    ObjectRecord* sampler = SamplerOf(r);
    // The cast to SamplerRecord needs this type check, because the index could name some other
    // object. The link is set whether or not the search goes on to match.
    if (sampler && (sampler->wType == 22 || sampler->wType == 47)) {
      reinterpret_cast<SamplerRecord*>(sampler)->nDisplayWindow = window;
      reinterpret_cast<SamplerRecord*>(sampler)->nDisplayIndex = index;
    }
  }
  const Slots slots = SearchSlots(r, type);
  for (INT i = 0; i < slots.n; ++i) {
    const Slot& s = slots.a[i];
    // The cheap tests come first; the station can be compared only after Decode, which works it
    // out and may change the record.
    if (s.bWord != wordSearch || s.pAddress->bDeviceType != device) continue;
    const Decoded d = Decode(s.pAddress);
    if (d.wStation != search->wStation) continue;
    bool match = false;
    // Taken wide: an object file can hold addresses up to 0x7FFFFFFF, whose
    // bit numbers no INT holds; a word range running past it ends there.
    if (!s.bWord || s.bAsBitInWordSearch) {
      // Sixteen bits to a word: address 10 with bit 3 is bit number 163, so nLow and nHigh are bit
      // numbers on this branch and word addresses on the other.
      const int64_t bit = int64_t{d.nAddress} * 16 + (s.pAddress->bQualifier & 15);
      match = bit >= search->nLow && bit <= search->nHigh;
    } else {
      // The last word is included: address 100 with two words covers 100 to 101 and overlaps a
      // search from 101 to 120. At address 0x7FFFFFFF the end is held at INT_MAX instead of
      // turning negative.
      const int64_t last = int64_t{d.nAddress} + Words(s.pAddress) - 1;
      match = RangesOverlap(d.nAddress, INT(std::min<int64_t>(last, INT_MAX)), search->nLow, search->nHigh);
    }
    if (!match) continue;
    // Slot 0 writes to pFirst and slot 1 to pSecond. Either may be null when the caller does not
    // want that result.
    std::string* out = s.nResult == 0 ? search->pFirst : search->pSecond;
    if (!out) continue;
    // With window number 10 and index 3 the line starts "W(0010) Ob(003) Ad(" and ends with the
    // slot's suffix, for example "-BitLamp".
    const std::string address = Link().FormatPlcAddress(0, device, d.nAddress, BitOrCount(s), d.wStation);
    *out = Format("W(%04d) Ob(%03d) Ad(%s)-", DisplayWindowNumber(window), index, address.c_str()) + s.pszSuffix;
  }
}

// A null address gives an empty text, so AddressText can ask for fields a record may lack. The
// flag must fit the address: a word address shows its masked count, a bit address its whole
// qualifier.
std::string LongAddress(PlcAddressRef* a, bool word) {
  if (!a) return "";
  const Decoded d = Decode(a);
  return Link().FormatPlcAddress(3, a->bDeviceType, d.nAddress, word ? Words(a) : a->bQualifier, d.wStation);
}

std::string AddressText(ObjectRecord* r, INT type) {
  auto at = [r](INT offset) { return ObjectAddressAt(r, offset); };
  switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 12: case 33:
      return "";
    case 10: return LongAddress(at(8), false) + " " + LongAddress(at(14), false);
    case 11: return LongAddress(at(8), true) + " " + LongAddress(at(14), true);
    case 13: case 15: return LongAddress(at(8), true) + " " + LongAddress(at(14), false);
    case 45: case 46: return LongAddress(at(12), true) + " " + LongAddress(at(18), false);
    case 21: case 26: case 28:
      if (r->bVariant == kVariantAlarmBar) return "";
      if (r->bVariant == kVariantEvent) return LongAddress(at(8), true) + " " + LongAddress(at(16), true);
      return LongAddress(at(8), true);
    case 22: case 47: {
      std::string text = LongAddress(at(0), true);
      if (SamplerMode(r) == 1) text += " # " + LongAddress(at(6), false);
      return text;
    }
    case 23: case 48: {
      ObjectRecord* sampler = SamplerOf(r);
      if (!sampler) return "";
      // Three addresses can appear here: the sampled words from the sampling object and, in mode
      // 1, the display's own address at 10 followed by the sampler's bit address at 6.
      std::string text = LongAddress(ObjectAddressAt(sampler, 0), true);
      if (SamplerMode(sampler) == 1)
        text += " " + LongAddress(at(10), true) + " " + LongAddress(ObjectAddressAt(sampler, 6), false);
      return text;
    }
    // Types 29 and 31 carry no rectangle, so their address starts at byte 0; types 6, 8 and 20
    // have the eight rectangle bytes first.
    case 29: case 31: case 6: case 8: case 20: return LongAddress(at(type >= 29 ? 0 : 8), false);
    case 30: {
      const INT kind = Byte(r, 6);
      PlcAddressRef* second = reinterpret_cast<PlcAddressRef*>(reinterpret_cast<BYTE*>(at(0)) + sizeof(PlcAddressRef));
      if (kind == 1 || kind == 2 || kind == 4) return LongAddress(second, false);
      if (kind == 0 || kind == 3 || kind == 5) return LongAddress(at(0), true);
      return "";
    }
    case 32:
      // Bit transfers give no address text, although SearchSlots does offer their addresses to a
      // bit search.
      if (DataTransferMode(r) != 1) return "";
      return LongAddress(at(0), true) + " " + LongAddress(at(6), true);
    default:
      // Types with one word address behind the rectangle end here. If the list has no address at
      // 8, the text is empty.
      return LongAddress(at(8), true);
  }
}

// An index outside the list gives "" rather than an error, so unknown modes show as blank. The
// list itself ends with the call, but the returned pointer is to a string literal and stays valid.
const char* Pick(std::initializer_list<const char*> names, INT i) {
  return i >= 0 && size_t(i) < names.size() ? names.begin()[i] : "";
}

std::string WordsText(INT words) { return Format(", %d word(s)", words); }

// Byte 8 picks the action; byte 9 and the word at 10 are its operands, and their meaning depends
// on the action. Action 1 with code 0x41 gives "Ascii Code: A (41H)".
std::string FunctionKeySubtype(const ObjectRecord* r) {
  const INT code = Byte(r, 9);
  const INT target = Byte(r, 10);
  switch (Byte(r, 8)) {
    case 0: return Format("Change Base Window:%d", target);
    case 1: return Format("Ascii Code: %c (%XH)", code, code);
    case 2: return "Window Bar";
    case 3: return "Min Window";
    case 4: return "Return to Previous";
    case 5: return Format("Popup Window:%d", target);
    case 6: return "Close Window";
    case 7: return Format("Change FastSelect Window:%d", target);
    case 8: return Format("Change Common Window:%d", target);
    case 9: return "Hard copy";
    // Action 10 branches once more on byte 9, and the word at 10 then serves as an index, a pixel
    // width or a color.
    case 10:
      switch (code) {
        case 0: return Pick({"MessageWindow:Pen", "MessageWindow:Brush", "MessageWindow:Clipping"}, target);
        case 1: return Format("MessageWindow:Pen style(%d pixel)", target);
        case 2: return Format("MessageWindow:Pen color(0x%x)", target);
        default: return "";
      }
    default: return "";
  }
}

std::string FormatSubtype(INT formatByte, INT words) {
  // The format is the low nibble alone: 0x11 with two words gives "Hex, 2 word(s)". A nibble above
  // 5 leaves the name blank but keeps the word count.
  return std::string(Pick({"Decimal", "Hex", "Binary", "Mask", "Single float", "Double float"}, formatByte & 0x0F)) +
         WordsText(words);
}

std::string Subtype(ObjectRecord* r, INT type) {
  auto at = [r](INT offset) { return ObjectAddressAt(r, offset); };
  switch (type) {
    case 1: return Pick({"Line", "Rectangle", "Ellipse", "Arc", "Arc", "Polygon"}, Byte(r, 8));
    case 6: return Pick({"Normal", "Blinking on state 0", "Blinking on state 1"}, Byte(r, 14));
    case 8:
      return Pick({"ON", "OFF", "Toggle", "Momentary", "Set ON at window open", "Set OFF at window open",
                   "Periodical toggle", "Set ON at window close", "Set OFF at window close",
                   "Set ON at window maximized", "Set OFF at window maximized", "Set ON at window minimized",
                   "Set OFF at window minimized"},
                  Byte(r, 14));
    case 9:
      return Pick({"Set constant", "Add value(JOG+)", "Sub value(JOG-)", "JOG++", "JOG--", "Set at window open",
                   "Periodical JOG++", "Periodical JOG--", "Set at window close", "Periodical bounce", "Setp up",
                   "Setp down", "Set at window maximized", "Set at window minimized"},
                  Byte(r, 14));
    case 10: return Pick({"ON", "OFF", "Toggle", "Momentary"}, Byte(r, 20));
    case 12: return FunctionKeySubtype(r);
    case 13: return FormatSubtype(Byte(r, 20), Words(at(8)));
    case 45: return FormatSubtype(Byte(r, 24), Words(at(12)));
    case 14: return FormatSubtype(Byte(r, 14), Words(at(8)));
    // Bit 0 of the word at 24 picks the side. Type 46 has the same word at 28, since its fields
    // after the rectangle are shifted by four bytes.
    case 15: return std::string((Byte(r, 24) & 1) ? "Adjust left" : "Adjust right") + WordsText(Words(at(8)));
    case 46: return std::string((Byte(r, 28) & 1) ? "Adjust left" : "Adjust right") + WordsText(Words(at(12)));
    case 16: case 18: case 24: return Format("%d word(s)", Words(at(8)));
    case 17:
      return Pick({"X axis only, 2 word(s)", "Y axis only, 2 word(s)", "X & Y axis, 3 word(s)",
                   "X axis w/scaling, 2 word(s)", "Y axis w/scaling, 2 word(s)",
                   "X axis w/reverse scaling, 2 word(s)", "Y axis w/reverse scaling, 2 word(s)"},
                  Byte(r, 14));
    case 22: case 47:
      return std::string(SamplerMode(r) == 1 ? "Multiple Pages" : "Single Page") + WordsText(Words(at(0)));
    case 23: case 48: {
      ObjectRecord* sampler = SamplerOf(r);
      // The display shows the subtype of its sampling object by calling this function again with
      // that object's type; a missing sampler gives an empty text.
      return sampler ? Subtype(sampler, sampler->wType) : "";
    }
    case 27: return std::string(Byte(r, 14) == 0 ? "Dowmload" : "Save") + WordsText(Byte(r, 16));
    case 29: case 31: {
      if (!g_bDescribeAlarmTexts) return "";
      BYTE text[kTextBufferSize];
      // The text number lies at 12 in the event variant and at 8 otherwise, matching the two item
      // lists. The returned length bounds the string, so no terminator is needed.
      const INT length = ReadResourceText(Byte(r, r->bVariant == kVariantEvent ? 12 : 8), text);
      return std::string(reinterpret_cast<const char*>(text), size_t(length));
    }
    case 30: {
      const INT kind = Byte(r, 6);
      std::string text = Pick({"Change window", "Back light control", "Screen hardcopy", "Report printout",
                               "Back light control(write back)", "Write data to PLC(Base Window)"},
                              kind);
      // The count is added just for the kinds that AddressText shows with a word address.
      if (kind == 0 || kind == 3 || kind == 5) text += WordsText(Words(at(0)));
      return text;
    }
    case 32:
      if (DataTransferMode(r) == 1) return "Word" + WordsText(Byte(r, 1));
      return Format("Bit, %d bit(s)", Byte(r, 13));
    default: return "";
  }
}

// The value the data arrival keeps for an object's first address, `count` words.
bool CachedWords(ObjectRecord* r, INT type, INT count, WORD* out) {
  PlcArrivalFields f;
  const auto routine = type >= 0 && type < kObjectTypeCount ? ObjectArrivalFieldsTable[type] : nullptr;
  if (!routine || !routine(r, 0, &f) || !f.pbCache) return false;
  for (INT i = 0; i < count; ++i) {
    out[i] = 0;
    // Words are low byte first: 34 12 reads as 0x1234. A word is taken only when both its bytes
    // lie in the cache, so three cached bytes yield one word and a zero.
    if ((i + 1) * 2 <= f.nCacheBytes) out[i] = WORD(f.pbCache[2 * i] | f.pbCache[2 * i + 1] << 8);
  }
  return true;
}

// The first switch serves types with a fixed answer or a value field in their own record struct;
// the rest fall through to the second, which reads the arrival cache or the sampling object.
std::string Data(ObjectRecord* r, INT type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 29: case 31:
      return "No Information";
    case 6: return Format("Read:Bit:Data(%x)", INT(reinterpret_cast<BitLampRecord*>(r)->sBitValue));
    case 7: return Format("Read:Word:Data(%XH)", INT(reinterpret_cast<WordLampRecord*>(r)->sPlcValue));
    case 8: return Format("Write:Bit:Data(%x)", INT(reinterpret_cast<SetBitRecord*>(r)->wCurrent));
    case 9: return Format("Write:Word:Data(%XH)", INT(reinterpret_cast<SetWordRecord*>(r)->sCurrent));
    case 10: {
      const auto* t = reinterpret_cast<ToggleSwitchRecord*>(r);
      return Format("Read:Bit:Data(%X) ,Write:Bit:Data(%X)", INT(t->sReadBit), INT(t->sWriteBack));
    }
    case 11: {
      const auto* m = reinterpret_cast<MultiStatusRecord*>(r);
      return Format("Read:Word:Data(%XH) ,Write:Word:Data(%XH)", INT(m->sReadValue), INT(m->sWriteBack));
    }
    default:
      break;
  }
  WORD w[3] = {};
  switch (type) {
    case 13: case 14: case 45: {
      const INT words = Words(ObjectAddressAt(r, type == 45 ? 12 : 8));
      if (!CachedWords(r, type, 2, w)) return "";
      // The first word is the low half: 0x5678 followed by 0x1234 shows as 12345678H. Two words
      // are fetched in either case, and the count in the address decides how many are shown.
      if (words >= 2) return Format("Read:DoubleWord:Data(%XH)", unsigned(w[0] | w[1] << 16));
      return Format("Read:OneWord:Data(%XH)", INT(w[0]));
    }
    case 17:
      if (!CachedWords(r, type, 3, w)) return "";
      // The casts to SHORT keep the sign, so a cached 0xFFFF shows as -1 here, while the other
      // texts print hex.
      return Format("Read:ThreeWord:Data0(%dD)Data1(%dD)Data2(%dD)", INT(SHORT(w[0])), INT(SHORT(w[1])),
                    INT(SHORT(w[2])));
    case 21: case 25:
      if (!CachedWords(r, type, 1, w)) return "";
      return Format("Read:Word:Data(%XH)", INT(w[0]));
    case 24:
      if (!CachedWords(r, type, 3, w)) return "";
      // Only a count of exactly 1 gives the short form; other counts show three words, with zeros
      // for those the cache does not hold.
      if (Words(ObjectAddressAt(r, 8)) == 1) return Format("Read:OneWord:Data(%XH)", INT(w[0]));
      return Format("Read:ThreeWord:Data0(%XH)Data1(%XH)Data2(%XH)", INT(w[0]), INT(w[1]), INT(w[2]));
    case 23: case 48: {
      ObjectRecord* sampler = SamplerOf(r);
      if (!sampler || (sampler->wType != 22 && sampler->wType != 47)) return "";
      const auto* s = reinterpret_cast<const SamplerRecord*>(sampler);
      // Type 47 is always shown as two words; type 22 brings its own channel count.
      const INT words = sampler->wType == 47 ? 2 : s->bChannelCount;
      std::string text = Format("Read:%d Words:Data(", words);
      // Before values have been stored pLastValues may be null; the text then has the count and an
      // empty list. The cast to WORD keeps a value of -1 at FFFFH instead of eight digits.
      for (INT i = 0; i < words && s->pLastValues; ++i) text += Format("%2XH ", INT(WORD(s->pLastValues[i])));
      return text + ")";
    }
    case 15: case 16: case 46: {
      const INT bytes = Words(ObjectAddressAt(r, type == 46 ? 12 : 8)) * 2;
      PlcArrivalFields f;
      // The case labels already fix the type to 15, 16 or 46, so the index needs no range check,
      // unlike in CachedWords.
      const auto routine = ObjectArrivalFieldsTable[type];
      if (!routine || !routine(r, 0, &f) || !f.pbCache) return "";
      std::string text = Format("Read:%d Bytes:Data(", bytes);
      // The loop stops at the shorter of object and cache, while the heading keeps the full size:
      // three words announce 6 bytes even if four are cached. Type 16 pads with zeros, the input
      // types with spaces.
      for (INT i = 0; i < bytes && i < f.nCacheBytes; ++i) text += Format(type == 16 ? "%02X " : "%2X ", f.pbCache[i]);
      return text + ")";
    }
    default:
      return "";
  }
}

const char* Name(const ObjectRecord* r, INT type) {
  // These types are named by variant and return before the table, so their table entries are not
  // used.
  switch (type) {
    case 21: case 26: case 28:
      return r->bVariant == kVariantEvent ? "EventDisplay" : r->bVariant == kVariantAlarmBar ? "AlarmBar"
                                                                                              : "AlarmDisplay";
    case 29: case 31: return r->bVariant == kVariantEvent ? "EventLog" : "AlarmScan";
    default: break;
  }
  static const char* const kNames[kObjectTypeCount] = {
      "",           "Draw",          "Shape",          "Text",           "Bitmap",          "Scale",
      "BitLamp",    "WordLamp",      "SetBit",         "SetWord",        "ToggleSwitch",    "MultiStatus",
      "FunctionKey", "NumericInput", "NumericData",    "AsciiInput",     "AsciiData",       "MovingShape",
      "Animation",  "IndirectWindow", "DirectWindow",  "AlarmDisplay",   "TrendDisplay",    "TrendDisplay",
      "BarGraph",   "Meter",         "AlarmBar",       "RecipeTransfer", "EventDisplay",    "AlarmScan",
      "PLCControl", "EventLog",      "DataTransfer",   "",               "",                "",
      "",           "",              "",               "",               "",                "",
      "",           "",              "",               "NumericInputExtend", "AsciiInput",  "TrendDisplay",
      "XyPlotDisplay"};
  return type >= 0 && type < kObjectTypeCount ? kNames[type] : "";
}

// What `output` points to depends on the code: a SearchRecord for kDescribeSearch, a std::string
// for the others. A wrong pairing is not detected. The answer is in the output; the return value
// is 0 in all cases.
INT Describe(INT window, INT index, ObjectRecord* r, INT code, void* output) {
  if (!r || !output) return 0;
  const INT type = r->wType;
  if (code == kDescribeSearch) {
    Search(window, index, r, type, static_cast<SearchRecord*>(output));
    return 0;
  }
  std::string& text = *static_cast<std::string*>(output);
  switch (code) {
    case kDescribeName: text = Name(r, type); break;
    case kDescribeSubtype: text = Subtype(r, type); break;
    case kDescribeAddress: text = AddressText(r, type); break;
    case kDescribeData: text = Data(r, type); break;
    // An unknown code leaves the caller's string as it was.
    default: break;
  }
  return 0;
}

INT DescribeNothing(INT, INT, ObjectRecord*, INT, void*) { return 0; }
INT DescribeAlwaysTrue(INT, INT, ObjectRecord*, INT, void*) { return 1; }

}  // namespace

// Types 34 to 41 get a routine that leaves the output untouched, so a caller should start with an
// empty string. Types 0 and 42 to 44 are told apart by the return value 1.
void InitObjectDescribeTable() {
  for (INT type = 0; type < kObjectTypeCount; ++type) {
    if (type == 0 || (type >= 42 && type <= 44)) ObjectDescribeTable[type] = DescribeAlwaysTrue;
    else if (type >= 34 && type <= 41) ObjectDescribeTable[type] = DescribeNothing;
    else ObjectDescribeTable[type] = Describe;
  }
}

INT DescribeObject(INT window, INT index, INT code, void* output) {
  ObjectRecord* r = GetWindowObject(window, index);
  if (!r) return 0;
  const INT type = GetObjectRecordType(r);
  // Until the table has been filled its entries are null, and the call returns 0 without touching
  // the output.
  if (type < 0 || type >= kObjectTypeCount || !ObjectDescribeTable[type]) return 0;
  return ObjectDescribeTable[type](window, index, r, code, output);
}

// Hooks RecordObjectEvent into the kernel services. It does not fill ObjectDescribeTable; that
// takes its own call to InitObjectDescribeTable.
void InstallMonitorSupport() {
  g_stKernelServices.pfnRecordObjectEvent = RecordObjectEvent;
}
