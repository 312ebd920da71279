// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box.h"

#include <QMessageBox>
#include <utility>

namespace velmoran {

namespace {

void ShowCriticalBox(QWidget* parent, const QString& caption, const QString& message) {
  QMessageBox::critical(parent, caption, message);
}

ErrorReporter& CurrentReporter() {
  static ErrorReporter reporter = ShowCriticalBox;
  return reporter;
}

bool reportOpen = false;  // a box is being shown

}  // namespace

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
  if (!reporter) reporter = ShowCriticalBox;
  return std::exchange(CurrentReporter(), std::move(reporter));
}

bool ReportError(QWidget* parent, const QString& caption, const QString& message) {
  if (reportOpen) return false;
  reportOpen = true;
  // A copy, so that a reporter replaced while its box is open stays alive until it returns.
  const ErrorReporter reporter = CurrentReporter();
  reporter(parent, caption, message);
  reportOpen = false;
  return true;
}

}  // namespace velmoran
