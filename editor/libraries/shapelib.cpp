/*
 * Keeps the drawings, state rectangles and descriptions of the attached shape libraries and moves
 * a slot's content to and from its archive file. A slot's table is allocated on the first access
 * through a non-const accessor, while const lookups read a shared empty table until then.
 * SerializeLibrary wraps StoreSlot and LoadSlot, which must walk shapes and states in the same
 * order, and puts the previous content back when a read fails. Lists own their drawings, so
 * removal goes through hmi::DeleteRecords. Coordinates become state-relative when a drawing is
 * copied in, and DrawShape relies on that when it scales a state into its target.
 */
#include "editor/libraries/shapelib.h"

#include "editor/libraries/librarylists.h"
#include "editor/model/archivefile.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/namedrecords.h"
#include "platform/base/carchive.h"

IMPLEMENT_SERIAL(CShapeLIB, CObject, 1)

namespace {

// Objects of a shape keep their rectangles inside the panel's largest screen.
const RECT kShapeArea = {0, 0, 640, 480};

void StoreRect(CArchive& ar, const CRect& r) { ar << LONG(r.left) << LONG(r.top) << LONG(r.right) << LONG(r.bottom); }

// Reads the four LONGs in the order StoreRect writes them: left, top, right, bottom.
void LoadRect(CArchive& ar, CRect& r) {
    LONG v[4];
    for (LONG& x : v) ar >> x;
    r = CRect(v[0], v[1], v[2], v[3]);
}

}  // namespace

CShapeLIB::CShapeLIB() = default;

CShapeLIB::~CShapeLIB() = default;

// The lists hold plain pointers, so each state's drawings are deleted here before the lists
// themselves go.
CShapeLIB::SlotTable::~SlotTable() {
    for (auto& shape : objects)
        for (CObList& state : shape) hmi::DeleteRecords(state);
}

// Makes the table on demand, so even a read through this overload allocates it. The index is not
// checked here; callers test l against kSlots first.
CShapeLIB::SlotTable& CShapeLIB::Table(BYTE l) {
    if (!m_slotTables[l]) m_slotTables[l] = std::make_unique<SlotTable>();
    return *m_slotTables[l];
}

// All unmade slots share one static empty table, which lets const lookups run without allocating.
const CShapeLIB::SlotTable& CShapeLIB::Table(BYTE l) const {
    static const SlotTable empty;
    return m_slotTables[l] ? *m_slotTables[l] : empty;
}

int CShapeLIB::SerializeLibrary(const CString& path, int store, BYTE l) {
    if (l >= kSlots || path.IsEmpty()) return 1;
    if (store) return hmi::WriteArchiveFile(path, [&](CArchive& ar) { StoreSlot(ar, l); }) ? 1 : 0;

    SlotTable& table = Table(l);
    hmi::ListMarks marks;
    // Marks are tied to the lists only by position, so the restore loop below must visit shapes
    // and states in exactly this order.
    for (const auto& shape : table.objects)
        for (const CObList& state : shape) marks.Mark(state);
    // Copies the descriptions of all 20 slots, 960 strings, although LoadSlot overwrites only the
    // 48 of slot l.
    const auto descriptions = m_descriptions;
    const auto rects = table.rects;
    if (hmi::ReadArchiveFile(path, [&](CArchive& ar) { LoadSlot(ar, l); }) == hmi::ArchiveRead::kRead) return 1;
    size_t i = 0;
    for (auto& shape : table.objects)
        for (CObList& state : shape) marks.Restore(state, i++);
    m_descriptions = descriptions;
    table.rects = rects;
    return 0;
}

void CShapeLIB::StoreSlot(CArchive& ar, BYTE l) {
    // Shape files hold drawings in the current record layout, whatever
    // project is being read or written around them.
    const hmi::ProjectVersionScope layout(hmi::kCurrentProjectVersion);
    // The file layout is, per shape, the description and then 32 pairs of rectangle and drawing
    // list. LoadSlot reads the same sequence, so a change here needs the same change there.
    for (BYTE n = 0; n < kShapes; ++n) {
        ar << m_descriptions[ShapeIndex(l, n)];
        for (BYTE s = 0; s < kStates; ++s) {
            StoreRect(ar, Rect(l, n, s));
            List(l, n, s).Serialize(ar);
        }
    }
}

void CShapeLIB::LoadSlot(CArchive& ar, BYTE l) {
    const hmi::ProjectVersionScope layout(hmi::kCurrentProjectVersion);
    for (BYTE n = 0; n < kShapes; ++n) {
        ar >> m_descriptions[ShapeIndex(l, n)];
        for (BYTE s = 0; s < kStates; ++s) {
            LoadRect(ar, Rect(l, n, s));
            CObList& state = List(l, n, s);
            hmi::SerializeRecords(state, ar, RUNTIME_CLASS(CDrawObject));
            // More than the compiled count can say is a damaged file.
            if (state.GetCount() > kMaxStateObjects) ar.ThrowArchiveException(CArchiveException::badIndex);
        }
    }
}

CString CShapeLIB::GetDescription(BYTE l, BYTE n) const {
    if (l >= kSlots || n >= kShapes) return CString();
    return m_descriptions[ShapeIndex(l, n)];
}

// The index is l * 48 + n, so shape 5 of slot 2 has entry 101. Descriptions lie outside the slot
// tables, and setting one allocates no table.
void CShapeLIB::SetDescription(const CString& text, BYTE l, BYTE n) {
    if (l < kSlots && n < kShapes) m_descriptions[ShapeIndex(l, n)] = text;
}

