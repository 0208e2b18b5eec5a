#include "platform/base/bytes.h"
