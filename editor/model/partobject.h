// Objects of type 11 and above: texts, bitmaps, lamps, switches, numeric and
// ASCII fields, windows, alarms, trends and the attribute objects. A part is
// a screen object with up to three PLC addresses, a shape, a description and
// parameters whose meaning depends on the type.
#pragma once

#include <array>

#include "editor/model/baseobject.h"
#include "editor/model/sparsearray.h"

class CPartObject : public CBaseObject {
    DECLARE_SERIAL(CPartObject)

public:
    static constexpr int kAddresses = 3;
    static constexpr int kChannels = 16;

    CPartObject();

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CBaseObject& other) override;
    // r in screen pixels; the flag is not used.
    void SetObjectRect(RECT& r, RECT area, BOOL ignored) override;
    // 1 on success, else the address check's negative message code.
    int OffsetAddress(int delta) override;
    // Both answer 1, or -33 when the address would leave the address space.
    static int OffsetBit(BYTE& bit, DWORD& word, int delta);
    static int OffsetWord(DWORD& word, int delta);

    // Painting and hit testing in the editing view (partpainting.cpp).
    void Draw(CDC* dc, RECT clip, RECT src, RECT dst, BOOL scaled) override;
    // The screen rectangle when (x, y) in screen pixels hits the part, else
    // an empty one; first drops the bitmap, shape or text the type cannot use.
    CRect HitTest(CPoint point) override;
    void DrawAnimationPath(CDC* dc);
    void DrawBarGraphPreview(CDC* dc, RECT r);
    void DrawMeterPreview(CDC* dc, RECT r, BOOL scaled);
    void DrawMeterNeedle1(CDC* dc, RECT r, COLORREF color);
    void DrawMeterNeedle2(CDC* dc, RECT r, COLORREF color);

    CString GetNumericMask() const;
    CString GetAsciiMask() const;

    BYTE m_shapeLib = 100;
    BYTE m_shapeNo = 0;
    CString m_description;
    std::array<BYTE, kAddresses> m_addrAux{};
    std::array<BYTE, kAddresses> m_addrDevice{};
    std::array<CString, kAddresses> m_addrText{"0", "0", "0"};
    std::array<BYTE, kAddresses> m_addrFlag{};
    std::array<BYTE, kAddresses> m_addrWords{1, 1, 1};
    std::array<DWORD, kAddresses> m_addrUseTag{};
    // Tag names and the trend channel tables are held only by parts that use them.
    SparseArray<CString, kAddresses> m_addrTag;
    BYTE m_hasText = 0;
    BYTE m_option = 0;
    WORD m_paramA = 5;
    WORD m_paramB = 5;
    WORD m_style = 1;
    DWORD m_valueA = 0;
    DWORD m_valueB = 0;
    BYTE m_format = 0;
    BYTE m_formatB = 0;
    BYTE m_digits = 4;
    BYTE m_decimals = 0;
    DWORD m_limitLow = 0;
    DWORD m_limitHigh = 1;
    DWORD m_scaleLow = 0;
    DWORD m_scaleHigh = 1;
    BYTE m_keyFunction = 0;
    BYTE m_keyCode = 13;
    WORD m_windowNo = 10;
    SparseArray<WORD, kChannels, 1> m_channelA;
    SparseArray<WORD, kChannels, 2> m_channelB;
    SparseArray<WORD, kChannels, 1> m_channelC;
    SparseArray<WORD, kChannels, 2> m_channelD;

private:
    void SerializeTail(CArchive& ar, int version);
    void SerializeTrendTail(CArchive& ar, int version);
    // Parses address i, lets `offset` move it, and prints it back.
    template <class Offset>
    int OffsetOne(int i, Offset offset);
};
