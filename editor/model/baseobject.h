// Every object a window of a project holds: drawings and parts alike. It
// carries the per-state text records of its 32 states (stored only up to the
// last state it uses), the rectangles, colours and flags,
// the geometry rules that keep the rectangle and the texts consistent, and
// the object's record in the project file, gated by the format version.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "platform/base/clist.h"
#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/slabpool.h"
#include "platform/base/types.h"

class CDC;

// One state's text record, as the project file stores it.
struct StateRecord {
    CString text;
    POINT pos{};
    WORD color = 0;
    BYTE fontSize = 0;
    BYTE style = 0;
};

// The text records of an object's 32 states. Only the states up to the last
// one written are held; every state beyond them reads as the one record the
// unused states share (its values follow fill and list assignments as the
// held ones do). Most objects use one or two states, so a project of many
// objects keeps a few records each instead of 32.
class StateRecords {
public:
    static constexpr size_t kStates = 32;

    const StateRecord& Get(size_t s) const {
        assert(s < kStates);
        return s < m_used.size() ? m_used[s] : m_unused;
    }
    // The record of state s for writing; the states up to it are held from now on.
    StateRecord& Use(size_t s) {
        assert(s < kStates);
        if (s >= m_used.size()) Hold(s + 1);
        return m_used[s];
    }
    size_t HeldCount() const { return m_used.size(); }
    // Room for n held records, so that using states 0 to n - 1 moves nothing.
    void Reserve(size_t n) { m_used.reserve(std::min(n, kStates)); }

    template <class T>
    void Fill(T StateRecord::*field, const T& value) {
        m_unused.*field = value;
        for (StateRecord& record : m_used) record.*field = value;
    }
    // The values in order, the remaining states value-initialised (as an
    // array assigned from a shorter list).
    template <class T>
    void Assign(T StateRecord::*field, std::initializer_list<T> values) {
        const size_t n = std::min(values.size(), kStates);
        if (n > m_used.size()) Hold(n);
        m_unused.*field = T{};
        auto value = values.begin();
        for (size_t s = 0; s < m_used.size(); ++s) m_used[s].*field = s < n ? value[s] : T{};
    }
    template <class T>
    void Copy(T StateRecord::*field, const StateRecords& other) {
        if (other.m_used.size() > m_used.size()) Hold(other.m_used.size());
        m_unused.*field = other.m_unused.*field;
        for (size_t s = 0; s < m_used.size(); ++s) m_used[s].*field = other.Get(s).*field;
    }

private:
    void Hold(size_t n) { m_used.resize(n, m_unused); }

    std::vector<StateRecord, hmi::SlabAllocator<StateRecord>> m_used;
    StateRecord m_unused;
};

// One field of every state record, indexed by state like an array of 32. A
// member of CBaseObject next to the records it shows; it takes no room of its
// own (a project holds up to 100,000 objects), finding the records through
// its place in the object.
template <class T, T StateRecord::*Field>
class StateField {
public:
    StateField() = default;
    StateField(const StateField&) = delete;
    StateField& operator=(const StateField& other) {
        Records().Copy(Field, other.Records());
        return *this;
    }
    StateField& operator=(std::initializer_list<T> values) {
        Records().Assign(Field, values);
        return *this;
    }
    T& operator[](size_t s) { return Records().Use(s).*Field; }
    const T& operator[](size_t s) const { return Records().Get(s).*Field; }
    void fill(const T& value) { Records().Fill(Field, value); }
    static constexpr size_t size() { return StateRecords::kStates; }

private:
    StateRecords& Records();
    const StateRecords& Records() const { return const_cast<StateField*>(this)->Records(); }
};

class CBaseObject : public CObject {
    DECLARE_SERIAL(CBaseObject)

public:
    static constexpr int kStates = 32;
    static constexpr int kLanguages = 4;
    // A stored text that stands for "no text".
    static constexpr const char* kEmptyTextMarker = "23xdrtyuwswefdf";

    CBaseObject();
    ~CBaseObject() override;

    // A project holds up to 100,000 objects: they live in slabs of their size.
    static void* operator new(size_t bytes) { return hmi::SlabAllocate(bytes); }
    static void operator delete(void* p, size_t bytes) noexcept { hmi::SlabFree(p, bytes); }

    void Serialize(CArchive& ar) override;
    // Paints the object: screen coordinates (panel pixels times the zoom)
    // inside `clip`, mapped from `src` onto `dst` when `scaled` is set, so
    // library previews can show an object in a cell. The base paints nothing.
    virtual void Draw(CDC* dc, RECT clip, RECT src, RECT dst, BOOL scaled);
    virtual CRect HitTest(CPoint point);
    // Moves the object's PLC addresses on by delta; 1 on success.
    virtual int OffsetAddress(int delta);

    // Painting shared by drawings and parts (objectpainting.cpp).
    // The four corner handles of a selected object; updates the context's
    // selection summary.
    void DrawHandles(CDC* dc, int unused);
    // A multi-line text in the panel fonts at (x, y) screen pixels,
    // transparently; colour is a palette index, alignment 0 left, 1 centre,
    // 2 right.
    void DrawText(CDC* dc, const CString& text, BYTE fontSize, int x, int y, WORD color, BYTE align, BYTE bold,
                  BYTE italic);
    // One glyph, magnified and zoomed. Kinds: 0 8 x 8, 1 8 x 16, 2 16 x 24
    // (set bits ink), 3 16 x 16, 4 24 x 24 (set bits background).
    void DrawGlyph(CDC* dc, int x, int y, const BYTE* glyph, WORD color, int kind);
    // Where line `line` of the text starts inside rect for the alignment, in
    // the font metrics last set (GetTextExtent or SetFontMetrics).
    int LineStartX(RECT rect, const CString& text, BYTE align, int line);
    // The corners of a line m_penWidth wide from one corner of the box to the
    // other (which ones m_drawStyle says); FALSE for a line of no length.
    BOOL ThickLineCorners(int left, int top, int right, int bottom, POINT* corners) const;
    static int SinX10000(double degrees);
    static int CosX10000(double degrees);
    static LONGLONG IntSqrt(LONGLONG n);

