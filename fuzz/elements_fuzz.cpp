// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes through the whole reading of an element file (gzip, format
// detection, every reader) into an element set. Nothing may crash, hang or grow without bound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "elements/read_elements.h"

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
  return 0;
}
