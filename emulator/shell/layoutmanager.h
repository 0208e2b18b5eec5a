// The layout of a resizable window's controls: a tree of rows and columns
// (rows and columns alternate), each child with a fixed size, a percentage of
// its parent's free space or a share of what is left, within a minimum and a
// maximum. The geometry is plain: the window it lays out is reached through
// LayoutHost, which the resizable dialog implements over the toolkit.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/types.h"

// The window whose controls are laid out.
class LayoutHost {
 public:
  virtual ~LayoutHost() = default;
  // A child control of the window, by id: whether it exists, its size, and
  // moving it into a cell (it repaints there).
  virtual bool HasControl(int nID) const = 0;
  virtual SIZE ControlSize(int nID) const = 0;
  virtual void MoveControl(int nID, const RECT& rect) = 0;
  virtual bool Exists() const = 0;
  virtual bool IsDialog() const = 0;
  virtual bool IsVisible() const = 0;
  // The window's outer rectangle (with its frame) and its client rectangle.
  virtual RECT WindowRect() const = 0;
  virtual RECT ClientRect() const = 0;
  // Moves the window to an outer rectangle.
  virtual void MoveWindowTo(const RECT& rect) = 0;
  virtual void SetRedraw(bool redraw) = 0;
  virtual void InvalidateAll() = 0;
  // The application profile.
  virtual int ReadProfileInt(LPCTSTR section, LPCTSTR key, int nDefault) = 0;
  virtual void WriteProfileInt(LPCTSTR section, LPCTSTR key, int nValue) = 0;
};

class CLayoutManager;

// Flags of a node.
inline constexpr UINT kLayoutFixedWidth = 0x001;
inline constexpr UINT kLayoutPercentWidth = 0x002;
inline constexpr UINT kLayoutFixedHeight = 0x004;
inline constexpr UINT kLayoutPercentHeight = 0x008;
inline constexpr UINT kLayoutAlignLeft = 0x010;
inline constexpr UINT kLayoutAlignRight = 0x020;
inline constexpr UINT kLayoutAlignTop = 0x040;
inline constexpr UINT kLayoutAlignBottom = 0x080;
inline constexpr UINT kLayoutFillWidth = 0x100;
inline constexpr UINT kLayoutFillHeight = 0x200;

// A node of the tree. Sizes are pixels; -1 is unbounded for the maxima and,
// for GetWidth and GetHeight of a control, that it has no size of its own.
class CLayoutNode {
 public:
  CLayoutNode(CLayoutManager* manager, UINT flags) : m_flags(flags), m_manager(manager) {}
  virtual ~CLayoutNode() = default;
  CLayoutNode(const CLayoutNode&) = delete;
  CLayoutNode& operator=(const CLayoutNode&) = delete;

  virtual int GetWidth(int available) const = 0;
  virtual int GetHeight(int available) const = 0;
  virtual int GetMinWidth() const = 0;
  virtual int GetMaxWidth() const = 0;
  virtual int GetMinHeight() const = 0;
  virtual int GetMaxHeight() const = 0;
  virtual void Layout(const RECT& rect) = 0;

  UINT Flags() const { return m_flags; }
  // The sizes along an axis (0 width, 1 height).
  int GetSize(int axis, int available) const { return axis ? GetHeight(available) : GetWidth(available); }
  int GetMinSize(int axis) const { return axis ? GetMinHeight() : GetMinWidth(); }
  int GetMaxSize(int axis) const { return axis ? GetMaxHeight() : GetMaxWidth(); }
  bool IsFixed(int axis) const { return (m_flags & (axis ? kLayoutFixedHeight : kLayoutFixedWidth)) != 0; }
  bool IsPercent(int axis) const { return (m_flags & (axis ? kLayoutPercentHeight : kLayoutPercentWidth)) != 0; }

 protected:
  UINT m_flags;
  CLayoutManager* m_manager;
};

// A control of the host window.
class CLayoutControl : public CLayoutNode {
 public:
  CLayoutControl(CLayoutManager* manager, UINT flags, int nID, int width, int minWidth, int height, int minHeight);

