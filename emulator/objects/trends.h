// Trends and XY plots. The sampling object (type 22 trend, 47 XY plot) lives
// in window 1 for the whole run: its periodic timer reads the channel words
// and keeps the samples in a ring. The display (type 23 trend, 48 XY plot)
// sits in any window and passes every event it gets to the sampling object it
// names, which draws the curves into the display's rectangle.
#pragma once

#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

INT TrendSamplingHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT XyPlotSamplingHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT TrendDisplayHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
INT XyPlotDisplayHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
// Puts the handlers, the samplers' window-open set-up and the arrival fields into the tables.
void InstallTrends();
