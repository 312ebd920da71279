// The main() of the window tests: on the offscreen platform, a screen of the given size
// without window frames (so that maximising really enlarges the window), then the tests.
#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "ui/form1.h"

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
