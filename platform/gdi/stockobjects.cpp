/*
 * Hands out one shared set of brushes, pens and fonts by index. The first call builds the whole
 * set, whichever index it asks for; later calls only pick a pointer from it. Since callers asking
 * for the same index get the same object, none may delete or alter it.
 */
#include "platform/gdi/stockobjects.h"

#include <cstring>

#include "platform/gdi/cbrush.h"
#include "platform/gdi/cfont.h"
#include "platform/gdi/cpen.h"

namespace hmi::gdi {
namespace {

// By the LOGFONT convention a positive height is that of the character cell, a negative one that
// of the characters themselves.
CFont* MakeFont(int height, int weight, const char* face) {
    auto* font = new CFont;
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    font->CreateFontIndirect(&lf);
    return font;
}

}  // namespace

CGdiObject* StockObject(int index) {
    // Built once and never destroyed: contexts keep pointers to them.
    static CBrush* const brushes[] = {
        new CBrush(RGB(255, 255, 255)), new CBrush(RGB(192, 192, 192)), new CBrush(RGB(128, 128, 128)),
        new CBrush(RGB(64, 64, 64)),    new CBrush(RGB(0, 0, 0)),
    };
    static CBrush* const nullBrush = [] {
        auto* b = new CBrush;
        LOGBRUSH lb{BS_NULL, 0, 0};
        b->CreateBrushIndirect(&lb);
        return b;
    }();
    static CPen* const whitePen = new CPen(PS_SOLID, 0, RGB(255, 255, 255));
    static CPen* const blackPen = new CPen(PS_SOLID, 0, RGB(0, 0, 0));
    static CPen* const nullPen = new CPen(PS_NULL, 0, 0);
    static CFont* const systemFont = MakeFont(16, FW_BOLD, "System");
    static CFont* const guiFont = MakeFont(-11, FW_NORMAL, "MS Shell Dlg");
    switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    // These five constants run from 0 to 4 in the order of the array, so GRAY_BRUSH (2) gives
    // RGB(128, 128, 128); reordering the array would swap colours.
    case BLACK_BRUSH: return brushes[index];
    case NULL_BRUSH: return nullBrush;
    case WHITE_PEN: return whitePen;
    case BLACK_PEN: return blackPen;
    case NULL_PEN: return nullPen;
    case SYSTEM_FONT: return systemFont;
    case DEFAULT_GUI_FONT: return guiFont;
    default: return nullptr;
    }
}

}  // namespace hmi::gdi
