// Resource ids of the emulator's printing dialogs.
#pragma once

#include "platform/base/types.h"

namespace hmi::shell {

inline constexpr UINT IDD_EMULATOR_SETTING = 24162;
inline constexpr UINT IDD_EMULATOR_PAGE_SETUP = 24164;
inline constexpr UINT IDD_PRINT_WINDOW = 24165;

// Print Window.
inline constexpr int IDC_PW_LIST = 134;
inline constexpr int IDC_PW_IMAGE = 171;
inline constexpr int IDC_PW_TABLE = 172;
inline constexpr int IDC_PW_ALARM_TEXT = 187;

// Page Setup.
inline constexpr int IDC_PS_LEFT = 170;
inline constexpr int IDC_PS_TOP = 149;
inline constexpr int IDC_PS_WIDTH = 150;
inline constexpr int IDC_PS_HEIGHT = 151;
inline constexpr int IDC_PS_PAGE = 173;
inline constexpr int IDC_PS_WINDOW = 174;
inline constexpr int IDC_PS_FILE = 175;
inline constexpr int IDC_PS_DATE = 176;

// Emulator Setting: the bezel-picture mode; the overlay boxes are listed with
// their settings keys in kEmulatorSettingBoxes (printdialogs.h).
inline constexpr int IDC_ES_MODE = 103;
inline constexpr int IDC_ES_ALL_OBJECTS = 166;
inline constexpr int IDC_ES_ALARM_BAR = 182;
inline constexpr int IDC_ES_RECIPE_TRANSFER = 183;

// One overlay box of Emulator Setting: its control, caption and the key it
// edits in the settings' EMULATOR section; `objects` puts it in the group of
// object types, else in the group of what the overlay shows.
struct EmulatorSettingBox {
  int id;
  const char* caption;
  const char* key;
  bool objects;
};
inline constexpr EmulatorSettingBox kEmulatorSettingBoxes[] = {
    {IDC_ES_ALL_OBJECTS, "ALL objects", "all_object", true},
    {156, "Bit Lamp", "bit_lamp", true},
    {157, "Word Lamp", "word_lamp", true},
    {158, "Set Bit", "set_bit", true},
    {159, "Set Word", "set_word", true},
    {185, "Toggle Switch", "toggle_switch", true},
    {160, "Multi State", "multi_status", true},
    {161, "Numeric Input", "numeric_input", true},
    {190, "Numeric Input Extend", "numeric_inputext", true},
    {162, "Numeric Data", "numeric_data", true},
    {163, "Ascii Input", "ascii_input", true},
    {191, "Ascii Input Extend", "ascii_inputext", true},
    {164, "Aascii Data", "ascii_data", true},
    {165, "Moving Shape", "move_shape", true},
    {175, "Animation", "animation", true},
    {176, "Direct Window", "direct_window", true},
    {177, "Indirect Window", "indirect_window", true},
    {178, "Alarm Display", "alarm_display", true},
    {179, "Trend Display", "trend_display", true},
    {192, "XY Display", "xy_display", true},
    {180, "Bar Graph", "bar_graph", true},
    {181, "Meter", "meter", true},
    {IDC_ES_ALARM_BAR, "Alarm Bar", "alarm_bar", true},
    {IDC_ES_RECIPE_TRANSFER, "Recipe Transfer", "recipe_transfer", true},
    {184, "Event Display", "event_display", true},
    {189, "Function Key", "m_funckey", true},
    {167, "Object Frame", "object_frame", false},
    {168, "Small Font", "w_dwFont", false},
    {169, "Transparent", "w_dwTransparent", false},
    {186, "Object Id", "m_Object_Id", false},
    {170, "Address", "m_PLC_Address", false},
    {187, "Common Window", "m_common_window", false},
    {188, "off-line write data", "m_offline_write", false},
};

}  // namespace hmi::shell
