// SPDX-License-Identifier: GPL-3.0-or-later
#include "element_loader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include "form1.h"
#include "map/point_plotter.h"
#include "message_box.h"

namespace velmoran {
namespace {

constexpr int kPollMs = 20;
constexpr int kReportedProblems = 5;
constexpr std::size_t kTickedUpTo = 30;  // a set this small shows every body ticked

QString Quoted(const QString& text) { return QStringLiteral("\u201E") + text + QStringLiteral("\u201C"); }

// 1452117 as "1 452 117", a no-break space between the groups.
QString Grouped(std::uint64_t n) {
  QString digits = QString::number(n);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QChar(0x00A0));
  return digits;
}

}  // namespace

QString LoadReport(const QString& path, const elements::ReadResult& result) {
  const QString name = QFileInfo(path).fileName();
  const elements::ReadReport& report = result.report;
  if (report.Refused()) {
    const QString reason = QString::fromStdString(report.Refusal());
    if (reason.startsWith(QStringLiteral("kann nicht"))) return Quoted(path) + QStringLiteral(" ") + reason + QStringLiteral(".");
    if (reason.startsWith(QStringLiteral("enth\u00E4lt")) || reason.startsWith(QStringLiteral("ist "))) {
      return Quoted(name) + QStringLiteral(" ") + reason + QStringLiteral(".");
    }
    return Quoted(name) + QStringLiteral(" wurde nicht geladen: ") + reason + QStringLiteral(".");
  }
  if (report.Skipped() == 0) return {};
  const bool records = !report.FirstProblems().empty() && report.FirstProblems()[0].text.starts_with("Eintrag");
  QString text = QStringLiteral("In ") + name + QStringLiteral(" wurden ") + Grouped(report.Skipped()) +
                 QStringLiteral(" von ") + Grouped(report.Records()) +
                 (records ? QStringLiteral(" Eintr\u00E4gen") : QStringLiteral(" Zeilen")) +
                 QStringLiteral(" \u00FCbersprungen:\n");
  int shown = 0;
  for (const elements::Problem& problem : report.FirstProblems()) {
    if (shown++ == kReportedProblems) break;
    text += QStringLiteral("\n") + QString::fromStdString(problem.text);
  }
  if (report.Skipped() > std::uint64_t(kReportedProblems)) text += QStringLiteral("\n\u2026");
  return text;
}

ElementLoader::ElementLoader(QWidget* window, std::function<void(LoadedSet)> loaded)
    : QObject(window), window_(window), loaded_(std::move(loaded)), poll_(new QTimer(this)) {
  poll_->setInterval(kPollMs);
  connect(poll_, &QTimer::timeout, this, &ElementLoader::Poll);
}

ElementLoader::~ElementLoader() {
  waiting_.clear();
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void ElementLoader::Load(const QStringList& paths) {
  for (const QString& path : paths) waiting_.append(QFileInfo(path).absoluteFilePath());
  if (!Busy()) StartNext();
}

void ElementLoader::Cancel() {
  waiting_.clear();
  cancel_ = true;
}

void ElementLoader::StartNext() {
  if (waiting_.isEmpty()) {
    emit idle();
    return;
  }
  current_ = waiting_.takeFirst();
  cancel_ = false;
  done_ = false;
  bytesDone_ = 0;
  bytesTotal_ = 0;
  startedMs_ = QDateTime::currentMSecsSinceEpoch();
  const std::string path = QFile::encodeName(current_).toStdString();
  worker_ = std::thread([this, path] {
    elements::ReadOptions options;
    options.cancel = &cancel_;
    options.progress = [this](std::uint64_t done, std::uint64_t total) {
      bytesDone_.store(done, std::memory_order_relaxed);
      bytesTotal_.store(total, std::memory_order_relaxed);
    };
    result_ = std::make_unique<elements::ReadResult>(elements::ReadElementFile(path, options));
    if (!result_->cancelled && !cancel_ && !result_->report.Refused()) points_ = PreparePoints(result_->set);
    done_.store(true, std::memory_order_release);
  });
  poll_->start();
}

void ElementLoader::Poll() {
  if (done_.load(std::memory_order_acquire)) {
    Finish();
    return;
  }
  if (!dialog_ && QDateTime::currentMSecsSinceEpoch() - startedMs_ >= kProgressDelayMs) {
    dialog_ = new QProgressDialog(QStringLiteral("Bahnelemente aus ") + Quoted(QFileInfo(current_).fileName()) +
                                      QStringLiteral(" werden gelesen \u2026"),
                                  QStringLiteral("Abbrechen"), 0, 1000, window_);
    dialog_->setObjectName(QStringLiteral("ElementProgress"));
    dialog_->setWindowTitle(ApplicationTitle());
    dialog_->setAccessibleName(QStringLiteral("Fortschritt beim Lesen der Bahnelemente"));
    dialog_->setWindowModality(Qt::NonModal);  // the map keeps painting, the simulation stepping
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    connect(dialog_, &QProgressDialog::canceled, this, &ElementLoader::Cancel);
    dialog_->show();
  }
  if (dialog_) {
    const std::uint64_t total = bytesTotal_.load(std::memory_order_relaxed);
    const std::uint64_t done = bytesDone_.load(std::memory_order_relaxed);
    dialog_->setValue(total > 0 ? int(std::min<std::uint64_t>(1000, done * 1000 / total)) : 0);
  }
}

void ElementLoader::Finish() {
  poll_->stop();
  worker_.join();
  if (dialog_) dialog_->deleteLater();
  dialog_ = nullptr;
  std::unique_ptr<elements::ReadResult> result = std::move(result_);
  std::shared_ptr<const orbital::PointBatch> points = std::move(points_);
  const QString path = current_;
  if (!result->cancelled && !cancel_) {
    const QString message = LoadReport(path, *result);
    if (!result->report.Refused()) {
      LoadedSet set;
      set.path = path;
      set.fileName = QFileInfo(path).fileName();
      const std::size_t n = result->set.size();
      set.bodies = std::make_shared<const elements::ElementSet>(std::move(result->set));
      set.asPoints = n > kTickedUpTo;
      set.ticked.assign(n, n > kTickedUpTo ? 0 : 1);
      set.points = std::move(points);
      loaded_(std::move(set));
    }
    if (!message.isEmpty()) ReportError(window_, ApplicationTitle(), message);
  }
  StartNext();
}

}  // namespace velmoran
