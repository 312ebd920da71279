// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the window tests: a new window as the program's one window, showing it, the
// map composed apart from it, and the main() that runs the tests on the offscreen platform.
#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "window/form1.h"

// The map as the window's inputs give it, composed apart from the window with a cache of
// its own.
inline velmoran::MapPicture ComposedAfresh(const velmoran::Tform1& form) {
  velmoran::OrbitCache cache;
  return velmoran::ComposeMap(form.CurrentMapInputs(), cache);
}

inline std::unique_ptr<velmoran::Tform1> NewForm() {
  auto form = std::make_unique<velmoran::Tform1>();
  velmoran::form1 = form.get();
  return form;
}

// Shown, exposed and active, so that key presses and window-wide shortcuts reach it.
inline bool Show(velmoran::Tform1& form) {
  form.show();
  form.activateWindow();
  return QTest::qWaitForWindowExposed(&form) && QTest::qWaitForWindowActive(&form);
}

// On the offscreen platform, a screen of the given size without window frames (so that
// maximising really enlarges the window), then the tests.
template <class Test>
int RunWindowTests(int argc, char* argv[], int screenWidth, int screenHeight) {  // screen in pixels
  QTemporaryDir configDir;
  if (qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")) == QLatin1StringView("offscreen")) {
    const QString path = configDir.filePath(QStringLiteral("screen.json"));
    QFile config(path);
    if (!config.open(QIODevice::WriteOnly)) return 1;
    config.write(QStringLiteral(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false,
                     "screens": [{"name": "offscreen", "x": 0, "y": 0, "width": %1, "height": %2,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(screenWidth)
                     .arg(screenHeight)
                     .toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(velmoran::ApplicationTitle());
  QApplication::setApplicationDisplayName(velmoran::ApplicationTitle());
  Test test;
  return QTest::qExec(&test, argc, argv);
}
