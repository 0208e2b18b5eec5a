// The set of device pixels a figure touches, computed before any pixel is
// written. Every figure is rasterised into a Coverage first and then painted
// once, so a mix mode such as R2_XORPEN or R2_NOT touches each pixel exactly
// once however the figure's parts overlap (wide pens, outline and fill).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace hmi::gdi {

struct DevPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const DevPoint&, const DevPoint&) = default;
};

// A device rectangle; right and bottom are exclusive.
struct DevRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    DevRect Intersected(const DevRect& o) const;
    DevRect Inflated(int d) const { return {left - d, top - d, right + d, bottom + d}; }
    friend bool operator==(const DevRect&, const DevRect&) = default;
};

// On/off run lengths of a styled one-pixel pen; the position carries over
// from one segment of a figure to the next.
class DashPattern {
public:
    explicit DashPattern(int penStyle);
    bool Styled() const { return m_count > 0; }
    bool NextIsInk();

private:
    const std::uint8_t* m_runs = nullptr;
    int m_count = 0;
    int m_index = 0;
    int m_left = 0;
};

class Coverage {
public:
    enum : std::uint8_t { kNone = 0, kInk = 1, kGap = 2 };

    Coverage() = default;
    explicit Coverage(const DevRect& box);

    const DevRect& Box() const { return m_box; }
    std::uint8_t At(int x, int y) const {
        return m_box.Contains(x, y) ? m_cells[Index(x, y)] : std::uint8_t(kNone);
    }
    void Set(int x, int y, std::uint8_t v) {
        if (m_box.Contains(x, y)) m_cells[Index(x, y)] = v;
    }
    // Inclusive span of one row.
    void SetSpan(int y, int x0, int x1, std::uint8_t v = kInk);

    // A one-pixel line; the last pixel is left out unless asked for. With a
    // dash pattern the pixels alternate between ink and gap.
    void AddLine(DevPoint a, DevPoint b, bool includeLast, DashPattern* dash = nullptr);
    // Filled figures: every pixel inside, right and bottom edges excluded.
    void AddRect(const DevRect& r);
    void AddEllipse(const DevRect& r);
    void AddRoundRect(const DevRect& r, int cornerWidth, int cornerHeight);
    void AddPolygon(const std::vector<DevPoint>& points, bool winding);

    // The pixels of the set with a 4-neighbour outside it: a closed,
    // 8-connected one-pixel outline.
    Coverage Boundary() const;
    // Every pixel stamped with a round pen tip of the given width.
    Coverage Dilated(int width) const;
    void Subtract(const Coverage& other);
    // Keeps only the pixels that satisfy the predicate.
    template <class Pred>
    void KeepIf(Pred keep) {
        for (int y = m_box.top; y < m_box.bottom; ++y)
            for (int x = m_box.left; x < m_box.right; ++x)
                if (m_cells[Index(x, y)] && !keep(x, y)) m_cells[Index(x, y)] = kNone;
    }
    // The cells of row y from the box's left edge (y inside the box).
    const std::uint8_t* Row(int y) const { return m_cells.data() + Index(m_box.left, y); }
    // The first index i >= from (below count) whose cell is set, else count;
    // runs of empty cells are skipped eight at a time.
    static int NextSet(const std::uint8_t* cells, int from, int count) {
        int i = from;
        for (; i < count && (i & 7); ++i)
            if (cells[i]) return i;
        for (; i + 8 <= count; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, cells + i, 8);
            if (word) break;
        }
        for (; i < count; ++i)
            if (cells[i]) return i;
        return count;
    }
    // Calls f(begin, end) for each run of set cells among count cells.
    template <class F>
    static void ForEachRun(const std::uint8_t* cells, int count, F f) {
        for (int i = NextSet(cells, 0, count); i < count;) {
            int end = i + 1;
            while (end < count && cells[end]) ++end;
            f(i, end);
            i = NextSet(cells, end, count);
        }
    }
    // Ink and gap pixels of the set, row by row.
    std::vector<DevPoint> Pixels() const;
    bool Empty() const;

    // The row span [x0, x1] of the ellipse inscribed in r (right and bottom
    // excluded) on row y; false when the row misses it.
    static bool EllipseSpan(const DevRect& r, int y, int& x0, int& x1);

private:
    std::size_t Index(int x, int y) const {
        return std::size_t(y - m_box.top) * std::size_t(m_box.Width()) + std::size_t(x - m_box.left);
    }

    DevRect m_box;
    std::vector<std::uint8_t> m_cells;
};

}  // namespace hmi::gdi
