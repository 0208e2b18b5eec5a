/*
 * Stores a font as a LOGFONT and turns such a description into a QFont on request. The creating
 * functions all end in CreateFontIndirect, which fills m_log and marks the object created; no Qt
 * font is kept here. ToQFont is static and works from the LOGFONT and scale it is given, so it
 * does not depend on the created state.
 */
#include "platform/gdi/cfont.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/fontsubstitution.h"

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) {
    // A created font is not overwritten; DeleteObject has to come first.
    if (GetSafeHandle() || !logFont) return FALSE;
    m_log = *logFont;
    // strncpy in the other creating functions may fill the name without a terminator, so it is set
    // here for all of them.
    m_log.lfFaceName[LF_FACESIZE - 1] = '\0';
    MarkCreated(true);
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName) {
    LOGFONT lf;
    // There are 720 tenths of a point to an inch, and 360 rounds to nearest: 90 gives 9000 / 720 =
    // 12, stored as -12 to mean character height.
    lf.lfHeight = -((pointSize * 96 + 360) / 720);
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* logFont) const {
    // DeleteObject leaves m_log as it was, so the created state decides.
    if (!GetSafeHandle() || !logFont) return 0;
    *logFont = m_log;
    return int(sizeof(LOGFONT));
}

QFont CFont::ToQFont(const LOGFONT& log, double scale) {
    QFont font(hmi::gdi::SubstituteFace(log.lfFaceName, log.lfPitchAndFamily));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    const int weight = log.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(log.lfWeight, 1, 1000);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(log.lfItalic != 0);
    font.setUnderline(log.lfUnderline != 0);
    font.setStrikeOut(log.lfStrikeOut != 0);
    font.setKerning(false);
    const int height = int(std::lround(log.lfHeight * scale));
    if (height < 0) {
        font.setPixelSize(-height);
    } else {
        // A cell height: find the em size whose ascent plus descent fits it.
        const int cell = height > 0 ? height : int(std::lround(16 * scale));
        // Scales the em by wanted over measured height: for a cell of 16, an em of 16 measuring 19
        // leads to 13. The pass limit ends sizes that swing between two values.
        int em = std::max(1, cell);
        for (int i = 0; i < 4; ++i) {
            font.setPixelSize(em);
            const QFontMetrics m(font);
            const int got = m.ascent() + m.descent();
            if (got == cell || got <= 0) break;
            const int next = std::max(1, int(std::lround(double(em) * cell / got)));
            if (next == em) {
                // Rounding can stall one step too large; the smaller em keeps the text within the
                // cell.
                if (got > cell && em > 1) font.setPixelSize(em - 1);
                break;
            }
            em = next;
        }
    }
    if (log.lfWidth > 0) {
        // Measured after the pixel size is final, since the stretch is a percentage of the natural
        // width: 9 wanted over 6 gives 150.
        const int average = QFontMetrics(font).averageCharWidth();
        const int width = int(std::lround(log.lfWidth * scale));
        if (average > 0) font.setStretch(std::clamp(width * 100 / average, 1, 4000));
    }
    return font;
}
