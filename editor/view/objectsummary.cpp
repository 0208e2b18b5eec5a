/*
 * Turns a project's settings and the objects of its windows into the lines of a paged text
 * summary. Page 1 holds the project settings, and the pages after it go through the windows in
 * number order. PartLines writes the block for one object and is the base of the paging: the line
 * counts, the page counts and the page contents come from the blocks it returns. CountPages must
 * run before FindPage, because it fills the table of pages per window that FindPage walks.
 * WindowPageLines then rebuilds the text for the window and index that FindPage gave.
 */
#include "editor/view/objectsummary.h"

#include <cstdarg>
#include <cstring>
#include <initializer_list>

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/codepage.h"

using namespace hmi;

namespace {

// The attribute has the compiler check the arguments against the format. They travel as C varargs,
// so callers join a CString with + instead of passing it here.
__attribute__((format(printf, 1, 2))) CString Format(const char* format, ...) {
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    return text;
}

// The text of a setting's code; "" for a code the list does not name.
template <size_t N>
const char* Pick(const char* const (&texts)[N], unsigned code) {
    // N comes from the array, so a longer table widens the accepted range by itself. A negative
    // code turned unsigned becomes huge and also gives "".
    return code < N ? texts[code] : "";
}

bool In(BYTE type, std::initializer_list<BYTE> types) {
    for (BYTE t : types)
        if (t == type) return true;
    return false;
}

// Both ends belong to the range.
bool InRange(BYTE type, BYTE first, BYTE last) { return type >= first && type <= last; }

// The table is indexed by the distance from kText, so its order is that of the type codes. The two
// empty entries hold the places of codes without a title and keep the later titles in step.
// PartLines takes an empty title as the sign that the type has no block to describe.
const char* Title(BYTE type) {
    static const char* const kTitles[] = {
        "Text: ",           "Bitmap: ",          "Bit Lamp: ",         "Word Lamp: ",          "Set Bit: ",
        "Set Word: ",       "Toggle Switch: ",   "MultiState Switch: ", "Numeric Input Extend: ", "Numeric Data: ",
        "ASCII Input Extend: ", "ASCII Data: ",  "Function Key: ",     "Moving Shape: ",       "Animation: ",
        "Indirect Window: ", "Bar Graph: ",      "Alarm Display: ",    "Alarm Scan: ",         "System Message: ",
        "Trend Display Plot: ", "Shape: ",       "Direct Window: ",    "",                     "",
        "Meter Display: ",  "PLC Control: ",     "Alarm Bar: ",        "Recipe Transfer: ",    "Event Display: ",
        "Event Log: ",      "Data Transfer: ",   "XY Plot: ",
    };
    return type >= kText ? Pick(kTitles, unsigned(type - kText)) : "";
}

// Indexed by the stored style, so the order must stay and new texts go at the end. TypeLines tests
// entry 6, the periodical toggle, by its number to add the interval.
const char* const kSetBitStyles[] = {
    "Style: ON",
    "Style: OFF",
    "Style: Toggle",
    "Style: Momentary",
    "Style: Set ON at Window Open",
    "Style: Set OFF at Window Open",
    "Style: Periodical Toggle",
    "Style: Set ON at Window Close",
    "Style: Set OFF at Window Close",
    "Style: Set ON at Window Maximized",
    "Style: Set OFF at Window Maximized",
    "Style: Set ON at Window Minimized",
    "Style: Set OFF at Window Minimized",
    "Style: Set ON at backlight off",
    "Style: Set OFF at backlight off",
    "Style: Set ON at Enter Success",
    "Style: Set OFF at Enter Success",
};

// Indexed by m_style of a set word object; moving an entry would relabel existing projects.
const char* const kSetWordStyles[] = {
    "Set Style: Set Constant",
    "Set Style: Add Value (JOG+)",
    "Set Style: Sub Value (JOG-)",
    "Set Style: JOG++",
    "Set Style: JOG--",
    "Set Style: Set at Window Open",
    "Set Style: Periodical JOG++",
    "Set Style: Periodical JOG--",
    "Set Style: Set at Window Close",
    "Set Style: Periodical Bounce",
    "Set Style: Set Up",
    "Set Style: Set Down",
    "Set Style: Set at Window Maximized",
    "Set Style: Set at Window Minimized",
    "Set Style: Set at Backlight OFF",
    "Set Style: Set at Enter Success",
    "Set Style: Set at Enter Fail",
};

// Indexed by m_keyFunction. Entry 1 ends in an open bracket that TypeLines closes after the key's
// name. Entries 0, 5, 7 and 8 name a window, and TypeLines appends its number to those.
const char* const kFunctionStyles[] = {
    "Function Style : Change Window",   "Function Style : ASCII (",         "Function Style : Window Bar",
    "Function Style : Minimize Window", "Function Style : Return Previous", "Function Style : Popup Window",
    "Function Style : Close Window",    "Function Style : JOG FS-Window",   "Function Style :  Change Common Window",
    "Function Style : Hard Copy",       "Function Style : Message Board",
};

// Indexed by m_style of a PLC control object. TypeLines tests entry 7, the macro program, by
// number to add the macro's ID.
const char* const kControlTypes[] = {
    "Type of Control: Change Window",
    "Type of Control: Back Light Control",
    "Type of Control: Screen Hardcopy",
    "Type of Control: Report Printout",
    "Type of Control: Back Light Control (White Write)",
    "Type of Control: Write Data to PLC (Current Base Window)",
    "Type of Control: General PLC Control",
    "Type of Control: Execute Macro Program",
};

// The event log's flags: bit 0 trigger on, bit 1 print on trigger, bit 2
// print on return to normal, bit 3 word address, bits 4-5 the condition.
constexpr int kLogTrigger = 0x01, kLogPrintTrigger = 0x02, kLogPrintReturn = 0x04, kLogWord = 0x08;
// The condition field is two bits wide and can hold 3, which has no entry here, so the index must
// be checked before use.
const char* const kLogConditions[] = {"<", ">", "=="};

// The type's own lines.
void TypeLines(CPartObject& p, std::vector<CString>& out, const CString& window) {
    // The same members carry different meanings from type to type: m_paramA is an interval, a line
    // count, a macro ID or a set of flags. Read a member only under its own case. Types without a
    // case add no lines and keep just the common ones from PartLines.
    switch (p.m_type) {
        case kBitLamp: {
            static const char* const kModes[] = {"Function: Normal", "Function: Blinking on State 0",
                                                 "Function: Blinking on State 1"};
            CString line = Pick(kModes, p.m_style);
            // The break time belongs to the blinking modes. Style 1 with m_valueA 5 gives
            // "Function: Blinking on State 0, Break Time: 5".
            if (p.m_style != 0) line += Format(", Break Time: %d", int(p.m_valueA));
            out.push_back(line);
            break;
        }
        case kSetBit: {
            CString line = Pick(kSetBitStyles, p.m_style);
            // The interval is stored in tenths, and %f prints six decimals: 15 becomes ",
            // Interval: 1.500000".
            if (p.m_style == 6) line += Format(", Interval: %f", p.m_paramA * 0.1);
            out.push_back(line);
            break;
        }
        case kSetWord:
            out.push_back(Pick(kSetWordStyles, p.m_style));
            break;
        case kToggleSwitch: {
            static const char* const kStyles[] = {"Switch Style: ON", "Switch Style: OFF", "Switch Style: Toggle",
                                                  "Switch Style: Momentary"};
            out.push_back(Pick(kStyles, p.m_style));
            break;
        }
        case kMultiStateSwitch:
            out.push_back(p.m_style == 0 ? "Switch Style: JOG+" : "Switch Style: JOG-");
            break;
        case kNumericInput:
        case kNumericDisplay: {
            CString format;
            // A format code without a case leaves the text empty, but the line is still added, so
            // a numeric object has three lines of its own whatever its format.
            switch (p.m_format) {
                case 0:
                    format = CString("Display Format: Decimal, ") + (p.m_formatB ? "Do Conversion" : "Raw Data Display");
                    break;
                case 1: format = "Display Format: Hex."; break;
                case 2: format = "Display Format: Binary"; break;
                case 3: format = "Display Format: Mask"; break;
                case 4: format = "Display Format: Single Float "; break;
                case 5: format = "Display Format: Double Float "; break;
                default: break;
            }
            out.push_back(format);
            CString digits = Format("No. above Dec.: %d", p.m_digits);
            // Decimal and the two float formats have places after the point; hex, binary and mask
            // show just the first count.
            if (p.m_format == 0 || p.m_format == 4 || p.m_format == 5)
                digits += Format(", No. below Dec.: %d", p.m_decimals);
            out.push_back(digits);
            // The LONG casts print the limits as signed numbers, so a negative limit keeps its
            // sign.
            out.push_back(Format("Input Low: %d, Input High: %d", LONG(p.m_limitLow), LONG(p.m_limitHigh)));
            break;
        }
        case kAsciiInput:
            out.push_back(p.m_style == 0 ? "Adjust: Right" : "Adjust: Left");
            break;
        case kFunctionKey: {
            CString line = Pick(kFunctionStyles, p.m_keyFunction);
            if (p.m_keyFunction == 1) {
                // These four codes are control characters with no visible form, so they get a
                // name. Other codes print as the character itself: 65 gives "Function Style :
                // ASCII ([A])".
                switch (p.m_keyCode) {
                    case 13: line += "[ENT])"; break;
                    case 28: line += "[BS])"; break;
                    case 29: line += "[CLR])"; break;
                    case 31: line += "[ESC])"; break;
                    default: line += Format("[%c])", p.m_keyCode); break;
                }
            }
            // Change window, popup window, JOG FS-window and change common window are the
            // functions with a target window to show.
            if (In(p.m_keyFunction, {0, 5, 7, 8})) line += ",  Window No.: " + window;
            out.push_back(line);
            break;
        }
        case kMovingShape: {
            static const char* const kStyles[] = {"Style: X Axis Only",       "Style: Y Axis Only",
                                                  "Style: X & Y Axis",        "Style: X Axis w/ Scaling",
                                                  "Style: Y Axis w/ Scaling", "Style: Y Axis w/ Reverse Scaling",
                                                  "Style: Y Axis w/ Reverse Scaling"};
            out.push_back(CString(Pick(kStyles, p.m_style)) +
                          Format(", Input Low: %d, Input High: %d", LONG(p.m_limitLow), LONG(p.m_limitHigh)));
            break;
        }
        case kBarGraph: {
            static const char* const kDirections[] = {"Direction: Up", "Direction: Down", "Direction: Right",
                                                      "Direction: Left"};
            // Here 1 stands for No; 0 and other values print Yes.
            out.push_back(CString(Pick(kDirections, p.m_format)) +
                          (p.m_formatB == 1 ? ", Variable Alarm: No" : ", Variable Alarm: Yes"));
            out.push_back(Format("Low Alarm Limit: %d, High Alarm Limt: %d, ", LONG(p.m_limitLow), LONG(p.m_limitHigh)) +
                          Format("Zero: %d, Span: %d", LONG(p.m_scaleLow), LONG(p.m_scaleHigh)));
            break;
        }
        case kAlarmDisplay:
        case kAlarmBar:
            out.push_back(Format("Display Line: %d, Char. Length: %d", p.m_paramA, p.m_paramB));
            break;
        case kAlarmScan:
            out.push_back(CString(p.m_paramA ? "Alarm: ON" : "Alarm: OFF") + Format(", Category: %d", p.m_paramB));
            break;
        case kTrendDisplay:
        case kXYPlot: {
            CString line = "Page Type: Single Page";
            // Bit 0 of m_keyFunction marks a multiple page display. The window number, the hold
            // style from bit 4 and the start side have a meaning just there, so a single page
            // prints none of them. PartLines tests the same bit to show a second address; keep the
            // two tests alike.
            if (p.m_keyFunction & 0x01) {
                line = "Page Type: Multiple Page" + Format(", Win. No.:%d", p.m_option);
                line += (p.m_keyFunction & 0x10) ? ", Hold Style: Hold Trend Display & Clear"
                                                 : ", Hold Style: Hold Trend Display";
                if (p.m_style == 0) line += ", Start on Left";
                if (p.m_style == 1) line += ", Start on Right";
            }
            out.push_back(line);
            out.push_back(Format("Sampling Time: %d, Plot Point: %d", p.m_paramA, p.m_paramB));
            break;
        }
        case kDirectWindow:
            out.push_back("Window No.: " + window);
            break;
        case kMeterDisplay: {
            static const char* const kStyles[] = {"Style 1: Up Half",   "Style 1: Full Up", "Style 1: Full Bottom",
                                                  "Style 1: 3/4 Full",  "Style 2: Up Half", "Style 2: Full Up",
                                                  "Style 2: Full Bottom", "Style 2: 3/4 Full"};
            out.push_back(CString(Pick(kStyles, p.m_formatB)) +
                          Format(", Zero: %d, Span: %d", LONG(p.m_scaleLow), LONG(p.m_scaleHigh)));
            break;
        }
        case kPlcControl: {
            CString line = Pick(kControlTypes, p.m_style);
            if (p.m_style == 7) line += Format(", Macro ID: %d", p.m_paramA);
            out.push_back(line);
            break;
        }
        case kRecipeTransfer:
            out.push_back(p.m_style == 0 ? "Direction: Download" : "Direction: Save");
            break;
        case kEventDisplay:
            out.push_back(Format("Display Line: %d, Char. Len.: %d, Text Space: %d, Ack. Style: ", p.m_paramA,
                                 p.m_paramB, p.m_option) +
                          ((p.m_keyFunction & 0x01) ? "Double Click" : "Click"));
            break;
        case kEventLog: {
            // One integer packs the settings named by the kLog constants, so each part is masked
            // out on its own.
            const int flags = p.m_paramA;
            CString line;
            if (flags & kLogWord) {
                line = "Address Type: Word, Condition:";
                // Bits 4 and 5 moved down give 0 to 3. Flags 0x18 mean a word address with
                // condition 1, so with m_valueA 50 the line reads "Address Type: Word, Condition:
                // > 50". Condition 3 has no sign, and the value then follows directly.
                const int condition = (flags >> 4) & 3;
                if (condition < 3) line += CString(" ") + kLogConditions[condition];
                line += Format(" %d", LONG(p.m_valueA));
            } else {
                line = CString("Address Type: Bit") + ((flags & kLogTrigger) ? ", Event Trigger: ON" : ", Event Trigger: OFF");
            }
            // The two print flags apply to bit and word addresses alike, so they are tested after
            // the branches join.
            if (flags & kLogPrintTrigger) line += ", On Trigger";
            if (flags & kLogPrintReturn) line += ", Return to Normal";
            out.push_back(line);
            // For an event log m_style holds the value to write, not a style. The SHORT cast makes
            // it signed: 0xFFFF prints as -1.
            out.push_back(Format("Category: %d, Write Value: %d", p.m_paramB, int(SHORT(p.m_style))));
            break;
        }
        case kDataTransfer:
            // The interval is in tenths here too: 20 prints as 2.000000.
            out.push_back(CString(p.m_style ? "Address Mode: Word" : "Address Mode: Bit") +
                          Format(", Interval: %f, No. of Bits: %d", p.m_paramA * 0.1, p.m_paramB));
            break;
        default:
            break;
    }
}

}  // namespace

