// SPDX-License-Identifier: GPL-3.0-or-later
#include "read_report.h"

namespace elements {

void ReadReport::Skip(std::uint64_t number, std::string_view reason) {
  if (!onEveryProblem && first_.size() >= kKeptProblems) {
    ++skipped_;  // nothing more to keep: no text built
    return;
  }
  Keep(number, "Zeile " + std::to_string(number) + ": " + std::string(reason));
}

void ReadReport::SkipRecord(std::uint64_t number, std::string_view reason) {
  if (!onEveryProblem && first_.size() >= kKeptProblems) {
    ++skipped_;
    return;
  }
  Keep(number, "Eintrag " + std::to_string(number) + ": " + std::string(reason));
}

void ReadReport::TakeLater(const ReadReport& later, std::uint64_t linesBefore) {
  records_ += later.records_;
  skipped_ += later.skipped_;
  for (const Problem& problem : later.first_) {
    if (first_.size() >= kKeptProblems) break;
    first_.push_back(Later(problem, linesBefore));
  }
}

Problem ReadReport::Later(const Problem& problem, std::uint64_t linesBefore) {
  // "Zeile N: reason" as Skip wrote it, N written anew.
  const std::string_view text = problem.text;
  const std::size_t numberAt = text.find(' ') + 1;
  const std::size_t reasonAt = text.find(':', numberAt);
  const std::uint64_t number = problem.number + linesBefore;
  return {number, std::string(text.substr(0, numberAt)) + std::to_string(number) + std::string(text.substr(reasonAt))};
}

void ReadReport::Keep(std::uint64_t number, std::string text) {
  ++skipped_;
  Problem problem{number, std::move(text)};
  if (onEveryProblem) onEveryProblem(problem);
  if (first_.size() < kKeptProblems) first_.push_back(std::move(problem));
}

}  // namespace elements
