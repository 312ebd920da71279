// SPDX-License-Identifier: GPL-3.0-or-later
// A gzip stream decoded piece by piece with ISA-L's inflate (several times zlib's speed),
// every member's CRC and length checked, members one after another read as one text.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace elements {

// True when the bytes start as a gzip stream does (1f 8b).
bool StartsAsGzip(std::span<const unsigned char> bytes);

class GzipDecoder {
 public:
  GzipDecoder();
  ~GzipDecoder();
  GzipDecoder(const GzipDecoder&) = delete;
  GzipDecoder& operator=(const GzipDecoder&) = delete;

  // Decodes the next compressed bytes, handing each decoded piece to text (which may be
  // called many times, never with more than kPieceBytes). false once the stream is damaged:
  // Error() then says why, and nothing more is decoded.
  static constexpr std::size_t kPieceBytes = 1 << 20;
  bool Feed(std::span<const unsigned char> compressed, const std::function<void(std::string_view)>& text);

  // After the last Feed: true when the stream ended with a whole member (and no
  // undecodable trailing bytes), false when it was cut short or damaged.
  bool EndedWhole() const;
  const std::string& Error() const { return error_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string error_;
};

}  // namespace elements
