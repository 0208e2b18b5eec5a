// The decompiler's reading of compiled object records back into screen
// objects: a drawing for "DW" and "SC", a part for every other tag, with
// addresses back as address texts, library references back through the
// rebuilt library maps, and the items the record points to read back. The
// sampling records of window 1 fill the sampling tables that the trend
// displays and XY plots of later windows take their read address, hold
// control and sampling settings from.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "editor/compiler/addresstexts.h"
#include "editor/compiler/filecursor.h"
#include "editor/model/partobject.h"

class CBaseObject;

namespace hmi::decompiler {

class CItemReader;

// Compiled bitmap and shape numbers to the library slot and item they were
// rebuilt into (slot 100: not rebuilt).
struct LibraryMaps {
    static constexpr int kNumbers = 1000;
    static constexpr BYTE kNone = 100;
    LibraryMaps() {
        bitmapSlot.fill(kNone);
        shapeSlot.fill(kNone);
    }
    std::array<BYTE, kNumbers> bitmapSlot{}, bitmapGroup{}, shapeSlot{}, shapeNo{};
};

class CRecordReader {
public:
    // `version` is the object file's format version (10 or 30 and above:
    // 4-byte address dwords; older: 2 bytes).
    CRecordReader(const AddressTextContext& addresses, CItemReader& items, const LibraryMaps& libraries, int version);

    enum Result {
        kObject,     // `object` holds the new object
        kNoObject,   // a sampling record: it went into the sampling tables
        kUnknownTag, // no reader: nothing was read
        kDamaged,    // the record runs past the file's end
    };
    // Reads the body of the record whose tag was just read.
    Result Read(WORD tag, FileCursor& at, std::unique_ptr<CBaseObject>& object);

    // The body of a "DW" record, also a shape state's drawing element.
    std::unique_ptr<CBaseObject> ReadDrawing(FileCursor& at);

    void SetBitmapReference(CBaseObject& object, WORD value) const;
    void SetShapeReference(CPartObject& part, WORD value) const;

private:
    struct RawAddress {
        BYTE device = 0;
        BYTE detail = 0;
        DWORD address = 0;
    };
    RawAddress ReadRaw(FileCursor& at) const;
    void SetAddress(CPartObject& part, int n, const RawAddress& raw, bool word) const;
    void ReadAddress(FileCursor& at, CPartObject& part, int n, bool word) const;
    // Sets the rectangle read and answers it as read.
    static RECT ReadRect(FileCursor& at, CBaseObject& object);
    // Shape reference, bitmap reference, state-text item.
    void ReadPictureTail(FileCursor& at, CPartObject& part);
    bool ReadTextItem(FileCursor& at, CBaseObject& object);
    std::unique_ptr<CBaseObject> ReadPart(WORD tag, FileCursor& at);
    void ReadNumericOrAscii(WORD tag, FileCursor& at, CPartObject& part);
    void ReadSampling(WORD tag, FileCursor& at);
    void ReadDisplay(WORD tag, FileCursor& at, CPartObject& part);

    const AddressTextContext& m_addresses;
    CItemReader& m_items;
    const LibraryMaps& m_libraries;
    int m_version;
    // Window 1's records by position: the trend and XY sampling settings.
    std::vector<std::unique_ptr<CPartObject>> m_trendSamples, m_xySamples;
    int m_samplingPosition = 0;
};

}  // namespace hmi::decompiler