CRect CShapeLIB::GetStateRect(BYTE l, BYTE n, BYTE s) const {
    if (!InRange(l, n, s)) return CRect(0, 0, 0, 0);
    return Table(l).rects[n][s];
}

void CShapeLIB::SetStateRect(RECT rect, BYTE l, BYTE n, BYTE s) {
    if (InRange(l, n, s)) Rect(l, n, s) = rect;
}

// The built-in indexes are answered before the range check, which would reject 80 and 81. For
// slots this counts non-empty states wherever they lie: drawings in states 0 and 5 give 2, not 6.
BYTE CShapeLIB::GetUsedStateCount(BYTE l, BYTE n) const {
    if (l >= kFirstBuiltin && l <= kLastBuiltin) return 2;
    if (l >= kSlots || n >= kShapes) return 0;
    BYTE used = 0;
    for (const CObList& state : Table(l).objects[n])
        if (!state.IsEmpty()) ++used;
    return used;
}

BYTE CShapeLIB::GetStateObjectCount(BYTE l, BYTE n, BYTE s) const {
    return InRange(l, n, s) ? BYTE(List(l, n, s).GetCount()) : 0;
}

BOOL CShapeLIB::StateExists(BYTE l, BYTE n, BYTE s) const { return InRange(l, n, s) && !List(l, n, s).IsEmpty(); }

// Answers 0 when state 0 is empty but also when all 32 are filled or an index is out of range;
// StateExists(l, n, 0) tells these cases apart.
BYTE CShapeLIB::GetFirstEmptyState(BYTE l, BYTE n) const {
    if (l >= kSlots || n >= kShapes) return 0;
    for (BYTE s = 0; s < kStates; ++s)
        if (List(l, n, s).IsEmpty()) return s;
    return 0;
}

// The list stays the library's property. For an unmade slot the pointer leads to the shared empty
// list, so fetch it again after adding a drawing.
const CObList* CShapeLIB::GetStateObjects(BYTE l, BYTE n, BYTE s) const {
    return InRange(l, n, s) ? &List(l, n, s) : nullptr;
}

BOOL CShapeLIB::AddObjectToState(const CBaseObject* source, BYTE l, BYTE n, BYTE s) {
    if (!InRange(l, n, s) || List(l, n, s).GetCount() >= kMaxStateObjects) return FALSE;
    // The state rectangle has to be set before drawings are added, since its corner is subtracted
    // now and not at drawing time. With the state's left at 100, an object at 110 is stored at 10.
    const CRect state = Rect(l, n, s);
    auto* copy = new CDrawObject;
    copy->CBaseObject::CopyFrom(*source);
    CRect r = source->GetZoomedRect();
    r.OffsetRect(-state.left, -state.top);
    copy->SetObjectRect(r, kShapeArea, FALSE);
    List(l, n, s).AddTail(copy);
    m_modified = 1;
    return TRUE;
}

BOOL CShapeLIB::AppendStateObject(CBaseObject* object, BYTE l, BYTE n, BYTE s) {
    if (!InRange(l, n, s) || List(l, n, s).GetCount() >= kMaxStateObjects) {
        delete object;
        return FALSE;
    }
    // No offset is applied on this path; the caller passes coordinates that are already relative
    // to the state.
    List(l, n, s).AddTail(object);
    m_modified = 1;
    return TRUE;
}

void CShapeLIB::ClearState(BYTE l, BYTE n, BYTE s) {
    if (!InRange(l, n, s)) return;
    // Testing the pointer first keeps the clearing of an unmade slot from allocating a table. The
    // state's rectangle stays as it was.
    if (m_slotTables[l]) hmi::DeleteRecords(List(l, n, s));
    m_modified = 1;
}

void CShapeLIB::ClearShape(BYTE l, BYTE n) {
    if (l < kSlots && m_slotTables[l])
        for (BYTE s = 0; s < kStates; ++s) ClearState(l, n, s);
    m_modified = 1;
}

void CShapeLIB::ClearLibrary(BYTE l) {
    if (l < kSlots && m_slotTables[l])
        for (BYTE n = 0; n < kShapes; ++n) ClearShape(l, n);
    m_modified = 1;
}

void CShapeLIB::DrawShape(CDC* dc, RECT target, BYTE l, BYTE n, BYTE s) {
    if (!InRange(l, n, s) || GetUsedStateCount(l, n) == 0) return;
    const CRect state = Rect(l, n, s);
    // The state's size is the source extent of the scaling, so a zero width or height would give
    // no usable scale.
    if (state.Width() == 0 || state.Height() == 0 || List(l, n, s).IsEmpty()) return;
    // The drawings lie relative to the state's top-left corner, so that corner
    // is the origin of the mapping.
    const CRect source(0, 0, state.Width(), state.Height());
    const CRect everywhere(0, 0, 0, 0);
    for (POSITION pos = List(l, n, s).GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(List(l, n, s).GetNext(pos));
        // Each drawing is painted with the editor zoom at 1, so that the mapping from source to
        // target alone sets the size; the user's zoom is put back after each one.
        const int zoom = g_context.m_zoom;
        g_context.m_zoom = 1;
        object->Draw(dc, everywhere, source, target, TRUE);
        g_context.m_zoom = zoom;
    }
}