// ---- Project page -----------------------------------------------------------

std::vector<CString> CObjectSummary::ProjectLines() const {
    const CKDDoc& d = m_doc;
    std::vector<CString> out;
    auto blank = [&out] { out.push_back(CString()); };
    // Returns a CString, not a literal, so that the results can be joined with + below; two plain
    // literals cannot be added. A nonzero value takes the first text.
    auto pick = [](int value, const char* on, const char* off) { return CString(value ? on : off); };

    // Drawn as code-page text: the path as the code page reads it, '?' for a
    // letter it cannot hold.
    out.push_back("Project Name:" + CString(hmi::FromUtf8(d.GetPathName().view()).c_str()));
    blank();
    CString plc;
    // Without a loaded type library the name stays empty and the line shows its label alone.
    if (const CPLCTypeLIB* lib = g_context.m_plcTypeLib) plc = lib->GetPLCName(WORD(d.m_plcTypeIndex));
    out.push_back("PLC Type:" + plc);
    // The first model whose code matches supplies the name. With no match, or a model code of 10
    // or more, the model line is left out, so the page's length is not fixed.
    for (int i = 0; i < CEditorContext::kModelCount; ++i)
        if (d.m_modelCode < 10 && g_context.m_modelCodes[size_t(i)] == int(d.m_modelCode)) {
            out.push_back("HMI Model:" + g_context.m_modelNames[size_t(i)]);
            break;
        }
    blank();
    // Value 2 is the slave, which gets no PLC port line; single and master stations do.
    if (d.m_multipleHmi != 2) {
        static const char* const kPorts[] = {"RS-232", "RS-485 Defaul", "RS-485 4W", "RS-485 2W", "Ethernet"};
        CString line = CString("PLC I/F Port: ") + Pick(kPorts, d.m_plcPort);
        // Port 4 is Ethernet, where baud rate, data bits, parity and stop bits have no meaning.
        if (d.m_plcPort != 4) {
            static const char* const kBauds[] = {", 9600", ", 19200", ", 38400", ", 57600"};
            // The table covers codes 0 to 3, and a higher code reads as 115200. The test must come
            // before the indexing.
            line += d.m_plcBaud < 4 ? kBauds[d.m_plcBaud] : ", 115200";
            line += d.m_plcDataBits ? ", 8" : ", 7";
            line += d.m_plcParity == 0 ? ", None" : d.m_plcParity == 1 ? ", Even" : ", Odd";
            line += d.m_plcStopBits ? ", 2" : ", 1";
        }
        out.push_back(line);
    }
    out.push_back(Format("HMI Station No.: %d, PLC Station No.: %d", d.m_hmiStation, d.m_plcStation));
    CString multiple = d.m_multipleHmi == 0   ? "Multiple HMI: Disable"
                       : d.m_multipleHmi == 1 ? "Multiple HMI: Master"
                                              : "Multiple HMI: Slave";
    if (d.m_multipleHmi != 0) {
        // The entries follow the stored code, not rising speed: code 2 gives 38400 and code 3
        // gives 19200. Codes above 3 read as 115200.
        static const char* const kSpeeds[] = {", Link Speed: 4800", ", Link Speed: 9600", ", Link Speed: 38400",
                                              ", Link Speed: 19200"};
        multiple += d.m_hmiLinkSpeed < 4 ? kSpeeds[d.m_hmiLinkSpeed] : ", Link Speed: 115200";
        multiple += pick(d.m_hmiLinkInterface, ", Connect I/F: Ethernet", ", Connect I/F: Serial");
    }
    out.push_back(multiple);
    // The address lines need a multiple HMI setup linked by interface 1. The server's address is
    // added for a slave, since it is the station that connects to one.
    if (d.m_multipleHmi != 0 && d.m_hmiLinkInterface == 1) {
        CString local = "Local IP Address: " + d.m_localIp;
        if (d.m_multipleHmi == 2) local += ", Server IP Address: " + d.m_serverIp;
        out.push_back(local);
        out.push_back("Subnetwork Mask: " + d.m_subnetMask + ", Default Route IP Address: " + d.m_defaultRoute);
    }
    blank();
    // The timeout is stored in tenths of a second: 30 prints as 3.0s.
    out.push_back(Format("PLC Timeout Constant: %3.1fs, Block Pack : %d", d.m_plcTimeout * 0.1, d.m_plcBlockPack));
    blank();
    out.push_back(pick(d.m_taskButton, "Task Button: Enable", "Task Button: Disable") +
                  pick(d.m_taskButtonPosition, ", Position: Right", ", Position: Left") +
                  pick(d.m_taskButtonText, ", Text: Center", ", Text: Left Adjust"));
    blank();
    // The stored speed is one above the number of tenths shown: 1 prints as 0.0 and 6 as 0.5.
    out.push_back(Format("Alarm Bar: Pixels per Scroll: %d, Scroll Speed :%3.1f", d.m_alarmBarPixels,
                         (int(d.m_alarmBarSpeed) - 1) * 0.1));
    // Going through DWORD to double prints the value unsigned, with no decimals and padded on the
    // left to ten columns. A double holds any 32-bit value exactly.
    out.push_back(Format("No. of Windows: %d, Password: %10.0f", d.m_maxWindows, double(DWORD(d.m_password))));
    out.push_back("Startup Window No.: " + WindowNumber(d.m_startupWindow) +
                  Format(", Back Light Saver: %d", d.m_backlightSaver) +
                  pick(d.m_buzzer, ", Buzzer, Enable", ", Buzzer, Disable"));
    blank();
    out.push_back(pick(d.m_commonWindowPopup, "Common Window: Above Any Others", "Common Window: Normal") +
                  pick(d.m_commonWindowLayer, ", Above Base Screen", ", Below Base Screen"));
    blank();
    out.push_back(Format("Extra. No. of Events: %d", d.m_extraEvents) +
                  pick(d.m_rtcSource, ", RTC Source: Internal RTC", ", RTC Source: Local Word"));
    blank();
    // Zero means that no window is set, so it is printed as it is and does not pass through the
    // numbering conversion.
    out.push_back("Message Board Window No: " +
                  (d.m_messageBoardWindow ? WindowNumber(d.m_messageBoardWindow) : CString("0")));
    blank();
    out.push_back(pick(d.m_touchIndicator, "Indicator: Touch Enable", "Indicator: Touch Disable") +
                  pick(d.m_cpuIndicator, ", CPU Enable", ", CPU Disable") +
                  pick(d.m_alarmIndicator, ", Alarm Enable", ", Alarm Disable"));
    blank();
    // The blank line belongs to this block, so that a project without security control shows no
    // double gap.
    if (d.m_securityControl) {
        out.push_back(Format("Security Control: %d, %d, %d", int(d.m_securityPasswords[0]),
                             int(d.m_securityPasswords[1]), int(d.m_securityPasswords[2])));
        blank();
    }
    // The same setting steers WindowNumber, so the window numbers in the summary follow the start
    // shown here.
    out.push_back(pick(d.m_windowNumbering == 1, "Beginning Window No.: 1", "Beginning Window No.: 10") +
                  pick(d.m_compilerLevel, ", Compiler Level: Level 1", ", Compiler Level: Level 0"));
    out.push_back(pick(d.m_partLayout, "Part Layout: Nature", "Part Layout: Control") +
                  pick(d.m_addressMode, ", Address Mode: Extended", ", Address Mode: Standard"));
    blank();
    out.push_back(pick(d.m_tftPcd, "TFT PCD Value: Low", "TFT PCD Value: High") +
                  pick(d.m_portrait, ", Display Mode: Protrait", ", Display Mode: Landscape"));
    blank();
    out.push_back(pick(d.m_eventLogDatabase, "Eventlog Database: Yes", "Eventlog Database: No"));
    out.push_back(Format("Database Start Address: %d", int(d.m_databaseStart)) +
                  pick(d.m_databaseSysParam, ", System Parameter: Yes", ", System Parameter: None"));
    return out;
}

