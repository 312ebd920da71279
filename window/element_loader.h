// SPDX-License-Identifier: GPL-3.0-or-later
// Reading element files without blocking the window: one file after another on a worker
// thread, a progress dialog with "Abbrechen" once a file takes longer than 300 ms, and
// one German message box per file, only when something was left out or nothing read.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "elements/read_elements.h"
#include "map/loaded_bodies.h"

class QProgressDialog;
class QTimer;
class QWidget;

namespace velmoran {

// The message for a file read: empty when all went well.
QString LoadReport(const QString& path, const elements::ReadResult& result);

class ElementLoader : public QObject {
  Q_OBJECT

 public:
  // loaded gets each file's set, on the window's thread, as it is done.
  ElementLoader(QWidget* window, std::function<void(LoadedSet)> loaded);
  ~ElementLoader() override;  // cancels and waits for the file being read

  void Load(const QStringList& paths);  // after those already waiting
  bool Busy() const { return worker_.joinable(); }
  void Cancel();                        // the file being read and those waiting

  static constexpr int kProgressDelayMs = 300;

 signals:
  void idle();  // the last file waiting is done

 private:
  void StartNext();
  void Poll();  // progress into the dialog; the end of the worker's file
  void Finish();

  QWidget* window_;
  std::function<void(LoadedSet)> loaded_;
  QStringList waiting_;
  QString current_;  // absolute path of the file being read
  std::thread worker_;
  std::atomic<bool> cancel_ = false;
  std::atomic<bool> done_ = false;
  std::atomic<std::uint64_t> bytesDone_ = 0, bytesTotal_ = 0;
  std::unique_ptr<elements::ReadResult> result_;  // written by the worker before done_
  std::shared_ptr<const orbital::PointBatch> points_;  // its bodies prepared as points, likewise
  qint64 startedMs_ = 0;
  QTimer* poll_ = nullptr;
  QPointer<QProgressDialog> dialog_;
};

}  // namespace velmoran
