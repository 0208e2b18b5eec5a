// Runs received bytes through both ends of the panel link: the panel's frame
// parser walking a stream of frames (resynchronising after a bad one) and the
// PC's reply reader fed in pieces. The first two bytes choose the pending
// write count, the awaited read count and whether the reader starts with
// nothing awaited.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <span>

#include "formats/panelframe.h"
#include "formats/panelreplyreader.h"

using namespace hmi::panel;

namespace {

void WalkFrames(std::span<const BYTE> stream, WORD pendingWrite) {
  while (!stream.empty()) {
    const FrameParse parse = ParsePanelFrame(stream, pendingWrite);
    if (parse.status == FrameStatus::Incomplete) return;
    if (parse.size > stream.size()) std::abort();
    if (parse.status == FrameStatus::Complete) {
      const PanelFrame& frame = parse.frame;
      if (frame.payload.size() + kHeadSize != parse.size || frame.data.size() > frame.payload.size()) std::abort();
      pendingWrite = frame.op == kOpWriteHead && frame.payload.size() == kMemoryRequestLength ? frame.count : 0;
    }
    stream = stream.subspan(parse.size ? parse.size : 1);
  }
}

// Between replies (nothingAwaited, every other reply) only a password
// refusal may be reported.
void ReadReplies(std::span<const BYTE> stream, WORD readCount, bool nothingAwaited) {
  PanelReplyReader reader;
  if (!reader.Expect(readCount)) return;
  if (nothingAwaited) reader.ExpectNothing();
  size_t piece = 1;
  while (!stream.empty()) {
    const std::span<const BYTE> chunk = stream.first(std::min(piece, stream.size()));
    size_t used = 0;
    const ReplyKind kind = reader.Feed(chunk, &used);
    if (nothingAwaited && kind != ReplyKind::Pending && kind != ReplyKind::BadPassword) std::abort();
    if (kind != ReplyKind::Pending) {
      if (reader.Data().size() > kMaxTransfer) std::abort();
      nothingAwaited = !nothingAwaited && kind == ReplyKind::Ack;
      if (nothingAwaited)
        reader.ExpectNothing();
      else
        reader.Expect(readCount);
    }
    if (used > chunk.size()) std::abort();
    stream = stream.subspan(used ? used : chunk.size());
    piece = piece % 7 + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::span<const BYTE> bytes(data + 2, size - 2);
  WalkFrames(bytes, WORD(data[0] + 1));
  ReadReplies(bytes, WORD(data[1]) + (data[0] & 1), (data[0] & 2) != 0);
  return 0;
}