// ---- Part lines -------------------------------------------------------------

CString CObjectSummary::WindowNumber(int window) const {
    // Internal window numbers must pass through here before they are shown, because the project
    // chooses how its windows are numbered.
    return CEditorContext::WindowNoToStringFor(m_doc.m_windowNumbering, window);
}

// The cast is unchecked: the object must already be known as a CPartObject, and which must be a
// valid address index. PartLines ensures the first with its dynamic_cast and passes 0 or 1. A
// tagged address shows its tag alone; otherwise the device name precedes the address text.
CString CObjectSummary::AddressText(const CBaseObject& object, int which) const {
    const auto& p = static_cast<const CPartObject&>(object);
    const size_t i = size_t(which);
    if (p.m_addrUseTag[i]) return p.m_addrTag[i];
    CString device;
    if (const CPLCTypeLIB* lib = g_context.m_plcTypeLib) {
        // An address can lie on the auxiliary PLC, whose device names come from another type. Both
        // library calls must use this one type, since a device index counts within its type.
        const WORD type = WORD(p.m_addrAux[i] ? m_doc.m_auxTypeIndex : m_doc.m_plcTypeIndex);
        device = lib->GetDeviceName(type, lib->FindDeviceIndex(type, p.m_addrDevice[i]));
    }
    return device + p.m_addrText[i];
}

