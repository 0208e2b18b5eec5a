/*
 * Walks a library slot by slot and item by item, builds one record per used item in memory and
 * writes it in a single call. The use marks in m_numbers have to be complete before a pass, and
 * references are right only after it, since numbers are given along the way. Nothing skips the
 * write once a number is taken, so number n belongs to the n-th record of its kind, counted from
 * 0. Shapes also push vertex lists into the item stream as they go.
 */
#include "editor/compiler/librarycompiler.h"

#include <vector>

#include "editor/compiler/compilelog.h"
#include "editor/compiler/drawingelement.h"
#include "editor/compiler/itemstream.h"
#include "editor/compiler/librarynumbers.h"
#include "editor/libraries/bitmaplib.h"
#include "editor/libraries/shapelib.h"
#include "editor/model/baseobject.h"
#include "editor/model/dib.h"
#include "formats/objectfile.h"
#include "platform/base/byteappend.h"
#include "platform/base/bytes.h"
#include "platform/base/cfile.h"

namespace of = hmi::objfile;
using hmi::compiler::StateImageSource;

CLibraryCompiler::CLibraryCompiler(CLibraryNumbers& numbers, CItemStream& items, CCompileLog& log,
                                   const CEditorContext& context)
    : m_numbers(numbers), m_items(items), m_log(log), m_context(context) {}

// Gives up in two stages: an empty bitmap yields a blank source, while one with too few pixel
// bytes keeps its size and colours but gets no row function.
StateImageSource CLibraryCompiler::ImageOf(const CDIB& dib) {
    StateImageSource image;
    const CSize size = dib.GetDimensions();
    if (dib.IsEmpty() || size.cx <= 0 || size.cy <= 0 || !dib.m_bits) return image;
    image.width = DWORD(size.cx);
    image.height = DWORD(size.cy);
    image.bits = dib.GetBitsPerPixel();
    for (DWORD i = 0; i < dib.m_colorCount && dib.m_colorTable; ++i) {
        const RGBQUAD& q = dib.m_colorTable[i];
        image.colours.push_back(hmi::compiler::RgbEntry{q.rgbRed, q.rgbGreen, q.rgbBlue});
    }
    // The check below multiplies in 64 bits so that large sizes cannot wrap past it. A stride of 8
    // with 4 rows needs at least 32 bytes of pixels.
    const DWORD stride = dib.GetRowStride();
    // Rows are stored bottom-up; a bitmap whose pixels do not cover its rows
    // is not storable (no row function).
    if (ULONGLONG(stride) * image.height > dib.m_imageSize || stride < of::BitmapRowBytes(image.width, image.bits))
        return image;
    const BYTE* bits = dib.m_bits;
    const DWORD height = image.height;
    // Row 0 is the top row, stored last: with 4 rows, y = 0 reads at 3 * stride. The function
    // keeps a plain pointer into the bitmap, so the CDIB must stay alive and unchanged as long as
    // the source is used.
    image.row = [bits, stride, height](DWORD y) { return bits + size_t(height - 1 - y) * stride; };
    return image;
}

