// Everything platform/base offers, for code that wants the whole framework layer at once.
#pragma once

#include "platform/base/bytes.h"
#include "platform/base/carray.h"
#include "platform/base/clist.h"
#include "platform/base/cmap.h"
#include "platform/base/cobject.h"
#include "platform/base/codepage.h"
#include "platform/base/cstring.h"
#include "platform/base/ctime.h"
#include "platform/base/geometry.h"
#include "platform/base/inidocument.h"
#include "platform/base/locations.h"
#include "platform/base/nocase.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/base/types.h"
#include "platform/base/wholefile.h"
