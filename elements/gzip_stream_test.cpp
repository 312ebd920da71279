// SPDX-License-Identifier: GPL-3.0-or-later
#include "gzip_stream.h"

#include <gtest/gtest.h>

#include "gzip_for_tests.h"

#include <string>

namespace elements {
namespace {


// Pieces of any size, down to single bytes, decode to the same text: the bytes the decoder
// reads ahead and gives back at a member's end may lie in the piece before.
TEST(GzipDecoder, DecodesMembersFedInPiecesOfAnySize) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "Zeile " + std::to_string(i * 7919 % 1000) + "\n";
  const std::string stream = GzipOf(text.substr(0, 5000), 1) + GzipOf(text.substr(5000), 9) + GzipOf("", 6);
  for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(17), std::size_t(4096), stream.size()}) {
    GzipDecoder decoder;
    std::string decoded;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      const std::string_view part = std::string_view(stream).substr(at, piece);
      ASSERT_TRUE(decoder.Feed({reinterpret_cast<const unsigned char*>(part.data()), part.size()},
                               [&](std::string_view out) { decoded.append(out); }))
          << piece << ": " << decoder.Error();
    }
    EXPECT_TRUE(decoder.EndedWhole()) << piece;
    EXPECT_EQ(decoded, text) << piece;
  }
}

}  // namespace
}  // namespace elements
