// SPDX-License-Identifier: GPL-3.0-or-later
// The error report of the window: a message box with a caption, the message and an
// error icon. The reporter can be replaced (tests put a counting double in its place).
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace velmoran {

// Shows one report and returns when the user has closed it.
using ErrorReporter = std::function<void(QWidget* parent, const QString& caption,
                                         const QString& message)>;

// Puts reporter in place (an empty one restores QMessageBox::critical) and returns the
// one it replaces.
ErrorReporter SetErrorReporter(ErrorReporter reporter);

// Reports message through the reporter in place, unless a report is open already (the
// box runs its own event loop, so another handler may fail while it is shown): at most
// one box at any time. Returns whether this call showed the report.
bool ReportError(QWidget* parent, const QString& caption, const QString& message);

}  // namespace velmoran
