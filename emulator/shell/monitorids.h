// Dialog and control ids of the emulator's monitor and search dialogs.
#pragma once

#include "platform/base/types.h"

namespace hmi::shell {

// The Search dialog: the larger font on desktops wider than 800 pixels.
inline constexpr UINT IDD_SEARCH_LARGE = 24137;
inline constexpr UINT IDD_SEARCH = 24138;
// Control ids need to be unique only within their dialog: 132 is also IDC_DATA_DATA_TRANSFER, and
// 134 occurs in three dialogs below.
inline constexpr int IDC_SEARCH_PLC = 132;
inline constexpr int IDC_SEARCH_PART = 133;
inline constexpr int IDC_SEARCH_RESULTS = 134;
inline constexpr int IDC_SEARCH_DEVICE = 147;
inline constexpr int IDC_SEARCH_FROM = 148;
inline constexpr int IDC_SEARCH_RUN = 149;
inline constexpr int IDC_SEARCH_PARTS = 150;
// Not next to IDC_SEARCH_FROM: 149 and 150 between them belong to other controls, so the two
// cannot be reached by counting.
inline constexpr int IDC_SEARCH_TO = 151;
inline constexpr int IDC_SEARCH_STATUS = 152;
inline constexpr int IDC_SEARCH_COPY = 153;
inline constexpr int IDC_SEARCH_TO_LABEL = 154;

// The Data Monitor: its option and filter boxes and the list.
inline constexpr UINT IDD_DATA_MONITOR = 24104;
// A bound, not a control of its own: it equals IDC_DATA_BIT_LAMP. Up to IDC_DATA_FILTER_LAST the
// range spans 30 values, of which 122 and 124 to 126 have no name here.
inline constexpr int IDC_DATA_FILTER_FIRST = 103;
inline constexpr int IDC_DATA_BIT_LAMP = 103;
inline constexpr int IDC_DATA_WORD_LAMP = 104;
inline constexpr int IDC_DATA_TOGGLE = 105;
inline constexpr int IDC_DATA_MULTISTATE = 106;
inline constexpr int IDC_DATA_MOVE = 107;
inline constexpr int IDC_DATA_ANIMATION = 108;
inline constexpr int IDC_DATA_NUMERIC_INPUT = 109;
inline constexpr int IDC_DATA_NUMERIC_DISPLAY = 110;
inline constexpr int IDC_DATA_ASCII_DISPLAY = 111;
inline constexpr int IDC_DATA_ASCII_INPUT = 112;
inline constexpr int IDC_DATA_BAR_GRAPH = 113;
inline constexpr int IDC_DATA_WINDOW_POPUP = 114;
inline constexpr int IDC_DATA_ALARM_DISPLAY = 115;
inline constexpr int IDC_DATA_ALARM_SCAN = 116;
inline constexpr int IDC_DATA_TREND = 117;
inline constexpr int IDC_DATA_ALL_OBJECT = 118;
inline constexpr int IDC_DATA_ALARM_BAR = 119;
inline constexpr int IDC_DATA_EVENT_DISPLAY = 120;
inline constexpr int IDC_DATA_EVENT_LOG = 121;
// Lies between the two filter bounds, so a loop over the range meets it as well.
inline constexpr int IDC_DATA_PAUSE = 123;
inline constexpr int IDC_DATA_WINDOW_CONTROL = 127;
inline constexpr int IDC_DATA_SET_BIT = 128;
inline constexpr int IDC_DATA_SET_WORD = 129;
inline constexpr int IDC_DATA_METER = 130;
inline constexpr int IDC_DATA_PLC_CONTROL = 131;
inline constexpr int IDC_DATA_DATA_TRANSFER = 132;
// The bound is inclusive and equals the highest box id. A box added at 133 needs this raised too,
// or a walk over the range would miss it.
inline constexpr int IDC_DATA_FILTER_LAST = 132;
// Well outside the filter range, so a test against the two bounds does not take the list for a
// box.
inline constexpr int IDC_DATA_LIST = 1000;

// The Message Monitor.
inline constexpr UINT IDD_MESSAGE_MONITOR = 24136;
// The same value as IDC_PLCMON_CAPTURE and IDC_DATA_BIT_LAMP; the message map of each dialog keeps
// them apart.
inline constexpr int IDC_MESSAGE_CAPTURE = 103;
inline constexpr int IDC_MESSAGE_LIST = 134;
inline constexpr int IDC_MESSAGE_TYPE = 135;
// The PLC Monitor and the pictures of its tree.
inline constexpr UINT IDD_PLC_MONITOR = 24125;
inline constexpr int IDC_PLCMON_CAPTURE = 103;
inline constexpr int IDC_PLCMON_TREE = 131;
inline constexpr int IDC_PLCMON_ACTIVITY = 134;
inline constexpr int IDC_PLCMON_CAPTION = 153;
inline constexpr int IDC_PLCMON_ACTIVITY_LABEL = 155;
inline constexpr int IDC_PLCMON_UPDATE = 3;
inline constexpr UINT IDB_PLCMON_WINDOW = 24127;
inline constexpr UINT IDB_PLCMON_WINDOW_OPEN = 24129;
inline constexpr UINT IDB_PLCMON_INFO = 24134;
// The picture ids are not in numeric order and 24128 is left out, so use the names and do not
// count up from the first.
inline constexpr UINT IDB_PLCMON_BLOCK = 24130;
inline constexpr UINT IDB_PLCMON_BLOCK_OPEN = 24131;

}  // namespace hmi::shell