// Slots below kLibrarySlots index the project's own name tables, so that test guards the array
// access. Slots 80 and 81 are the two system libraries and give the same name for bitmaps and
// shapes.
CString CObjectSummary::LibraryName(BYTE slot, bool bitmap) const {
    if (slot < CKDDoc::kLibrarySlots) return bitmap ? m_doc.m_bitmapLibNames[slot] : m_doc.m_shapeLibNames[slot];
    if (slot == 80) return "SYS_Button";
    if (slot == 81) return "SYS_Shape";
    return "Undefined";
}

// The block runs header, position, address, libraries, the type's own lines and a closing blank,
// with parts left out where a type lacks them. A change in the number of lines shifts the page
// breaks, as the paging counts these results. Right and bottom edges are inclusive, hence the
// added 1: edges 10 and 19 give a width of 10.
std::vector<CString> CObjectSummary::PartLines(CBaseObject& object) const {
    std::vector<CString> out;
    const BYTE type = object.m_type;
    // These objects take no room at all, unlike the ones rejected next, which still take up one
    // blank line.
    if (type <= kFirstPartType) return out;
    auto* part = dynamic_cast<CPartObject*>(&object);
    // The cast is tested first because the rest of the method works on the part. Title returns ""
    // and not null for an unknown type, so looking at its first character is enough.
    if (!part || type == kScreenAttributes || type == kWindowAttribute || !*Title(type)) {
        out.push_back(CString());
        return out;
    }
    CPartObject& p = *part;

    // Header: title, tag and id, states, text or label.
    char tag[3] = {};
    p.GetTypeTag(tag);
    // The zeroed buffer and the limit of two characters keep the tag bounded. A bit lamp with tag
    // "XX" and ID 3 starts "Bit Lamp: XX_3".
    CString header = CString(Title(type)) + CString(tag, int(strnlen(tag, 2))) + Format("_%d", int(p.m_objectId));
    const bool states = InRange(type, 13, 18) || InRange(type, 23, 25) || In(type, {30, 39});
    if (states) header += Format(", No. of States: %d", p.GetStateCount());
    // Texts, alarm scans and event logs show their content whether or not m_hasText is set, so
    // they are handled before the label rule. A bitmap or shape without text gets no label at all,
    // while a part with states says "Undefined".
    if (In(type, {kText, kAlarmScan, kEventLog})) {
        header += ", Text Content: " + p.GetStateText(0, 0);
    } else if (states || In(type, {kBitmap, kShape})) {
        if (p.m_hasText)
            header += ", Label: " + p.GetStateText(0, 0);
        else if (!In(type, {kBitmap, kShape}))
            header += ", Label: Undefined";
    }
    out.push_back(header);

    // Position in panel pixels, whatever the view's zoom.
    if (!In(type, {kAlarmScan, kPlcControl, kEventLog, kDataTransfer}))
        out.push_back(Format("X: %d  Y: %d  Width: %d  Height:  %d", p.m_rect.left, p.m_rect.top,
                             p.m_rect.right - p.m_rect.left + 1, p.m_rect.bottom - p.m_rect.top + 1));

    if (!In(type, {kText, kBitmap, kShape, kAlarmBar})) {
        CString address = "Address: " + AddressText(p, 0);
        const bool multiPage = In(type, {kTrendDisplay, kXYPlot}) && (p.m_keyFunction & 0x01);
        // A second address is shown for multiple page trends and XY plots and for data transfers
        // whatever GetAddressCount says; other types need a count of 2.
        if (multiPage || type == kDataTransfer || p.GetAddressCount() == 2) address += ", " + AddressText(p, 1);
        out.push_back(address);
    }

    // Libraries.
    const bool bitmapLib = InRange(type, 12, 18) || InRange(type, 23, 25) || In(type, {27, 30, 39});
    // The two sets mostly overlap. Type 12 has just a bitmap library, and types 19, 21 and 32 have
    // just a shape library, which is why the separating comma needs both flags.
    const bool shapeLib = InRange(type, 13, 19) || InRange(type, 23, 25) || In(type, {21, 27, 30, 32, 39});
    if (bitmapLib || shapeLib) {
        CString libraries;
        if (bitmapLib) libraries = "Bitmap Lib.: " + LibraryName(p.m_bitmapLib, true);
        if (bitmapLib && shapeLib) libraries += ", ";
        if (shapeLib) libraries += "Shape Lib.: " + LibraryName(p.m_shapeLib, false);
        out.push_back(libraries);
    }

    // TypeLines is a free function without access to the document, so it is handed the window
    // number already converted.
    TypeLines(p, out, WindowNumber(int(p.m_windowNo)));
    out.push_back(CString());
    return out;
}

