// SPDX-License-Identifier: GPL-3.0-or-later
#include "gzip_stream.h"

#include <isa-l/igzip_lib.h>

#include <vector>

namespace elements {

bool StartsAsGzip(std::span<const unsigned char> bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

struct GzipDecoder::State {
  inflate_state inflate;
  std::vector<unsigned char> out = std::vector<unsigned char>(kPieceBytes);
  bool inMember = false;   // a member has started and not yet ended
  bool anyMember = false;  // at least one member ended whole
  bool failed = false;
};

GzipDecoder::GzipDecoder() : state_(std::make_unique<State>()) {}
GzipDecoder::~GzipDecoder() = default;

bool GzipDecoder::Feed(std::span<const unsigned char> compressed,
                       const std::function<void(std::string_view)>& text) {
  State& s = *state_;
  if (s.failed) return false;
  const unsigned char* next = compressed.data();
  std::size_t left = compressed.size();
  while (left > 0 || s.inMember) {
    if (!s.inMember) {
      // Zero bytes after the last member, as some tools pad, are no new member.
      if (*next == 0) {
        ++next;
        --left;
        continue;
      }
      isal_inflate_init(&s.inflate);
      s.inflate.crc_flag = ISAL_GZIP;
      s.inMember = true;
    }
    // isa-l takes 32-bit lengths: the input goes in slices.
    const std::size_t slice = std::min<std::size_t>(left, 1u << 30);
    s.inflate.next_in = const_cast<unsigned char*>(next);
    s.inflate.avail_in = std::uint32_t(slice);
    s.inflate.next_out = s.out.data();
    s.inflate.avail_out = std::uint32_t(s.out.size());
    const int status = isal_inflate(&s.inflate);
    const std::size_t produced = s.out.size() - s.inflate.avail_out;
    const std::size_t consumed = slice - s.inflate.avail_in;
    next += consumed;
    left -= consumed;
    if (status != ISAL_DECOMP_OK && status != ISAL_END_INPUT) {
      s.failed = true;
      error_ = status == ISAL_INCORRECT_CHECKSUM ? "die Prüfsumme des gzip-Stroms stimmt nicht"
                                                  : "der gzip-Strom ist beschädigt";
      return false;
    }
    if (produced > 0) text(std::string_view(reinterpret_cast<const char*>(s.out.data()), produced));
    if (s.inflate.block_state == ISAL_BLOCK_FINISH) {
      s.inMember = false;
      s.anyMember = true;
      continue;
    }
    // No progress: all input is taken and the output has room, so more input is needed.
    if (produced == 0 && consumed == 0) break;
    if (left == 0 && produced < s.out.size()) break;
  }
  return true;
}

bool GzipDecoder::EndedWhole() const {
  const State& s = *state_;
  return !s.failed && !s.inMember && s.anyMember;
}

}  // namespace elements
