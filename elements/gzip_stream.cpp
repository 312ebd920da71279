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
  // The last bytes fed before: at a member's end ISA-L gives back the bytes it read ahead,
  // which may lie in the piece before this one.
  std::vector<unsigned char> tail;
};

GzipDecoder::GzipDecoder() : state_(std::make_unique<State>()) {}
GzipDecoder::~GzipDecoder() = default;

bool GzipDecoder::Feed(std::span<const unsigned char> compressed,
                       const std::function<void(std::string_view)>& text) {
  constexpr std::size_t kTailBytes = 64;  // more than ISA-L ever reads ahead
  State& s = *state_;
  if (s.failed) return false;
  std::vector<unsigned char> joined;  // given-back bytes of the piece before, then this piece
  const unsigned char* buffer = compressed.data();
  const unsigned char* next = buffer;
  std::size_t left = compressed.size();
  const auto fail = [&](const char* reason) {
    s.failed = true;
    error_ = reason;
    return false;
  };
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
    if (status != ISAL_DECOMP_OK && status != ISAL_END_INPUT) {
      return fail(status == ISAL_INCORRECT_CHECKSUM ? "die Prüfsumme des gzip-Stroms stimmt nicht"
                                                     : "der gzip-Strom ist beschädigt");
    }
    if (produced > 0) text(std::string_view(reinterpret_cast<const char*>(s.out.data()), produced));
    // Where the decoder stands now, as a count from this buffer's start: below zero when
    // it gave back bytes of the piece before.
    const unsigned char* const inputEnd = next + left;
    const std::intptr_t at = std::intptr_t(reinterpret_cast<std::uintptr_t>(s.inflate.next_in) -
                                           reinterpret_cast<std::uintptr_t>(buffer));
    const std::intptr_t size = inputEnd - buffer;
    if (at > size || -at > std::intptr_t(s.tail.size())) return fail("der gzip-Strom ist beschädigt");
    const bool progressed = at != next - buffer;
    if (at < 0) {
      std::vector<unsigned char> rest(s.tail.end() + at, s.tail.end());
      rest.insert(rest.end(), buffer, inputEnd);
      joined = std::move(rest);
      buffer = next = joined.data();
      left = joined.size();
      s.tail.clear();
    } else {
      next = buffer + at;
      left = std::size_t(inputEnd - next);
    }
    if (s.inflate.block_state == ISAL_BLOCK_FINISH) {
      s.inMember = false;
      s.anyMember = true;
      continue;
    }
    // No progress: all input is taken and the output has room, so more input is needed.
    if (produced == 0 && !progressed) break;
    if (left == 0 && produced < s.out.size()) break;
  }
  // Keep the end of what was fed, for bytes the decoder may give back at the next call.
  const std::size_t keep = std::min(kTailBytes, std::size_t(next - buffer) + left);
  std::vector<unsigned char> tail(next + left - keep, next + left);
  if (keep < kTailBytes && !s.tail.empty()) {
    const std::size_t more = std::min(kTailBytes - keep, s.tail.size());
    tail.insert(tail.begin(), s.tail.end() - std::ptrdiff_t(more), s.tail.end());
  }
  s.tail = std::move(tail);
  return true;
}

bool GzipDecoder::EndedWhole() const {
  const State& s = *state_;
  return !s.failed && !s.inMember && s.anyMember;
}

}  // namespace elements
