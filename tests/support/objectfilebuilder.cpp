/*
 * Builds object files in memory, piece by piece, for tests to read back. The adding methods encode
 * their arguments at once as little-endian bytes in member buffers and raise the matching counts;
 * nothing is joined until Plain or Compressed is called. Both take the resource sections from
 * ResourcePart and the parameters, windows, items and macros from PanelImage. Plain puts the two
 * lengths in front, while Compressed writes a head and packs all but the start of the image.
 * Joining leaves the builder unchanged, so it can be added to and written again.
 */
#include "tests/support/objectfilebuilder.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formats/objectfile.h"
#include "platform/base/byteappend.h"
#include "platform/base/bytes.h"

namespace of = hmi::objfile;

namespace {

void Put8(std::vector<BYTE>& out, BYTE v) { out.push_back(v); }
void PutTag(std::vector<BYTE>& out, const char* tag) {
  out.push_back(BYTE(tag[0]));
  out.push_back(BYTE(tag[1]));
}
void Append(std::vector<BYTE>& out, const std::vector<BYTE>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
void AppendText(std::vector<BYTE>& out, const char* text, size_t n) { out.insert(out.end(), text, text + n); }

// Lays out a section as u32 size, two tag characters, u16 count and the data, so 8 bytes come
// before the data. The size stays 0 unless the caller gives one.
std::vector<BYTE> Section(const char* tag, WORD count, const std::vector<BYTE>& data, DWORD size = 0) {
  std::vector<BYTE> out;
  hmi::AppendLE32(out, size);
  PutTag(out, tag);
  hmi::AppendLE16(out, count);
  Append(out, data);
  return out;
}

}  // namespace

ObjectFileBuilder::Window& ObjectFileBuilder::Window::Add(const char* tag, const std::vector<BYTE>& body) {
  const of::ObjectRecordKind* kind = of::FindObjectRecordKind(of::Tag(tag[0], tag[1]));
  // A known tag gets exactly its kind's body size: a shorter body is filled up with zeros and a
  // longer one cut. An unknown tag keeps the body's own size.
  std::vector<BYTE> full(kind ? kind->wBodySize : body.size(), 0);
  std::copy_n(body.begin(), std::min(full.size(), body.size()), full.begin());
  return AddRaw(tag, full);
}

// Takes the body as it is, so a record of the wrong length can be made; the count still goes up by
// one.
ObjectFileBuilder::Window& ObjectFileBuilder::Window::AddRaw(const char* tag, const std::vector<BYTE>& body) {
  PutTag(abRecords, tag);
  Append(abRecords, body);
  ++wRecordCount;
  return *this;
}

ObjectFileBuilder::ObjectFileBuilder() = default;

// Offsets count from the start of the parameter block, which is also the start of the panel image,
// and must stay inside it.
void ObjectFileBuilder::SetParam8(DWORD offset, BYTE value) { m_abParams[offset] = value; }
void ObjectFileBuilder::SetParam16(DWORD offset, WORD value) { hmi::PutLE16(m_abParams + offset, value); }
void ObjectFileBuilder::SetParam32(DWORD offset, DWORD value) { hmi::PutLE32(m_abParams + offset, value); }

void ObjectFileBuilder::AddFont(INT font, WORD count) {
  // Font 0 gives the tag "F1", font 1 "F2".
  const char tag[3] = {'F', char('1' + font), 0};
  std::vector<BYTE> glyphs;
  // Every byte of a glyph is the low byte of its index, so a reader's glyphs can be told apart.
  for (WORD g = 0; g < count; ++g) glyphs.insert(glyphs.end(), of::kGlyphBytes[font], BYTE(g));
  m_sections.push_back(Section(tag, count, glyphs));
}

void ObjectFileBuilder::AddDriverCode(WORD kind, const std::vector<BYTE>& plc, const std::vector<BYTE>& aux) {
  std::vector<BYTE> data;
  hmi::AppendLE32(data, DWORD(plc.size()));
  hmi::AppendLE32(data, DWORD(aux.size()));
  hmi::AppendLE32(data, 0);
  Append(data, plc);
  Append(data, aux);
  // This size covers the whole section: 8 bytes of section header, 12 for the three numbers above,
  // then both code blocks.
  m_sections.push_back(Section("PD", kind, data, DWORD(20 + plc.size() + aux.size())));
}

void ObjectFileBuilder::AddBitmap(bool packed, WORD width, WORD height, const std::vector<WORD>& depths) {
  PutTag(m_abBitmaps, packed ? "C0" : "BE");
  // One call adds one bitmap, however many depths it has; each depth follows with its own size,
  // palette and pixels.
  hmi::AppendLE16(m_abBitmaps, WORD(depths.size()));
  for (WORD bits : depths) {
    hmi::AppendLE16(m_abBitmaps, width);
    hmi::AppendLE16(m_abBitmaps, height);
    hmi::AppendLE16(m_abBitmaps, bits);
    m_abBitmaps.insert(m_abBitmaps.end(), of::BitmapPaletteSize(bits), BYTE(7));
    const DWORD row = of::BitmapRowBytes(width, bits);
    if (packed) {
      // Each row: u16 length, then runs of (count, value) covering the row.
      std::vector<BYTE> rows;
      for (WORD y = 0; y < height; ++y) {
        std::vector<BYTE> runs;
        for (DWORD left = row; left > 0;) {
          // A run's count is one byte, so long rows are split: 600 bytes become runs of 255, 255
          // and 90.
          const BYTE n = BYTE(std::min<DWORD>(left, 255));
          runs.push_back(n);
          runs.push_back(BYTE(y));
          left -= n;
        }
        // The length includes its own two bytes: three runs take 6 bytes and are stored as 8.
        hmi::AppendLE16(rows, WORD(runs.size() + 2));
        Append(rows, runs);
      }
      hmi::AppendLE32(m_abBitmaps, DWORD(rows.size()));
      Append(m_abBitmaps, rows);
    } else {
      m_abBitmaps.insert(m_abBitmaps.end(), size_t(row) * height, BYTE(0x5A));
    }
  }
  ++m_wBitmaps;
}

// Writes a u16 state count, then for each state three words, the last its element count, and 16
// fixed bytes an element. States may differ in their number of elements, and a state with 0 has
// just the three words.
void ObjectFileBuilder::AddShape(const std::vector<WORD>& elementsPerState) {
  PutTag(m_abShapes, "SE");
  hmi::AppendLE16(m_abShapes, WORD(elementsPerState.size()));
  for (WORD elements : elementsPerState) {
    hmi::AppendLE16(m_abShapes, 40);
    hmi::AppendLE16(m_abShapes, 30);
    hmi::AppendLE16(m_abShapes, elements);
    for (WORD e = 0; e < elements; ++e) {
      for (WORD v : {WORD(1), WORD(2), WORD(30), WORD(20)}) hmi::AppendLE16(m_abShapes, v);
      for (BYTE v : {BYTE(1), BYTE(3), BYTE(255), BYTE(0), BYTE(1), BYTE(9)}) Put8(m_abShapes, v);
      hmi::AppendLE16(m_abShapes, 0xFFFF);
    }
  }
  ++m_wShapes;
}

void ObjectFileBuilder::AddRawSection(const char* tag, WORD count, const std::vector<BYTE>& data) {
  m_sections.push_back(Section(tag, count, data));
}

ObjectFileBuilder::Window& ObjectFileBuilder::AddWindow(WORD number, WORD width, WORD height) {
  Window& w = m_windows.emplace_back();
  w.wNumber = number;
  w.wWidth = width;
  w.wHeight = height;
  return w;
}

void ObjectFileBuilder::AddPointItem(const std::vector<std::pair<WORD, WORD>>& points) {
  std::vector<BYTE> entries;
  for (const auto& [x, y] : points) {
    hmi::AppendLE16(entries, x);
    hmi::AppendLE16(entries, y);
  }
  // The count is stored in one byte, so an item holds at most 255 points.
  AddRawItem(of::kItemPoints, BYTE(points.size()), entries);
}

void ObjectFileBuilder::AddTextItem(BYTE kind, const std::vector<std::string>& texts) {
  std::vector<BYTE> entries;
  for (const std::string& text : texts) {
    for (WORD v : {WORD(1), WORD(2), WORD(100), WORD(20)}) hmi::AppendLE16(entries, v);
    Put8(entries, 4);
    Put8(entries, 1);
    hmi::AppendLE16(entries, WORD(text.size()));
    Put8(entries, 0);
    AppendText(entries, text.data(), text.size());
    // The fields before the text take 13 bytes, so a text of even length needs one more to end the
    // entry on an even size: "ab" gives 13 + 2 + 1 = 16 and "abc" 13 + 3 = 16.
    if (text.size() % 2 == 0) Put8(entries, 0);
  }
  AddRawItem(kind, BYTE(texts.size()), entries);
}

void ObjectFileBuilder::AddRawItem(BYTE kind, BYTE count, const std::vector<BYTE>& entries) {
  PutTag(m_abItems, "HA");
  Put8(m_abItems, kind);
  Put8(m_abItems, count);
  Append(m_abItems, entries);
  ++m_wItems;
}

void ObjectFileBuilder::AddMacro(WORD id, WORD globals, const std::vector<BYTE>& constants, DWORD instructions,
                                 DWORD entry) {
  hmi::AppendLE16(m_abMacros, id);
  hmi::AppendLE16(m_abMacros, globals);
  hmi::AppendLE16(m_abMacros, 2048);
  // Counts the constants in bytes, not in entries.
  hmi::AppendLE16(m_abMacros, WORD(constants.size()));
  hmi::AppendLE32(m_abMacros, instructions);
  hmi::AppendLE32(m_abMacros, entry);
  Append(m_abMacros, constants);
  for (DWORD i = 0; i < instructions; ++i) {
    // An instruction takes 16 bytes, this number and three zeros. The last one gets 31 and those
    // before it 2, so 3 instructions read 2, 2, 31.
    hmi::AppendLE32(m_abMacros, i + 1 == instructions ? 31 : 2);
    for (int j = 0; j < 3; ++j) hmi::AppendLE32(m_abMacros, 0);
  }
  ++m_nMacros;
}

std::vector<BYTE> ObjectFileBuilder::ResourcePart() const {
  std::vector<BYTE> out(of::kResourceStampSize, 0);
  // Works on a copy, so the bitmap and shape sections added below do not pile up in the builder
  // when it is written twice.
  std::vector<std::vector<BYTE>> sections = m_sections;
  // A list without entries gets no section at all, and the section count written below leaves it
  // out too.
  if (m_wBitmaps) sections.push_back(Section("BL", m_wBitmaps, m_abBitmaps));
  if (m_wShapes) sections.push_back(Section("SL", m_wShapes, m_abShapes));
  hmi::AppendLE16(out, WORD(sections.size()));
  for (const std::vector<BYTE>& section : sections) Append(out, section);
  return out;
}

std::vector<BYTE> ObjectFileBuilder::PanelImage() const {
  std::vector<BYTE> out(m_abParams, m_abParams + sizeof m_abParams);
  // Gathered apart because the total length has to be written before the windows themselves.
  std::vector<BYTE> windows;
  for (const Window& w : m_windows) {
    PutTag(windows, "WI");
    for (WORD v : {w.wNumber, w.wWidth, w.wHeight, w.wRecordCount, w.awUnderlay[0], w.awUnderlay[1],
                   w.awUnderlay[2], WORD(0), WORD(0)})
      hmi::AppendLE16(windows, v);
    Append(windows, w.abRecords);
  }
  AppendText(out, of::kWindowMarker, of::kMarkerSize);
  hmi::AppendLE32(out, DWORD(windows.size()));
  // A field of 0 or more replaces the true number, so a test can make a count that disagrees with
  // the windows present.
  hmi::AppendLE16(out, m_nWindowCountField >= 0 ? WORD(m_nWindowCountField) : WORD(m_windows.size()));
  Append(out, windows);
  AppendText(out, of::kItemMarker, of::kMarkerSize);
  hmi::AppendLE16(out, m_wItems);
  Append(out, m_abItems);
  // A ready-made macro section wins over macros added one by one, which are then left out.
  if (!m_abMacroSection.empty()) {
    Append(out, m_abMacroSection);
  } else if (m_nMacros) {
    PutTag(out, "ME");
    hmi::AppendLE16(out, WORD(m_nMacros));
    Append(out, m_abMacros);
  }
  return out;
}

std::vector<BYTE> ObjectFileBuilder::Plain() const {
  const std::vector<BYTE> resource = ResourcePart();
  const std::vector<BYTE> image = PanelImage();
  std::vector<BYTE> out;
  hmi::AppendLE32(out, DWORD(resource.size()));
  hmi::AppendLE32(out, DWORD(image.size()));
  Append(out, resource);
  Append(out, image);
  return out;
}

std::vector<BYTE> ObjectFileBuilder::Compressed() const {
  // The library is set up once per process, on the first call; if that fails, this and later calls
  // return no bytes.
  static const bool bLzoReady = lzo_init() == LZO_E_OK;
  if (!bLzoReady) return {};
  const std::vector<BYTE> resource = ResourcePart();
  const std::vector<BYTE> image = PanelImage();
  // The first kRawImageBytes of the image are stored unpacked, so the image must be at least that
  // long.
  const size_t rest = image.size() - of::kRawImageBytes;
  // LZO can make data that does not shrink slightly longer; this is its worst case, as the
  // compressor does not check the room it has.
  std::vector<BYTE> packed(rest + rest / 16 + 64 + 3);
  std::vector<BYTE> work(LZO1X_1_MEM_COMPRESS);
  lzo_uint packedLength = 0;
  lzo1x_1_compress(image.data() + of::kRawImageBytes, rest, packed.data(), &packedLength, work.data());
  packed.resize(packedLength);

  std::vector<BYTE> out(of::kCompressedHeadSize, 0);
  std::memcpy(out.data(), of::kCompressedMagic, sizeof of::kCompressedMagic);
  hmi::PutLE32(&out[of::kHeadVersion], 1);
  // The head repeats values from the parameter block, so they are taken from there and agree with
  // the image whatever the test has set.
  std::memcpy(&out[of::kHeadFormatVersion], m_abParams, 4);
  hmi::PutLE32(&out[of::kHeadPlcType], hmi::GetLE16(m_abParams + 4));
  hmi::PutLE32(&out[of::kHeadPopupSlots], m_abParams[51]);
  hmi::PutLE32(&out[of::kHeadTaskBar], m_abParams[18]);
  std::memcpy(&out[of::kHeadPasswordBlock], m_abParams + 112, 24);
  hmi::PutLE32(&out[of::kHeadExternalDriver], m_abParams[179]);
  hmi::PutLE32(&out[of::kHeadResourceLength], DWORD(resource.size()));
  // Measured from the end of the head, where the resource part starts.
  hmi::PutLE32(&out[of::kHeadImageOffset], DWORD(resource.size()));
  hmi::PutLE32(&out[of::kHeadExpandedLength], DWORD(image.size()));
  // Both lengths include the raw start: an image of raw size R with P packed bytes after it is
  // stored as R + P.
  hmi::PutLE32(&out[of::kHeadStoredLength], DWORD(of::kRawImageBytes + packed.size()));
  Append(out, resource);
  out.insert(out.end(), image.begin(), image.begin() + of::kRawImageBytes);
  Append(out, packed);
  return out;
}

bool ObjectFileBuilder::Write(const std::string& path, bool compressed) const {
  return WriteBytes(path, compressed ? Compressed() : Plain());
}

bool WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed first in any case, and a failed close counts as a failed write, since
  // buffered bytes may only reach the disk then.
  return std::fclose(file) == 0 && ok;
}

std::vector<BYTE> RectBody(size_t size, WORD l, WORD t, WORD r, WORD b, BYTE fill) {
  // Made at least 8 bytes long so that the four corners fit, then cut to the size asked for: with
  // size 6 the last one, b, is dropped.
  std::vector<BYTE> body(std::max<size_t>(size, 8), fill);
  hmi::PutLE16(&body[0], l);
  hmi::PutLE16(&body[2], t);
  hmi::PutLE16(&body[4], r);
  hmi::PutLE16(&body[6], b);
  body.resize(size);
  return body;
}

// Overwrites six bytes from at on, so body must already reach at + 6.
void PutAddress(std::vector<BYTE>& body, size_t at, BYTE device, BYTE qualifier, DWORD address) {
  body[at] = device;
  body[at + 1] = qualifier;
  hmi::PutLE32(&body[at + 2], address);
}