  int GetWidth(int available) const override;
  int GetHeight(int available) const override;
  int GetMinWidth() const override;
  int GetMaxWidth() const override;
  int GetMinHeight() const override;
  int GetMaxHeight() const override;
  void Layout(const RECT& rect) override;

 private:
  int AxisSize(int axis, int available) const;
  int AxisMin(int axis) const;
  int m_size[2];
  int m_min[2];
  int m_nID;
  bool m_exists;
};

// A row (orientation 0: children side by side) or a column (orientation 1:
// children one above the other).
class CLayoutGroup : public CLayoutNode {
 public:
  CLayoutGroup(CLayoutManager* manager, int orientation, int spacing, int margin);

  // A node for the host's control nID, appended. For an existing control a
  // width of 0 is its current width and a minimum of -1 its current width;
  // the same for the heights. An id without a control keeps the given sizes
  // and moves nothing.
  BOOL AddControl(int nID, UINT flags, int width, int height, int minWidth, int minHeight);
  // Appends a child group of the other orientation (FALSE and nothing
  // appended otherwise). size is its fixed size or percentage along this
  // group's direction (0: its own minimum when fixed).
  BOOL AddGroup(std::unique_ptr<CLayoutGroup> group, UINT flags, int size);

  int GetWidth(int available) const override;
  int GetHeight(int available) const override;
  int GetMinWidth() const override { return MinAlong(0); }
  int GetMaxWidth() const override { return MaxAlong(0); }
  int GetMinHeight() const override { return MinAlong(1); }
  int GetMaxHeight() const override { return MaxAlong(1); }
  void Layout(const RECT& rect) override;

  int Orientation() const { return m_orientation; }
  size_t ChildCount() const { return m_children.size(); }

 private:
  int MinAlong(int axis) const;
  int MaxAlong(int axis) const;
  int m_orientation;
  std::vector<std::unique_ptr<CLayoutNode>> m_children;
  int m_size = 0;
  int m_spacing;
  int m_margin;
};

// The sizes a host window may take (outer sizes); -1 where none is set.
struct LayoutTrackSizes {
  int minWidth = -1;
  int minHeight = -1;
  int maxWidth = -1;
  int maxHeight = -1;
};

class CLayoutManager {
 public:
  explicit CLayoutManager(LayoutHost* host = nullptr) : m_host(host) {}
  virtual ~CLayoutManager() = default;
  CLayoutManager(const CLayoutManager&) = delete;
  CLayoutManager& operator=(const CLayoutManager&) = delete;

  // The rectangle available for layout: the host's client rectangle.
  virtual RECT GetLayoutRect() const;
  // Lays the tree out in rect; nothing here (the host decides).
  virtual void DoLayout(const RECT& rect) {}

  // Re-places the controls after a size change: keeps the window within
  // the sizes its tree allows, then lays out inside the borders.
  void Relayout();
  // The host's position and size in the profile ("PosX", "PosY", "SizeX",
  // "SizeY" under section). A stored place is taken only when it is a window
  // a desktop can hold (positions within +-kMaxPlacement, sizes 1 to
  // kMaxPlacement); any other (a damaged or hand-edited profile) leaves the
  // window where it was made.
  static constexpr int kMaxPlacement = 32767;
  BOOL SavePlacement(LPCTSTR section);
  BOOL LoadPlacement(LPCTSTR section);
  // The window sizes the tree allows, with the host's frame around the
  // layout rectangle; all -1 without a root.
  LayoutTrackSizes TrackSizes() const;

  void SetHost(LayoutHost* host) { m_host = host; }
  LayoutHost* Host() const { return m_host; }
  void SetRoot(std::unique_ptr<CLayoutGroup> root) { m_root = std::move(root); }
  CLayoutGroup* Root() const { return m_root.get(); }
  void DeleteRoot() { m_root.reset(); }

  int m_horzBorder = 0;
  int m_vertBorder = 0;

 private:
  LayoutHost* m_host;
  std::unique_ptr<CLayoutGroup> m_root;
};
