// SPDX-License-Identifier: GPL-3.0-or-later
// Element files in JSON: JPL's SBDB query API ({"signature", "fields": [...], "data":
// [[...], ...]}) and the MPC's CometEls.json and mpcorb_extended.json (an array of objects),
// read in one pass with simdjson's on-demand parser.
#pragma once

#include <string>

#include "element_set.h"
#include "read_report.h"

namespace elements {

// Reads a whole JSON document. Its buffer must hold kJsonPadding readable bytes past
// text.size() (text.capacity() >= text.size() + kJsonPadding). Each record that gives no
// body is reported by its number (1-based) and left out; a document that is not JSON, or
// not one of these, is refused.
inline constexpr std::size_t kJsonPadding = 64;
void ReadJsonElements(const std::string& text, ElementSet& set, ReadReport& report);

// JPL's SBDB query tool's CSV: a header row of field names, then one body a row (RFC 4180
// quoting, a quoted field may hold commas, quotes doubled and line ends). Rows are
// reported by their line number.
void ReadSbdbCsv(std::string_view text, ElementSet& set, ReadReport& report);

// True when the text's first line looks like the CSV header of SBDB fields.
bool LooksLikeSbdbCsv(std::string_view firstLine);

}  // namespace elements
