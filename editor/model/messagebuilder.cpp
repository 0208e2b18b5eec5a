/*
 * Builds the text for a message code by joining table strings, fixed limits and the caller's
 * parameter. BuildMessage first settles the panel model and orientation, then one switch case
 * assembles the text; S fetches table strings by id, and ModelPanelSize supplies the pixel limits
 * that the size messages quote. Nothing is kept between calls.
 */
#include "editor/model/messagebuilder.h"

#include "editor/model/editorcontext.h"
#include "editor/model/messagestrings.h"

using namespace hmi::messages;

namespace {

// An id the table lacks gives an empty string, so the message loses that piece and keeps the rest.
CString S(UINT id) {
    LPCSTR text = MessageString(id);
    return CString(text ? text : "");
}

struct PanelSize {
    int width;
    int height;
};

// The panel size of each model code, as the compiler's window check uses it.
PanelSize ModelPanelSize(WORD modelCode) {
    // Model codes without a case of their own get 640 x 480, so a model with another panel needs a
    // case here before its size messages can quote its real limits.
    switch (modelCode) {
    case 3:
    case 4:
    case 5:
        return {320, 240};
    case 6:
        return {320, 234};
    case 9:
        return {480, 272};
    default:
        return {640, 480};
    }
}

}  // namespace

CString CMessageBuilder::BuildMessage(int code, CString p) {
    const CEditorContext& ctx = g_context;
    // Model code and orientation are both taken from the same source, the open document or the
    // context's current values, so that they describe one panel.
    const bool docOpen = ctx.GetActiveDoc() != nullptr;
    const WORD modelCode = docOpen ? ctx.GetActiveModelCode() : ctx.m_currentModelCode;
    const WORD portrait = docOpen ? ctx.GetActivePortrait() : ctx.m_currentPortrait;

    switch (code) {
    case 40:
        return S(IDS_UNATTACH_LIBRARY);
    case 30:
        return S(IDS_COMPILE_SUCCESS);
    case -1:
        return S(IDS_CANT_FIND) + p + " !";
    case -2:
        return S(IDS_CANT_FIND_2) + p + " !";
    case -3:
        return S(IDS_SAVE_BEFORE_COMPILE);
    case -4:
        return S(IDS_AUX_TYPE_UNDEFINED);
    case -10:
        return S(IDS_WINDOW_CAN_ONLY) + CEditorContext::IntToString(256) + S(IDS_GROUPED_OBJECTS);
    case -20:
        return S(IDS_INVALID_BITMAP);
    case -21:
        return S(IDS_NO_24BIT_BITMAP);
    case -22:
        return S(IDS_BITMAP_TOO_LARGE);
    case -30:
        return S(IDS_COMPILE_AGAIN);
    case -31:
        return S(IDS_CREATE_COMPILE_FILES);
    // Codes -32 to -37 put the parameter first because their table texts open with a colon; -38
    // and -39 put it last because theirs end in "Macro ID = ".
    case -32:
        return p + S(IDS_DEVICE_TYPE);
    case -33:
        return p + S(IDS_ADDRESS_LIMIT);
    case -34:
        return p + S(IDS_PROFILE_RECT);
    case -35:
        return p + S(IDS_DESTINATION_WINDOW);
    case -36:
        return p + S(IDS_ADDRESS_MISMATCH);
    case -37:
        return p + S(IDS_STATION_NUMBER);
    case -38:
        return S(IDS_MACRO_ID_UNDEFINED) + p;
    case -39:
        return S(IDS_MACRO_COMPILE_ERROR) + p;
    case -40:
        return S(IDS_PROJECT_ONLY_HAS) + CEditorContext::IntToString(20) + S(IDS_SHAPE_LIBRARIES);
    case -41:
        return S(IDS_PROJECT_ONLY_HAS_2) + CEditorContext::IntToString(20) + S(IDS_BITMAP_LIBRARIES);
    case -42:
        return S(IDS_INCLUDED_LIBRARIES);
    case -43:
    case -44:
        return S(IDS_OVERWRITE_ELEMENT);
    case -45:
        return S(IDS_MISSING_BITMAP_LIB) + " :\n\n" + p + "\n\n" + S(IDS_UNATTACH_BITMAP_LIB);
    case -46:
        return S(IDS_MISSING_SHAPE_LIB) + " :\n\n" + p + "\n\n" + S(IDS_UNATTACH_SHAPE_LIB);
    case -47:
        return S(IDS_IMPORT_LIBRARIES) + " :\n\n" + p;
    case -48:
        return p + "\n" + S(IDS_FILE_EXISTS) + " " + S(IDS_REPLACE_FILE);
    case -49:
        return S(IDS_DESTINATION_IN_USE) + " " + S(IDS_CLOSE_PROJECT);
    case -50:
        return S(IDS_WINDOW_NO_RANGE) + ctx.WindowNoToString(10) + S(IDS_AND) + ctx.WindowNoToString(1999) +
               S(IDS_RANGE_END);
    case -51: {
        PanelSize size = ModelPanelSize(modelCode);
        if (portrait == 1) std::swap(size.width, size.height);
        CString text;
        // Parameter "12" puts "(Windows 12) " in front; an empty one leaves the prefix out.
        if (!p.IsEmpty()) text = "(Windows " + p + ") ";
        return text + S(IDS_WINDOW_WIDTH_RANGE) + CEditorContext::IntToString(size.width) + S(IDS_AND_2) +
               CEditorContext::IntToString(50) + S(IDS_RANGE_END_2) + " \n" + S(IDS_WINDOW_HEIGHT_RANGE) +
               CEditorContext::IntToString(size.height) + S(IDS_AND_2) + CEditorContext::IntToString(50) +
               S(IDS_RANGE_END_2);
    }
    case -52:
        return S(IDS_TASK_BUTTON_WIDTH_RANGE) + CEditorContext::IntToString(200) + S(IDS_AND_3) +
               CEditorContext::IntToString(10) + S(IDS_RANGE_END_3) + " \n" + S(IDS_TASK_BUTTON_HEIGHT_RANGE) +
               CEditorContext::IntToString(100) + S(IDS_AND_3) + CEditorContext::IntToString(10) +
               S(IDS_RANGE_END_3);
    case -53:
        return CString("Fast Selection's width must be between  ") + CEditorContext::IntToString(200) + " and " +
               CEditorContext::IntToString(10) + " !\n" + "Fast Selection's height must be between " +
               CEditorContext::IntToString(ModelPanelSize(modelCode).height) + " and " +
               CEditorContext::IntToString(10) + " !";
    case -54:
        return S(IDS_DELETE_WINDOW) + p + S(IDS_DELETE_WINDOW_END);
    // The parameter is the upper limit here, since the table text already ends with the lower one,
    // "8 ~ ".
    case -55:
        return S(IDS_STRING_LENGTH_RANGE) + p + S(IDS_PIXELS);
    case -56:
        return S(IDS_OVERWRITE_WINDOW) + p + S(IDS_OVERWRITE_WINDOW_END);
    default:
        return S(IDS_RUN_ERROR);
    }
}
