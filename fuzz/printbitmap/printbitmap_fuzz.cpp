// A ".bmp" file as a printed page's picture reads it: refused, or a 40-byte
// header with its colour table and every pixel row, which then stretches onto
// a small printer page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "emulator/shell/printlayout.h"
#include "platform/gdi/cprinterdc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CPrinterDC* page = [] {
    auto* dc = new CPrinterDC(36, QPageSize::A8);
    dc->SetPreview(true);
    dc->StartDoc("fuzz");
    dc->StartPage();
    return dc;
  }();
  hmi::shell::LoadedBitmap bitmap;
  if (!hmi::shell::ReadBitmapForPrint(std::string(reinterpret_cast<const char*>(data), size), bitmap)) return 0;
  const BITMAPINFOHEADER& h = bitmap.info.bmiHeader;
  const long height = std::labs(long(h.biHeight));
  const std::size_t stride = ((std::size_t(h.biBitCount) * std::size_t(h.biWidth) + 31) / 32) * 4;
  if (h.biSize != 40 || h.biWidth <= 0 || height <= 0 || h.biClrUsed > 256) std::abort();
  if (bitmap.bits.size() != stride * std::size_t(height) || h.biSizeImage != bitmap.bits.size()) std::abort();
  page->StretchDIBits(3, 4, 40, 30, 0, 0, h.biWidth, int(height), bitmap.bits.data(), &bitmap.info, DIB_RGB_COLORS,
                      SRCCOPY);
  return 0;
}