void CLibraryCompiler::CompileBitmaps(const CBitmapLIB& library, const SlotNames& names, CFile& out) {
    for (int slot = 0; slot < CLibraryNumbers::kSlots; ++slot) {
        // An item marked used in an unnamed slot is passed over without a message and stays
        // unnumbered.
        if (names[size_t(slot)].IsEmpty()) continue;
        for (int item = 0; item < CLibraryNumbers::kItems; ++item) {
            if (!m_numbers.IsUsed(CLibraryNumbers::kBitmaps, slot, item)) continue;
            const BYTE states = library.GetBitmapCount(BYTE(slot), BYTE(item));
            if (states == 0) continue;
            const bool packed = library.GetCompressFlag(BYTE(slot), BYTE(item)) != 0;
            // Every state is checked before the record begins, so a refused
            // bitmap leaves no partial record behind.
            std::vector<StateImageSource> images;
            int refused = -1;
            for (int s = 0; s < states && refused < 0; ++s) {
                const CDIB* dib = library.GetBitmap(BYTE(slot), BYTE(item), BYTE(s));
                // A state without a bitmap enters as a blank source and takes the same test. The
                // loop stops at the first refusal, so the message names the lowest refused state.
                images.push_back(dib ? ImageOf(*dib) : StateImageSource{});
                if (!hmi::compiler::IsStorableImage(images.back())) refused = s;
            }
            if (refused >= 0) {
                m_log.AddError("Bitmap overange : Library = " + names[size_t(slot)] + ",  Bitmap No. =  " +
                               CString(std::to_string(item)) + ", State No. = " + CString(std::to_string(refused)));
                // Only this item is lost. When the numbers run out below, the whole pass ends
                // instead, as no later item could get one.
                continue;
            }
            if (!m_numbers.Number(CLibraryNumbers::kBitmaps, slot, item)) {
                m_log.AddError("Too many library bitmaps (more than 65535)");
                return;
            }
            std::vector<BYTE> record;
            hmi::AppendLE16(record, packed ? of::kTagBitmapPacked : of::kTagBitmapPlain);
            hmi::AppendLE16(record, states);
            for (const StateImageSource& image : images) {
                const std::vector<BYTE> bytes = hmi::compiler::BuildStateImage(m_context, image, packed);
                record.insert(record.end(), bytes.begin(), bytes.end());
            }
            out.Write(record.data(), UINT(record.size()));
        }
    }
}

void CLibraryCompiler::CompileShapes(const CShapeLIB& library, const SlotNames& names, CFile& out) {
    for (int slot = 0; slot < CLibraryNumbers::kSlots; ++slot) {
        if (names[size_t(slot)].IsEmpty()) continue;
        for (int item = 0; item < CLibraryNumbers::kItems; ++item) {
            if (!m_numbers.IsUsed(CLibraryNumbers::kShapes, slot, item)) continue;
            const BYTE states = library.GetUsedStateCount(BYTE(slot), BYTE(item));
            if (states == 0) continue;
            // Taken before the elements are built, so a shape that gets no number adds no vertex
            // lists to the item stream.
            if (!m_numbers.Number(CLibraryNumbers::kShapes, slot, item)) {
                m_log.AddError("Too many library shapes (more than 65535)");
                return;
            }
            std::vector<BYTE> record;
            hmi::AppendLE16(record, of::kTagShape);
            hmi::AppendLE16(record, states);
            for (int s = 0; s < states; ++s) {
                const CRect rect = library.GetStateRect(BYTE(slot), BYTE(item), BYTE(s));
                const CObList* objects = library.GetStateObjects(BYTE(slot), BYTE(item), BYTE(s));
                // Both edges count as part of the shape: left 10 and right 19 give a width of 10.
                hmi::AppendLE16(record, WORD(rect.right - rect.left + 1));
                hmi::AppendLE16(record, WORD(rect.bottom - rect.top + 1));
                hmi::AppendLE16(record, WORD(objects ? objects->GetCount() : 0));
                for (POSITION pos = objects ? objects->GetHeadPosition() : nullptr; pos;) {
                    const auto* object = static_cast<const CBaseObject*>(objects->GetNext(pos));
                    CRect r = object->m_rect;
                    hmi::compiler::ClampRect(r, CSize(), true);
                    BYTE element[of::kDrawingElementSize];
                    // The vertex list goes to the item stream at once, ahead of the record that
                    // refers to it; an object without vertices gets 0xFFFF here.
                    hmi::compiler::BuildDrawingElement(element, *object, r, m_items.AddPointListItem(*object));
                    record.insert(record.end(), element, element + sizeof element);
                }
            }
            out.Write(record.data(), UINT(record.size()));
        }
    }
}
