// The records of window parts, alarm and event parts, PLC control items and
// recipe transfers. A direct window checks its destination window and a PLC
// control item the macro it runs; a word-type PLC control item gets its word
// count set by the compile.
#include "editor/compiler/addressconverter.h"
#include "editor/compiler/compilelog.h"
#include "editor/compiler/itemstream.h"
#include "editor/compiler/librarynumbers.h"
#include "editor/compiler/macroobject.h"
#include "editor/compiler/windowobjectcompiler.h"
#include "editor/model/editorcontext.h"
#include "editor/model/partobject.h"

using hmi::compiler::RecordBuffer;

namespace {

constexpr int kWindowUndefined = -35;
constexpr int kMacroUndefined = -38;
// PLC control types that read words, with the words they read.
constexpr WORD kChangeWindow = 0;
constexpr WORD kReportPrintout = 3;
constexpr WORD kWriteData = 5;
constexpr WORD kGeneralControl = 6;
// Not one of the word types: its address is compiled as a bit, and m_paramA holds the id of the
// macro to run.
constexpr BYTE kExecuteMacro = 7;
// Event log flag: the address is a word address.
constexpr BYTE kEventWordAddress = 0x08;

}  // namespace

// The closing word is 0 where a direct window's record has its window number.
void CWindowObjectCompiler::CompileIndirectWindow(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.Address(Address(part, 0, Detail::kPreset));
    r.U16(0);
}

void CWindowObjectCompiler::CompileDirectWindow(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.Address(Address(part, 0, Detail::kBit));
    r.U16(part.m_windowNo);
    // The check is skipped when the project supplies no windowExists. The record is already
    // complete, so an undefined window adds a log message but does not stop the compile.
    if (m_project.windowExists && !m_project.windowExists(part.m_windowNo)) {
        char tag[3];
        part.GetTypeTag(tag);
        m_log.AddMessage(kWindowUndefined, "Window " + g_context.WindowNoToString(m_log.GetCurrentWindow()) +
                                               " : Part<" + CString(tag) + "_" +
                                               CEditorContext::IntToString(int(part.m_objectId)) + ">");
    }
}

void CWindowObjectCompiler::CompileAlarmDisplay(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.Address(Address(part, 0, Detail::kPreset));
    r.U8(BYTE(part.m_paramA));
    r.U8(BYTE(part.m_paramB));
}

// This record has no rectangle and starts at the address, unlike the alarm display and alarm bar
// records.
void CWindowObjectCompiler::CompileAlarmScan(CPartObject& part, RecordBuffer& r) {
    r.Address(Address(part, 0, Detail::kBit));
    r.U8(BYTE(part.m_paramA));
    r.U8(BYTE(part.m_paramB));
    r.U16(m_items.AddStateTextItem(part));
}

void CWindowObjectCompiler::CompileAlarmBar(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.U8(BYTE(part.m_paramA));
    r.U8(BYTE(part.m_paramB));
}

void CWindowObjectCompiler::CompileEventDisplay(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.Address(Address(part, 0, Detail::kPreset));
    r.U8(BYTE(part.m_paramA));
    r.U8(BYTE(part.m_paramB));
    r.Address(Address(part, 1, Detail::kPreset));
    r.U8(part.m_option);
    r.U8(BYTE(part.GetTextColor(0)));
    r.U8(BYTE(part.GetTextColor(1)));
    r.U8(BYTE(part.m_style));
    r.U8(part.m_keyFunction);
    r.U8(BYTE(part.GetTextColor(2)));
    r.U16(0);
}

void CWindowObjectCompiler::CompileEventLog(CPartObject& part, RecordBuffer& r) {
    const BYTE flags = BYTE(part.m_paramA);
    // The flag byte picks how the address is compiled: 0x0A has bit 0x08 set and gives a word
    // address, 0x02 gives a bit address.
    r.Address(Address(part, 0, (flags & kEventWordAddress) ? Detail::kPreset : Detail::kBit));
    r.U8(flags);
    r.U8(BYTE(part.m_paramB));
    r.U16(WORD(part.m_valueA));
    r.U16(part.m_style);
    r.U16(m_items.AddStateTextItem(part));
}

// Writes the address, the control type and m_paramA for every type, then checks the macro for the
// one type that runs one. It changes the part itself: a word type overwrites m_addrWords[0].
void CWindowObjectCompiler::CompilePLCControl(CPartObject& part, RecordBuffer& r) {
    const WORD control = part.m_style;
    const bool words =
        control == kChangeWindow || control == kReportPrintout || control == kWriteData || control == kGeneralControl;
    // The control decides how many words it reads; the project keeps the count.
    if (words) part.m_addrWords[0] = control == kChangeWindow ? 2 : 1;
    // The new word count has to be in the part before this call, which is given the part to build
    // the address from.
    r.Address(Address(part, 0, words ? Detail::kPreset : Detail::kBit));
    r.U8(BYTE(control));
    r.U8(BYTE(part.m_paramA));
    // For other types the record is finished and m_paramA is not a macro id to look up.
    if (BYTE(control) != kExecuteMacro) return;
    bool found = false;
    if (m_project.macros) {
        // Entries that are not macros give a null cast and are passed over. A macro with the right
        // id counts only if it is marked as downloaded, so one that is not downloaded is reported
        // as undefined.
        for (POSITION pos = m_project.macros->GetHeadPosition(); pos && !found;) {
            const auto* macro = dynamic_cast<const CMacroObject*>(m_project.macros->GetNext(pos));
            found = macro && macro->m_id == part.m_paramA && macro->m_downloaded;
        }
    }
    // Also reached when the project has no macro list at all, since found then stays false.
    if (!found) m_log.AddMessage(kMacroUndefined, CEditorContext::IntToString(part.m_paramA));
}

void CWindowObjectCompiler::CompileRecipeTransfer(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    // m_paramA is used twice: its low byte goes to Address here, and the whole word is written
    // further on.
    r.Address(Address(part, 0, BYTE(part.m_paramA)));
    r.U8(BYTE(part.m_style));
    r.U8(0);
    r.U16(part.m_paramA);
    // The shape reference is asked for with the pen colour and the bitmap reference with the fill
    // colour.
    r.U16(m_libraries.GetShapeRef(part.m_shapeLib, part.m_shapeNo, BYTE(part.m_penColor)));
    r.U16(m_libraries.GetBitmapRef(part.m_bitmapLib, part.m_bitmapNo, BYTE(part.m_fillColor)));
    r.U16(m_items.AddStateTextItem(part));
}
