// SPDX-License-Identifier: GPL-3.0-or-later
#include "positions_command.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "elements/positions_table.h"
#include "elements/read_elements.h"
#include "orbital/calendar.h"

namespace velmoran {
namespace {

constexpr std::size_t kRowsAtATime = 1 << 16;  // bodies placed and written between flushes
constexpr std::size_t kBodiesForTwoThreads = 4 * kRowsAtATime;  // fewer are placed on one

void WriteOut(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void WriteError(const std::string& file, const std::string& text) {
  const std::string line = "velmoran: " + file + ": " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

int PrintPositions(const QStringList& files, int year, int month, int day) {
  // The map's Julian Day of the date (0 h UT less 1/24 of a day), taken as TT.
  const double jd = orbital::JulianDay(year, month, day);
  static char outputBuffer[1 << 20];
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  WriteOut(std::string(elements::kPositionsHeader));
  int status = 0;
  std::string rows;
  for (const QString& file : files) {
    const std::string shown = file.toStdString();
    elements::ReadOptions options;
    options.onEveryProblem = [&shown](const elements::Problem& problem) { WriteError(shown, problem.text); };
    const elements::ReadResult result = elements::ReadElementFile(QFile::encodeName(file).toStdString(), options);
    if (result.report.Refused()) {
      WriteError(shown, result.report.Refusal());
      status = 1;
      continue;
    }
    const elements::ElementSet& set = result.set;
    if (set.size() < kBodiesForTwoThreads || std::thread::hardware_concurrency() < 2) {
      for (std::size_t first = 0; first < set.size(); first += kRowsAtATime) {
        rows.clear();
        elements::AppendPositionRows(set, first, kRowsAtATime, jd, rows);
        WriteOut(rows);
      }
      continue;
    }
    // Two runs of rows at a time, the second placed on its own thread while the first is
    // placed and written here: the rows come out as from one thread, in the set's order.
    std::string laterRows;
    for (std::size_t first = 0; first < set.size(); first += 2 * kRowsAtATime) {
      const std::size_t later = first + kRowsAtATime;
      std::thread placing([&set, &laterRows, later, jd] {
        laterRows.clear();
        elements::AppendPositionRows(set, later, kRowsAtATime, jd, laterRows);
      });
      rows.clear();
      elements::AppendPositionRows(set, first, kRowsAtATime, jd, rows);
      WriteOut(rows);
      placing.join();
      WriteOut(laterRows);
    }
  }
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

}  // namespace velmoran
