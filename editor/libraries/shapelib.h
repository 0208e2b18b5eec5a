// The shape libraries attached to the open project: 20 slots, each a copy of
// one library file (*.slb) of 48 shapes. A shape has a description and 32
// states; a state is a small vector drawing (line, rectangle, ellipse, arc and
// polygon objects, coordinates relative to the state rectangle's top-left
// corner) with the rectangle it was saved from. Library indexes 80 and 81 are
// the built-in shapes (drawn by rule, two states each), 100 is "no library".
#pragma once

#include <array>
#include <memory>

#include "platform/base/clist.h"
#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CBaseObject;
class CDC;

class CShapeLIB : public CObject {
    DECLARE_SERIAL(CShapeLIB)

public:
    static constexpr int kSlots = 20;
    static constexpr int kShapes = 48;
    static constexpr int kStates = 32;
    static constexpr BYTE kFirstBuiltin = 80;
    static constexpr BYTE kLastBuiltin = 81;
    // The compiled shape state counts its objects in one byte.
    static constexpr int kMaxStateObjects = 255;

    CShapeLIB();
    ~CShapeLIB() override;

    // As CBitmapLIB::SerializeLibrary: 1 done (or nothing to do), 0 when the
    // file cannot be opened or written, is empty or damaged (slot unchanged).
    int SerializeLibrary(const CString& path, int store, BYTE l);

    CString GetDescription(BYTE l, BYTE n) const;
    void SetDescription(const CString& text, BYTE l, BYTE n);
    CRect GetStateRect(BYTE l, BYTE n, BYTE s) const;
    void SetStateRect(RECT rect, BYTE l, BYTE n, BYTE s);
    BYTE GetUsedStateCount(BYTE l, BYTE n) const;
    BYTE GetStateObjectCount(BYTE l, BYTE n, BYTE s) const;
    // Whether the state holds at least one drawing.
    BOOL StateExists(BYTE l, BYTE n, BYTE s) const;
    BYTE GetFirstEmptyState(BYTE l, BYTE n) const;
    // The drawings of a state in drawing order; null out of range.
    const CObList* GetStateObjects(BYTE l, BYTE n, BYTE s) const;

    // Appends a copy of a drawing, moved relative to the state rectangle.
    // FALSE (nothing added) out of range or when the state is full.
    BOOL AddObjectToState(const CBaseObject* source, BYTE l, BYTE n, BYTE s);
    // Appends a drawing as it stands, taking it over. FALSE (the drawing
    // deleted) out of range or when the state is full.
    BOOL AppendStateObject(CBaseObject* object, BYTE l, BYTE n, BYTE s);
    void ClearState(BYTE l, BYTE n, BYTE s);
    void ClearShape(BYTE l, BYTE n);
    void ClearLibrary(BYTE l);

    // Paints state s scaled into `target`.
    void DrawShape(CDC* dc, RECT target, BYTE l, BYTE n, BYTE s);

    std::array<CString, kSlots * kShapes> m_descriptions;
    DWORD m_modified = 0;

private:
    // The drawings of one slot: for shape n its 32 state lists of
    // CDrawObjects (owned) and the rectangle each state was saved from.
    struct SlotTable {
        SlotTable() = default;
        SlotTable(const SlotTable&) = delete;
        SlotTable& operator=(const SlotTable&) = delete;
        ~SlotTable();
        std::array<std::array<CObList, kStates>, kShapes> objects;
        std::array<std::array<CRect, kStates>, kShapes> rects;
    };

    static bool InRange(BYTE l, BYTE n, BYTE s) { return l < kSlots && n < kShapes && s < kStates; }
    static int ShapeIndex(BYTE l, BYTE n) { return l * kShapes + n; }
    // A slot's table is made when something is written into it; an unmade
    // slot reads as empty.
    SlotTable& Table(BYTE l);
    const SlotTable& Table(BYTE l) const;
    CObList& List(BYTE l, BYTE n, BYTE s) { return Table(l).objects[n][s]; }
    const CObList& List(BYTE l, BYTE n, BYTE s) const { return Table(l).objects[n][s]; }
    CRect& Rect(BYTE l, BYTE n, BYTE s) { return Table(l).rects[n][s]; }
    void StoreSlot(CArchive& ar, BYTE l);
    void LoadSlot(CArchive& ar, BYTE l);

    std::array<std::unique_ptr<SlotTable>, kSlots> m_slotTables;
};
