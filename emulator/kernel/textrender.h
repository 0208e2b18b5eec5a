// The panel's one text renderer: resource texts of the image (labels, text
// objects, alarm and task-bar texts, in the current language) and plain
// strings that objects format at run time, drawn glyph bit by glyph bit from
// the image's bitmap fonts F1 to F5 into a window buffer, clipped to the
// drawing clip. Also the font size tables, the accessors of a text item's
// first entry and the placeholder expansion of alarm texts.
#pragma once

#include "emulator/kernel/kernelhost.h"
#include "platform/base/types.h"

// Contexts of DrawTextRecord.
inline constexpr INT kTextLabel = 4;           // OE_REDRAW
inline constexpr INT kTextObject = 20;         // OE_WINDOW_LOAD
inline constexpr INT kTextString = 21;         // OE_STRING
inline constexpr INT kTextTaskBar = 28;        // OE_REDRAW_TASKBAR
inline constexpr INT kTextTaskButton = 37;     // OE_REDRAW_TASKBUTTON
inline constexpr INT kTextAlarm = 45;          // OE_ALARM_TEXT_DRAW
inline constexpr INT kTextTaskBarDown = 46;    // OE_REDRAW_TASKBAR_DOWNSTATE
inline constexpr INT kTextAlarmExpanded = 65;  // alarm text with its placeholders handled

inline constexpr INT kTextBufferSize = 1024;
inline constexpr WORD kNoTextItem = 0xFFFF;

// A resource text to draw: the rectangle it is placed by (window pixels) and
// the text item; the strip flag asks the placeholders of an alarm text removed.
struct TextRecord {
  WORD wType = 3;
  INT nLeft = 0;
  INT nTop = 0;
  INT nRight = 0;
  INT nBottom = 0;
  INT nItem = kNoTextItem;
  INT nStrip = 0;
};

// A plain string to draw (context OE_STRING). String mode 2: single-byte
// codes and no line breaks; any other mode switches double-byte codes on when
// it is not 0, line breaks stay on.
struct StringRecord {
  INT nX = 0;
  INT nY = 0;
  INT nRight = 0;
  INT nBottom = 0;
  BYTE bColour = 0;
  BYTE bStyle = 0;
  BYTE bAlign = 0;
  BYTE bMode = 0;
  INT nLength = 0;
};

// Draws state `state` of the record's item in a resource context; returns the
// visible width. For contexts 45 and 65 a negative state carries a colour
// override in bits 8-15 and the state in bits 0-7.
INT DrawTextRecord(INT n, TextRecord* record, INT context, INT state);
// Draws a plain string (context OE_STRING); returns the visible width.
INT DrawTextString(INT n, const StringRecord* record, const BYTE* text);

// The wrappers: (n, left, top, right, bottom, item, state); item 0xFFFF draws nothing.
INT DrawObjectLabel(INT n, INT left, INT top, INT right, INT bottom, INT item, INT state);
INT DrawAlarmText(INT n, INT left, INT top, INT right, INT bottom, INT item, INT state);
INT DrawAlarmTextPlain(INT n, INT left, INT top, INT right, INT bottom, INT item, INT state);
INT DrawAlarmTextExpanded(INT n, INT left, INT top, INT right, INT bottom, INT item, INT state);
INT DrawTaskBarText(INT n, INT left, INT top, INT right, INT bottom, INT item, INT state);
INT DrawTaskBarTextDown(INT n, INT left, INT top, INT right, INT bottom, INT item, INT state);
INT DrawTaskButtonText(INT n, INT left, INT top, INT right, INT bottom, INT item, INT state);

// Size tables by style code; codes above 7 are returned unchanged.
INT FontCharWidth(INT style);
INT DoubleByteCharWidth(INT style);
INT FontCharHeight(INT style);

// The first entry (state 0, language 0) of an item. ReadResourceText copies at
// most `capacity` - 1 bytes and ends them with a zero byte; it returns the
// length copied.
INT ReadResourceText(INT item, BYTE* buffer, INT capacity = kTextBufferSize);
INT ResourceTextColor(INT item);
INT ResourceTextFontSize(INT item);
INT ResourceTextHeight(INT item);
INT ResourceTextWidth(INT item);

// Kind-20 items with at least four entries: the rectangle over every
// language's first entry (left and top of the last one read).
BOOL GetTextItemExtent(INT item, KernelRect* rect);

// Mode 1 expands an alarm text's placeholders, mode 0 strips them; writes at
// most `capacity` bytes and returns how many (no terminating zero).
INT ExpandAlarmText(INT mode, BYTE* out, const BYTE* text, INT length, INT capacity = kTextBufferSize);

INT OverlapLength(INT a, INT b, INT c, INT d);
