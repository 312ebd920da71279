// SPDX-License-Identifier: GPL-3.0-or-later
// Labels are rendered through Qt's font system, which needs an application object.
// Tests, benchmarks and the fuzzer that compose pictures without a window start one here.
#pragma once

#include <QGuiApplication>

namespace velmoran {

// Starts a QGuiApplication on the offscreen platform (unless a platform is named in the
// environment) the first time it is called, and keeps it for the life of the process.
inline void EnsureHeadlessApplication() {
  static int argc = 1;
  static char name[] = "velmoran";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

}  // namespace velmoran