// ---- Pages ------------------------------------------------------------------

bool CObjectSummary::IsPrinted(int window) const {
    // The range tests must stand before the array access; && stops at the first one that fails.
    // Windows without objects get no page.
    return window >= 0 && window < kWindows && window != kSystemMessageWindow &&
           !m_doc.m_windowObjects[size_t(window)].IsEmpty();
}

// Builds the full text of each object just to count it, so the count cannot drift from what
// WindowPageLines puts out. The cost grows with the number of objects.
int CObjectSummary::WindowLineCount(int window) const {
    if (!IsPrinted(window)) return 0;
    int lines = 0;
    const CObList& objects = m_doc.m_windowObjects[size_t(window)];
    for (POSITION pos = objects.GetHeadPosition(); pos;)
        lines += int(PartLines(*static_cast<CBaseObject*>(objects.GetNext(pos))).size());
    return lines;
}

int CObjectSummary::WindowPageCount(int window) const {
    if (!IsPrinted(window)) return 0;
    const int lines = WindowLineCount(window);
    // Rounds up: exactly kLinesPerPage lines fit one page, and one more line makes two. A window
    // whose objects yield no lines still gets a page of its own.
    return lines == 0 ? 1 : (lines + kLinesPerPage - 1) / kLinesPerPage;
}

