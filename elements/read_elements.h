// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an element file of any of the field's formats from its bytes: gzip or not, MPC
// one-line minor planets or comets, JPL SBDB JSON or CSV, MPC JSON, told by the content and
// never by the file's name.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "element_set.h"
#include "read_report.h"

namespace elements {

struct ReadOptions {
  // Called now and then from the reading thread with the input bytes consumed so far.
  std::function<void(std::uint64_t bytesDone, std::uint64_t bytesTotal)> progress;
  // Set from any thread to stop early: the result is then empty and marked cancelled.
  const std::atomic<bool>* cancel = nullptr;
  // Called for every problem as it is found (the report keeps the first few anyway).
  std::function<void(const Problem&)> onEveryProblem;
};

struct ReadResult {
  ElementSet set;
  ReadReport report;       // what was left out; Refused() when the file as a whole was
  bool cancelled = false;
};

// Reads every body of the bytes. Line ends LF or CRLF, a UTF-8 byte-order mark and trailing
// spaces are read alike. A damaged or cut-short gzip stream refuses the whole file; so does
// one with no readable body ("enthält keine Bahnelemente").
ReadResult ReadElements(std::span<const unsigned char> bytes, const ReadOptions& options = {});

// The same from a file, read in pieces; the file's name plays no part. A file that cannot
// be opened or read is refused with the system's reason.
ReadResult ReadElementFile(const std::string& path, const ReadOptions& options = {});

}  // namespace elements
