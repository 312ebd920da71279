// SPDX-License-Identifier: GPL-3.0-or-later
// What a reader left out and why: every line or record that gave no body is counted, the
// first few reasons are kept in German, and a sink may see each one as it comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace elements {

// One line or record left out, its reason in German ("Zeile 17: Exzentrizität fehlt").
struct Problem {
  std::uint64_t number = 0;  // line number (1-based) for line formats, record number for JSON
  std::string text;          // the whole sentence, number included
};

class ReadReport {
 public:
  static constexpr std::size_t kKeptProblems = 20;

  // Every reader calls Read() once for each line or record that holds a body or should,
  // and one of the Skip calls as well for each that it leaves out.
  void Read() { ++records_; }
  void Skip(std::uint64_t number, std::string_view reason);        // "Zeile N: " + reason
  void SkipRecord(std::uint64_t number, std::string_view reason);  // "Eintrag N: " + reason

  // For the file as a whole: no body at all, a damaged gzip stream, a format not recognised.
  void Refuse(std::string reason) { refusal_ = std::move(reason); }

  std::uint64_t Records() const { return records_; }  // lines or records that held or should hold a body
  std::uint64_t Skipped() const { return skipped_; }
  const std::vector<Problem>& FirstProblems() const { return first_; }
  bool Refused() const { return !refusal_.empty(); }
  const std::string& Refusal() const { return refusal_; }

  std::function<void(const Problem&)> onEveryProblem;  // optional: each problem as it comes

  // Adds the counts and kept problems of a report on the lines that follow this one's
  // first linesBefore lines, its line numbers counted from there; onEveryProblem is not
  // called for them.
  void TakeLater(const ReadReport& later, std::uint64_t linesBefore);
  // A problem of such a later report, numbered as in the whole text.
  static Problem Later(const Problem& problem, std::uint64_t linesBefore);

 private:
  void Keep(std::uint64_t number, std::string text);

  std::uint64_t records_ = 0;
  std::uint64_t skipped_ = 0;
  std::vector<Problem> first_;
  std::string refusal_;
};

}  // namespace elements
