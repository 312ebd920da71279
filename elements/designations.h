// SPDX-License-Identifier: GPL-3.0-or-later
// The MPC's packed forms: minor-planet numbers, provisional and survey designations,
// comet designations and epochs, unpacked into their readable forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace elements {

// "00433" is 433, "A0000" 100000, "z9999" 619999, "~0000" 620000, "~0K8Q" 697402,
// "~zzzz" 15396335. nullopt for anything else.
std::optional<std::uint32_t> UnpackedNumber(std::string_view packed);

// "K22G04P" is "2022 GP4", "J95X00A" "1995 XA", "K07Tf8A" "2007 TA418", "PLS2040"
// "2040 P-L", "T1S3138" "3138 T-1", and in the extended form "_QC0000" "2026 CA620".
// The century letter counts A = 10 … I = 18, J = 19, K = 20. nullopt for anything else.
std::optional<std::string> UnpackedProvisional(std::string_view packed);

// A comet's packed provisional designation, columns 6-12 of CometEls.txt: "J95O010" is
// "1995 O1", "J94P01b" "1994 P1-B" (a fragment's letter in the last column), "K88AA30"
// "2088 A103", and one in minor-planet style "J97B06A" "1997 BA6". nullopt for anything
// else.
std::optional<std::string> UnpackedCometProvisional(std::string_view packed);

// The readable form of columns 1-7 of a minor-planet line: "(433)" for a number, the
// provisional or survey designation otherwise. nullopt where neither reads.
std::optional<std::string> UnpackedMinorPlanetDesignation(std::string_view packed);

// "K2289" is 2022 August 9 (.0 TT): year, month, day; the century letter as above, the
// month 1-9 then A-C, the day 1-9 then A-V. nullopt for a malformed epoch or a date that
// does not exist ("K222U", February 30).
struct PackedDate {
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
};
std::optional<PackedDate> UnpackedEpoch(std::string_view packed);

}  // namespace elements