// Starts at 1 for the project page. Besides the total it records the pages of each window, so it
// must run again after objects change or FindPage will work from old counts.
int CObjectSummary::CountPages() {
    int pages = 1;
    for (int w = 0; w < kWindows; ++w) {
        m_pages[size_t(w)] = WindowPageCount(w);
        pages += m_pages[size_t(w)];
    }
    return pages;
}

// Page 2 is the first window page, so page - 2 is the number of window pages to skip. If the first
// two printed windows have 2 and 1 pages, page 4 starts with rest 2, drops to 0 after the first
// and lands on index 0 of the second. On false, window and index are left untouched.
bool CObjectSummary::FindPage(int page, int& window, int& index) const {
    int rest = page - 2;
    if (rest < 0) return false;
    for (int w = 0; w < kWindows; ++w) {
        const int pages = m_pages[size_t(w)];
        // A window with no pages can never pass this test, because rest is not negative here.
        if (rest < pages) {
            window = w;
            index = rest;
            return true;
        }
        rest -= pages;
    }
    return false;
}

CString CObjectSummary::WindowHeading(int window) const {
    // Windows below 10 have fixed names from the table; from 10 on the name comes from the
    // project.
    if (window >= 10) return "Window " + WindowNumber(window) + ": " + m_doc.GetWindowName(window);
    static const char* const kNames[] = {"Alarm Scan", "Data Log",       "Task Bar Button", "Noname", "Fast Screen Selection",
                                         "System Message", "Common Screen", "Noname",       "Noname", "Noname"};
    return CString("Window Name: ") + Pick(kNames, unsigned(window));
}

// An object is never split: its whole block goes on the page where its first line falls, so a page
// can run past kLinesPerPage. A block of 5 that starts on the last line of page 0 stays there, and
// the next object starts 4 lines into the count of page 1.
std::vector<CString> CObjectSummary::WindowPageLines(int window, int index) const {
    std::vector<CString> out;
    if (!IsPrinted(window)) return out;
    const int first = index * kLinesPerPage, last = first + kLinesPerPage - 1;
    int counter = 0;
    const CObList& objects = m_doc.m_windowObjects[size_t(window)];
    // Once counter passes last, the remaining objects start on later pages and need not be built.
    for (POSITION pos = objects.GetHeadPosition(); pos && counter <= last;) {
        std::vector<CString> lines = PartLines(*static_cast<CBaseObject*>(objects.GetNext(pos)));
        if (!lines.empty() && counter >= first) out.insert(out.end(), lines.begin(), lines.end());
        // Objects of earlier pages must be counted too, since counter is the line position within
        // the whole window.
        counter += int(lines.size());
    }
    return out;
}
