// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: --help, --version, --positions and usage errors, answered before any
// display is opened.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace velmoran {

// What the command line asks for, as texts to print and the exit status.
struct CommandLineAnswer {
  bool startWindow = true;  // false: print the texts and end with exitStatus, no window
  int exitStatus = 0;       // 0 after --help or --version, 2 after a usage error
  QString standardOutput;   // the help or the version line
  QString standardError;    // the error and the help after a usage error
  bool printPositions = false;  // --positions: print where the bodies of positionFiles stand
  QStringList positionFiles;    // element files, in the order given
  int year = 0, month = 0, day = 0;  // --date, or today
  QStringList windowFiles;      // element files for the window to load (no --positions)
};

// Reads arguments (the program's name first, then its arguments). Qt's own options
// (-platform, -style, -reverse, ...) are accepted and left to QApplication.
CommandLineAnswer ReadCommandLine(const QStringList& arguments);

// For main(): with no arguments nothing is read. Otherwise prints the answer (UTF-8) and
// returns the exit status when the program is to end, or nothing when the window starts;
// then windowFiles, when given, gets the element files named for the window to load.
std::optional<int> AnswerCommandLine(int argc, char* argv[], QStringList* windowFiles = nullptr);

}  // namespace velmoran
