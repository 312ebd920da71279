// SPDX-License-Identifier: GPL-3.0-or-later
// Element files in JSON: JPL's SBDB query API ({"signature", "fields": [...], "data":
// [[...], ...]}) and the MPC's CometEls.json and mpcorb_extended.json (an array of objects),
// read in one pass with simdjson's on-demand parser, one record at a time, so that the
// parser's memory follows the largest record and not the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "element_set.h"
#include "read_report.h"

namespace elements {

// Reads a whole JSON document. Its buffer should hold kJsonPadding readable bytes past
// text.size() (text.capacity() >= text.size() + kJsonPadding); a text without them is read
// from a copy. Each record (an element of the MPC's array, a row of the SBDB's "data") that
// gives no body is reported by its number (1-based) and left out. A document that is not
// JSON, or not one of these, is refused with the byte (1-based) where reading stopped;
// bodies read before a fault near the end stay in the set, the refusal says the rest.
inline constexpr std::size_t kJsonPadding = 64;
void ReadJsonElements(const std::string& text, ElementSet& set, ReadReport& report);

// JPL's SBDB query tool's CSV: a header row of field names, then one body a row (RFC 4180
// quoting, a quoted field may hold commas, quotes doubled and line ends). Rows are
// reported by their line number.
void ReadSbdbCsv(std::string_view text, ElementSet& set, ReadReport& report);

// True when the text's first line looks like the CSV header of SBDB fields: names only,
// two or more of them SBDB's element fields (e, q, a, i, om, w, tp, ma, epoch, full_name).
bool LooksLikeSbdbCsv(std::string_view firstLine);

// What the two SBDB readers share: the fields by JPL's names, and a row turned into a body.
enum class SbdbField : std::uint8_t {
  FullName, PrimaryDesignation, Kind,                   // full_name, pdes, kind ("an", "cn", ...)
  E, Q, A, I, Om, W, Tp, Ma,                            // q, a in AU; angles in degrees; tp JD (TDB)
  Epoch, EpochMjd,                                      // epoch JD (TDB); epoch_mjd or epoch.mjd, MJD
  H, M1,                                                // H of minor planets, M1 of comets, magnitudes
  Count
};
inline constexpr std::size_t kSbdbFields = std::size_t(SbdbField::Count);
std::optional<SbdbField> SbdbFieldOf(std::string_view name);  // nullopt: a field no body needs

// Why a head with these fields gives no body ("Feld „e“ fehlt im Kopf"), or an empty text.
std::string SbdbHeadProblem(const std::array<bool, kSbdbFields>& present);

// A field's value as a record holds it: the text of a string or of a number, none for
// null or an absent field, or something else (true, an object, a list).
struct FieldValue {
  enum class Form : std::uint8_t { None, Text, Other };
  Form form = Form::None;
  std::string_view text;
};

// The body one SBDB row gives, or why it gives none (German). body.name points into the
// values' texts; q and T are used where the row gives T, a and M at the epoch otherwise.
std::string SbdbBodyOf(const std::array<FieldValue, kSbdbFields>& values, Body& body);

}  // namespace elements