    void GetTypeTag(char* out) const;  // 3 bytes
    BYTE GetStateCount() const;
    BYTE GetAddressCount() const;

    // Per-state accessors; an out-of-range state or language means 0.
    void SetTextColor(WORD color, int s);
    WORD GetTextColor(int s) const;
    void SetTextAlign(BYTE align, int s, int l);
    BYTE GetTextAlign(int s) const;
    void SetBold(BYTE b, int s);
    BYTE GetBold(int s) const;
    void SetItalic(BYTE i, int s);
    BYTE GetItalic(int s) const;
    BYTE GetFontSize(int s) const;
    CString GetStateText(int s, int l);
    CPoint GetTextPos(int s, int l, BOOL clamp);
    void SetTextPos(int x, int y, int s, int l);
    void SetStateText(const CString& text, BYTE fontSize, int s, int l, RECT area, BOOL panelPixels);
    void ReplaceStateText(const CString& text, BYTE fontSize, int s, int l, RECT area);
    void CentreStateTexts();

    // Geometry (screen pixels are panel pixels times the zoom factor).
    CPoint GetTopLeft() const { return CPoint(m_rect.left, m_rect.top); }
    CRect GetZoomedRect() const;
    CRect GetHitRect() const;
    DWORD SelectIfInRect(const RECT& band);
    CRect GetLabelTextRect(int s, int l);
    virtual void SetObjectRect(RECT& r, RECT area, BOOL screen);
    void PlaceNew(int left, int top, int right, int bottom, BYTE direction);
    void RemapPoints(const RECT& newRect, const RECT& oldRect);
    void DeletePoints();
    void SetFontMetrics(BYTE code);
    CSize GetTextExtent(const CString& text, BYTE fontSize);

    virtual void CopyFrom(const CBaseObject& other);

    StateRecords m_states;
    [[no_unique_address]] StateField<CString, &StateRecord::text> m_stateText;
    [[no_unique_address]] StateField<POINT, &StateRecord::pos> m_textPos;
    [[no_unique_address]] StateField<BYTE, &StateRecord::fontSize> m_fontSize;
    [[no_unique_address]] StateField<WORD, &StateRecord::color> m_textColor;
    [[no_unique_address]] StateField<BYTE, &StateRecord::style> m_textStyle;
    BYTE m_baseFont = 0;
    BYTE m_magnify = 1;
    CRect m_rect;
    DWORD m_pinned = 0;
    BYTE m_type = 0;
    DWORD m_objectId = 0;
    BYTE m_stateCount = 1;
    DWORD m_selected = 0;
    DWORD m_dominant = 0;
    DWORD m_grouped = 0;
    CRect m_groupRect;
    DWORD m_groupNo = 0;
    BYTE m_filled = 0;
    WORD m_fillColor = 134;
    WORD m_penColor = 211;
    BYTE m_fillPattern = 0;
    WORD m_backColor = 211;
    BYTE m_penWidth = 1;
    BYTE m_penStyle = 0;
    BYTE m_drawStyle = 0;
    BYTE m_scaleStyle = 1;
    BYTE m_scaleDivisions = 8;
    BYTE m_scaleTickLength = 4;
    CObList m_points;  // CPointObject, owned
    DWORD m_frameWidth = 0;
    DWORD m_frameHeight = 0;
    BYTE m_bitmapLib = 100;
    BYTE m_bitmapNo = 0;
    DWORD m_usesLabel = 0;
    CString m_labelName;

protected:
    // The state-record count the record holds for this version and archive,
    // given the state count the record carries.
    int StoredStateCount(int version, bool inDocument, BYTE stateCount) const;
    // Set bit, set word and function key: two states, whatever was stored.
    bool HasTwoStates() const;
    // Moves r inside the area's right and bottom limits, keeping its size.
    static void KeepInside(RECT& r, const RECT& area);
    // Zoom factor of the editing view, never below 1.
    static int Zoom();
    // Two small yellow circles at the top-right corner of a pinned object.
    void DrawPinnedMarker(CDC* dc, const RECT& screen) const;

private:
    int StyleIndex(int s) const;
    int TextIndex(int s) const;
    void SerializePoints(CArchive& ar);
    bool HasDegenerateRect() const;
    void FitPartRect(RECT& r, const RECT& area, BOOL screen);
};

// The object a state field belongs to is the one whose member it is; the
// offsets are the compiler's (CBaseObject has no virtual base).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
template <class T, T StateRecord::*Field>
StateRecords& StateField<T, Field>::Records() {
    constexpr size_t offset = [] {
        if constexpr (std::is_same_v<T, CString>) return offsetof(CBaseObject, m_stateText);
        else if constexpr (std::is_same_v<T, POINT>) return offsetof(CBaseObject, m_textPos);
        else if constexpr (std::is_same_v<T, WORD>) return offsetof(CBaseObject, m_textColor);
        else if constexpr (Field == &StateRecord::fontSize) return offsetof(CBaseObject, m_fontSize);
        else return offsetof(CBaseObject, m_textStyle);
    }();
    return reinterpret_cast<CBaseObject*>(reinterpret_cast<char*>(this) - offset)->m_states;
}
#pragma GCC diagnostic pop
