// The printer output: the print window's pixels, 24 rows at a time, encoded as
// the command stream of the configured printer (system parameter byte +93:
// 1 and 2 two dot-matrix bit-image sets, 3 a PCL raster printer) and handed to
// the panel link's printer command. A pixel prints unless its colour is 130
// (paper). Each block is kept in a ring of ten slots so that its bytes stay in
// place until the link's writer has sent them.
#pragma once

#include <vector>

#include "platform/base/types.h"

inline constexpr INT kPrinterSlotCount = 10;
inline constexpr INT kPrinterMinSlotBytes = 2048;
inline constexpr BYTE kPaperColour = 130;
inline constexpr INT kPrintBandRows = 24;

// Head, alarm sequence and ring forgotten (kernel init).
void PrinterStateReset();
// The ring from pool 1 when a printer is configured (kernel start). A slot
// holds the largest block of the print window's width.
void PrinterRingCreate();
bool PrinterRingExists();
INT PrinterHeadSlot();
INT PrinterSlotBytes();
// The next alarm print sequence number (from 0).
INT NextAlarmPrintSequence();

// Enters the print window's definition (the screen's size for the panel
// model, one print server object) as window 7's (kernel start).
void PrintWindowDefine();
// The print window's own pixel buffer, kept by the printer output: the print
// pop-up reuses the print window's pool, so the pixels live apart from it.
BYTE* PrintWindowPixels(INT width, INT height);

// Copies n bytes into the head slot (further slots when they do not fit in
// one) and hands them to the link.
void PrinterWrite(const BYTE* bytes, INT n);

// The blocks one band of `bands` 8-row groups from row `firstRow` of a
// width x height picture gives for printer type `type`; rows outside the
// picture are paper. Types other than 1, 2, 3 give none.
std::vector<std::vector<BYTE>> EncodePrinterBand(INT type, const BYTE* pixels, INT width, INT height,
                                                 INT firstRow, INT bands);
// Encodes the band of the print window from `firstRow` and sends it.
void PrinterPrintLine(INT firstRow, INT bands, INT flag);
// Type 3: the raster start. Others: nothing.
void PrinterBeginRaster(BYTE* sequence);
// Type 1: the stored end sequence with mode 1; type 3: the raster end.
void PrinterFinishPage(BYTE* sequence, INT mode);
void PrinterRelease(BYTE* sequence);
// One form feed.
void PrinterFormFeed();
// Stores the type-1 end sequence into a print server's sequence buffer.
void PrinterStoreEndSequence(BYTE* sequence);
