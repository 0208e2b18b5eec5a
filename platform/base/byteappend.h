// Little-endian integers appended to a growing byte buffer (std::vector<BYTE>,
// std::string): the writer's counterpart of PutLE16 and PutLE32.
#pragma once

#include "platform/base/types.h"

namespace hmi {

template <class Bytes>
void AppendLE16(Bytes& out, WORD v) {
  out.push_back(typename Bytes::value_type(v & 0xFF));
  out.push_back(typename Bytes::value_type(v >> 8));
}

template <class Bytes>
void AppendLE32(Bytes& out, DWORD v) {
  AppendLE16(out, WORD(v));
  AppendLE16(out, WORD(v >> 16));
}

}  // namespace hmi
