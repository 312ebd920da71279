// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes through the whole reading of an element file (gzip, format
// detection, every reader) into an element set, and through the reading of a stored set.
// Nothing may crash, hang or grow without bound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include <cstring>

#include "elements/read_elements.h"
#include "elements/stored_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t problems = 0;
  elements::ReadOptions options;
  options.onEveryProblem = [&problems](const elements::Problem& problem) {
    if (problem.text.empty()) std::abort();  // every reason is said
    ++problems;
  };
  const elements::ReadResult result = elements::ReadElements(std::span(data, size), options);
  const elements::ReadReport& report = result.report;
  // A refused file keeps nothing; a kept one has a body, and every body makes an orbit.
  if (report.Refused() != result.set.empty()) std::abort();
  if (report.Skipped() != problems || report.Skipped() > report.Records()) std::abort();
  for (std::size_t i = 0; i < result.set.size(); ++i) {
    const orbital::ConicElements c = result.set.Conic(i);
    if (!(c.perihelionDistanceAu > 0) || !(c.eccentricity >= 0) || !std::isfinite(c.perihelionJd) ||
        !(c.inclinationDegrees >= 0 && c.inclinationDegrees <= 180)) {
      std::abort();
    }
    if (result.set.Name(i).empty()) std::abort();
  }
  // The same bytes as a stored set: refused whole, or read with every name in its place.
  std::size_t at = 0;
  const std::optional<elements::ElementSet> stored =
      elements::ReadStoredSet(size, [&](void* into, std::size_t bytes) {
        if (bytes > size - at) return false;
        std::memcpy(into, data + at, bytes);
        at += bytes;
        return true;
      });
  if (stored) {
    for (std::size_t i = 0; i < stored->size(); ++i) (void)stored->Name(i).size();
  }
  return 0;
}
