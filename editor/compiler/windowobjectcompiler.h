// The object pass of one window: one compiled record per object, in the
// order the project's part layout asks for, each a two-letter tag and a body
// of the fixed size the object file's record table gives. Fields that point
// elsewhere (texts, vertex lists, channel lists, library bitmaps and shapes)
// are built on the way through the item stream and the library numbers; PLC
// addresses go through the address converter. The data sampling window
// (window 1) is compiled here too: the data transfer items and one sampling
// record per trend display and XY plot of the project.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "editor/compiler/recordbuffer.h"
#include "platform/base/clist.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CAddressConverter;
class CBaseObject;
class CCompileLog;
class CItemStream;
class CLibraryNumbers;
class CPartObject;

class CWindowObjectCompiler {
public:
    // Takes a surplus object out of the window's list and deletes it.
    using RemoveObject = std::function<void(POSITION, CBaseObject*)>;

    // What the part records check against the project: its windows (a
    // direct window's destination) and its macros (CMacroObject; a PLC
    // control item that runs one).
    struct Project {
        std::function<bool(WORD)> windowExists;
        const CObList* macros = nullptr;
    };

    struct Records {
        std::vector<BYTE> bytes;
        WORD count = 0;  // records in `bytes`: the window header's object count
    };

    // How a compiled address's detail byte is filled: `kBit` leaves it to the
    // conversion (the bit position of a bit address, else 0); `kPreset` sets
    // it to flag x 128 + word count before the conversion; `kForced` writes
    // flag x 128 + word count whatever the conversion stored.
    enum class Detail { kBit, kPreset, kForced };

    CWindowObjectCompiler(CItemStream& items, const CLibraryNumbers& libraries, CAddressConverter& addresses,
                          CCompileLog& log, Project project);

    // `partLayout` 0 (control) writes drawings and static items first, then
    // the other parts, then moving shapes and animations; any other value
    // writes every object where it stands. Only the first window attribute
    // object of the window is kept: later ones are removed.
    Records CompileWindowObjects(CObList& objects, CSize window, WORD partLayout, const RemoveObject& remove);

    // Window 1: the data transfer items of `windows[1]`, then the sampling
    // record of every trend display and XY plot of `windows[0..count)`, window
    // by window. Also fixes the sampling index each display record carries
    // (its sampling record's position in window 1), so it may be called
    // before or after the windows holding the displays are compiled.
    Records CompileSamplingWindow(CObList* windows, int count, CSize window);
    // Gives every trend display and XY plot its sampling index; done by
    // CompileSamplingWindow, and needed before any display record is written.
    void PlanSampling(const CObList* windows, int count);

private:
    void CompileObject(CBaseObject& object, Records& out);
    bool RoomFor(const CBaseObject& object, const Records& out);
    CRect ClampedRect(const CBaseObject& object) const;
    hmi::compiler::CompiledAddress Address(CPartObject& part, int index, Detail detail);
    hmi::compiler::CompiledAddress Address(CPartObject& part, int index, BYTE presetDetail);
    // Shape reference, bitmap reference, state-text item: the end of every
    // lamp, switch and key record.
    void PictureTail(CPartObject& part, hmi::compiler::RecordBuffer& r);
    // Text position minus the clamped rectangle's corner, 16 bits each.
    void TextOffset(CPartObject& part, const CRect& rect, hmi::compiler::RecordBuffer& r);
    WORD SamplingIndexOf(const CPartObject& part);

    // Drawings and static items.
    void CompileDrawing(CBaseObject& object, hmi::compiler::RecordBuffer& r);
    void CompileScale(CBaseObject& object, hmi::compiler::RecordBuffer& r);
    void CompileTextItem(CBaseObject& object, hmi::compiler::RecordBuffer& r);
    void CompileBitmap(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileShape(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileScreenAttributes(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileWindowAttribute(CPartObject& part, hmi::compiler::RecordBuffer& r);
    // Lamps, switches and keys.
    void CompileBitRecord(CPartObject& part, BYTE value, hmi::compiler::RecordBuffer& r);
    void CompileBitLamp(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileWordLamp(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileSetBit(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileSetWord(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileToggleSwitch(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileMultiStateSwitch(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileFunctionKey(CPartObject& part, hmi::compiler::RecordBuffer& r);
    // Numeric, ASCII and graphic displays.
    void CompileNumericInput(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileNumericDisplay(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileAsciiInput(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileAsciiDisplay(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileMovingShape(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileAnimation(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileBarGraph(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileMeter(CPartObject& part, hmi::compiler::RecordBuffer& r);
    // Windows, alarms, events and controls.
    void CompileIndirectWindow(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileDirectWindow(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileAlarmDisplay(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileAlarmScan(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileAlarmBar(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileEventDisplay(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileEventLog(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompilePLCControl(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileRecipeTransfer(CPartObject& part, hmi::compiler::RecordBuffer& r);
    // Trends and the sampling window.
    void CompileTrendDisplay(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileXYPlot(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileDataTransfer(CPartObject& part, hmi::compiler::RecordBuffer& r);
    void CompileSamplingRecord(CPartObject& part, hmi::compiler::RecordBuffer& r);

    CItemStream& m_items;
    const CLibraryNumbers& m_libraries;
    CAddressConverter& m_addresses;
    CCompileLog& m_log;
    Project m_project;
    CSize m_window;
    bool m_windowFull = false;
    // The next sampling index, and the index planned for each display.
    WORD m_samplingIndex = 0;
    std::unordered_map<const CBaseObject*, WORD> m_sampling;
};
