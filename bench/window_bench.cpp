// SPDX-License-Identifier: GPL-3.0-or-later
// The program in its real window on an X display, driven as a user drives it: all 32
// bodies and the belts ticked, 30 days a step, the simulation running for 10 seconds.
// Prints the steps per second, the CPU use in percent of one core, the time from the
// process start to the first painted map and the peak resident memory, each beside its
// goal. Alternating with the simulation, in rounds of 2 seconds each, runs its floor:
// the same window whose date fields are rewritten every 10 ms as a step rewrites them,
// showing a new black picture each step without composing one (maximised with --size:
// composing and showing no picture at all); the program's CPU is printed as a ratio to
// the floor's. A benchmark, not a test: it ends with status 0
// whatever the figures are.
//
//   velmoran_window_bench [--store FOLDER] [--points N] [--size WxH [--pixel-ratio R]]
//   velmoran_window_bench --prepare-store FOLDER FILE
//   (needs an X display; bench/run_window_bench.sh starts Xvfb, of the size given)
//
// --points loads a generated MPCORB.DAT of N bodies as points before the simulation runs.
// --size maximises the window on a display of at least W × H device pixels; --pixel-ratio
// runs it at that device pixel ratio (QT_SCALE_FACTOR).
// --store keeps the loaded element sets in FOLDER, as the program keeps them in the user's
// data folder, so that the first painted map is measured with what is stored there;
// --prepare-store reads the element file FILE into FOLDER's store and ends.
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QtGlobal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "mpcorb_generator.h"
#include "elements/read_elements.h"
#include "orbital/calendar.h"
#include "window/element_store.h"
#include "window/element_loader.h"
#include "window/form1.h"
#include "window/loaded_state.h"
#include "window/message_box.h"

namespace {

constexpr int kSimulationMilliseconds = 10'000;  // how long the simulation runs in all
constexpr int kRounds = 5;                       // simulation and floor take turns this often
constexpr int kFirstPaintTimeoutMilliseconds = 20'000;  // give up waiting for the window
constexpr int kDaysPerStep = 30;
constexpr int kBodies = 32;

// The goals.
constexpr double kMinStepsPerSecond = 99.0;      // the timer's own rate less one percent
constexpr double kMaxCpuPercentOfOneCore = 15.0;
constexpr double kMaxFirstPaintMilliseconds = 200.0;
constexpr double kMaxCpuRatioToFloor = 1.2;
constexpr double kMaxCpuRatioToFloorMaximised = 1.3;  // with --size: the large floor's ratio
constexpr double kMinStepsPerSecondWithPoints = 60.0;      // above 100 000 points
constexpr std::size_t kPointsForFullRate = 100'000;        // up to these, the timer's own rate
constexpr double kMaxPeakMebibytesWithPoints = 400.0;

// The options after the program's name.
struct Options {
  const char* storeFolder = nullptr;
  std::size_t points = 0;
  int width = 0, height = 0;  // device pixels of the display to maximise on; 0: not maximised
  double pixelRatio = 1.0;
  bool ok = true;
};

Options ReadOptions(int argc, char* argv[]) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--store" && hasValue) {
      options.storeFolder = argv[++i];
    } else if (option == "--points" && hasValue) {
      options.points = std::size_t(std::strtoull(argv[++i], nullptr, 10));
    } else if (option == "--size" && hasValue && std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) == 2) {
    } else if (option == "--pixel-ratio" && hasValue) {
      options.pixelRatio = std::strtod(argv[++i], nullptr);
    } else {
      options.ok = false;
    }
  }
  return options;
}

// Nanoseconds on the clock that the kernel stamps process starts with.
std::int64_t BootClockNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The process's start on the boot clock: field 22 of /proc/self/stat, in whole clock ticks
// (floored, so a time measured from it is at most one tick too long); nullopt if unreadable.
std::optional<std::int64_t> ProcessStartNanoseconds() {
  std::ifstream file("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t nameEnd = stat.rfind(')');  // the command name may hold spaces
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(nameEnd + 1));
  std::string field;
  for (int number = 3; number <= 22; ++number)  // field 3 is the first after the name
    if (!(fields >> field)) return std::nullopt;
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  if (ticksPerSecond <= 0) return std::nullopt;
  const std::int64_t ticks = std::stoll(field);
  return ticks / ticksPerSecond * 1'000'000'000 +
         ticks % ticksPerSecond * 1'000'000'000 / ticksPerSecond;
}

// User plus system time of this process so far, seconds.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double PeakResidentMebibytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// Sees every event after its receiver has handled it, which an event filter cannot:
// counts the paints of the map box that showed a newly composed picture, and notes when
// the first of them had been handed to the X server (the outermost event then ends).
class BenchApplication final : public QApplication {
 public:
  using QApplication::QApplication;

  void Watch(const velmoran::PaintBox* map) { map_ = map; }
  void OnFirstMapShown(std::function<void()> handler) { onFirstMapShown_ = std::move(handler); }

  std::optional<std::int64_t> firstMapPaintedNs;  // PB1's paint event done
  std::optional<std::int64_t> firstMapShownNs;    // and the window's backing store flushed
  long long framesPainted = 0;                    // PB1 paints with a picture not shown before

  bool notify(QObject* receiver, QEvent* event) override {
    const bool mapPaint = map_ != nullptr && receiver == map_ && event->type() == QEvent::Paint;
    ++depth_;
    const bool handled = QApplication::notify(receiver, event);
    --depth_;
    if (mapPaint && !map_->Picture().isNull() && map_->Picture().cacheKey() != shownKey_) {
      shownKey_ = map_->Picture().cacheKey();
      ++framesPainted;
      if (!firstMapPaintedNs) firstMapPaintedNs = BootClockNanoseconds();
    }
    if (depth_ == 0 && firstMapPaintedNs && !firstMapShownNs) {
      firstMapShownNs = BootClockNanoseconds();
      if (onFirstMapShown_) onFirstMapShown_();
    }
    return handled;
  }

 private:
  const velmoran::PaintBox* map_ = nullptr;
  std::function<void()> onFirstMapShown_;
  qint64 shownKey_ = 0;
  int depth_ = 0;
};

const char* Verdict(bool met) { return met ? "PASS" : "MISS"; }

double Milliseconds(std::int64_t nanoseconds) { return double(nanoseconds) / 1e6; }

}  // namespace

// Reads file and keeps its bodies in folder's store, as loading it in the window would.
int PrepareStore(const char* folder, const char* file) {
  elements::ReadResult result = elements::ReadElementFile(file);
  if (result.report.Refused()) {
    std::fprintf(stderr, "velmoran_window_bench: %s: %s\n", file, result.report.Refusal().c_str());
    return 1;
  }
  velmoran::LoadedBodies bodies;
  velmoran::LoadedSet set;
  set.path = QString::fromLocal8Bit(file);
  set.fileName = set.path.section(u'/', -1);
  set.asPoints = true;
  set.ticked.assign(result.set.size(), 0);
  set.bodies = std::make_shared<const elements::ElementSet>(std::move(result.set));
  bodies.sets.push_back(std::move(set));
  QString error;
  if (!velmoran::ElementStore(QString::fromLocal8Bit(folder)).Save(bodies, &error)) {
    std::fprintf(stderr, "velmoran_window_bench: %s\n", qPrintable(error));
    return 1;
  }
  std::printf("stored %zu bodies in %s\n", bodies.sets[0].bodies->size(), folder);
  return 0;
}

int main(int argc, char* argv[]) {
  const std::int64_t mainEnteredNs = BootClockNanoseconds();
  if (argc == 4 && std::string(argv[1]) == "--prepare-store") return PrepareStore(argv[2], argv[3]);
  const Options options = ReadOptions(argc, argv);
  if (!options.ok || !(options.pixelRatio > 0)) {
    std::fprintf(stderr, "usage: velmoran_window_bench [--store FOLDER] [--points N] [--size WxH [--pixel-ratio R]]\n");
    return 2;
  }
  const char* storeFolder = options.storeFolder;
  // The generated file is written by a child process, before any thread starts, so that its
  // text never counts in this process's memory; the window then loads it as a user would.
  std::string pointsFile;
  if (options.points > 0) {
    const char* tmp = std::getenv("TMPDIR");
    pointsFile = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmoran-bench-" + std::to_string(options.points) + ".dat";
    if (access(pointsFile.c_str(), R_OK) != 0) {
      const pid_t child = fork();
      if (child == 0) {
        const std::string text = velmoran::bench::GenerateMpcorb(options.points);
        std::ofstream(pointsFile + ".part", std::ios::binary) << text;
        _exit(std::rename((pointsFile + ".part").c_str(), pointsFile.c_str()) == 0 ? 0 : 1);
      }
      int status = 0;
      if (child < 0 || waitpid(child, &status, 0) != child || status != 0) {
        std::fprintf(stderr, "velmoran_window_bench: could not write %s\n", pointsFile.c_str());
        return 1;
      }
    }
  }
  if (options.pixelRatio != 1.0) qputenv("QT_SCALE_FACTOR", QByteArray::number(options.pixelRatio));
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "velmoran_window_bench: no X display (DISPLAY is not set); "
                         "bench/run_window_bench.sh starts one\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");  // the real X platform, never offscreen

  BenchApplication application(argc, argv);
  QApplication::setApplicationName(velmoran::ApplicationTitle());
  QApplication::setApplicationDisplayName(velmoran::ApplicationTitle());

  // A failed step would open a modal box and stall the run: count and print instead.
  int errorReports = 0;
  velmoran::SetErrorReporter([&](QWidget*, const QString&, const QString& message) {
    ++errorReports;
    std::fprintf(stderr, "error report: %s\n", qPrintable(message));
  });

  // As the program starts: the window created and shown, then the message loop.
  velmoran::Tform1 window;
  velmoran::form1 = &window;
  application.Watch(window.PB1);
  if (storeFolder) window.UseElementStore(QString::fromLocal8Bit(storeFolder));
  window.show();

  QEventLoop untilFirstPaint;
  application.OnFirstMapShown([&] { untilFirstPaint.quit(); });
  QTimer::singleShot(kFirstPaintTimeoutMilliseconds, &untilFirstPaint, &QEventLoop::quit);
  untilFirstPaint.exec();
  application.OnFirstMapShown(nullptr);
  if (!application.firstMapShownNs) {
    std::fprintf(stderr, "velmoran_window_bench: the map was not painted within %d ms\n",
                 kFirstPaintTimeoutMilliseconds);
    return 1;
  }

  if (options.width > 0) {
    window.showMaximized();
    QTest::qWait(500);
    const QSize device = window.PB1->size() * window.devicePixelRatio();
    std::printf("maximised: map %d x %d device pixels at ratio %.2f\n", device.width(), device.height(),
                window.devicePixelRatio());
  }
  if (options.points > 0) {
    window.LoadElementFiles({QString::fromStdString(pointsFile)});
    QTest::qWaitFor([&] { return !window.Loader()->Busy(); }, 60'000);
    if (window.Loaded()->Snapshot()->BodyCount() != options.points) {
      std::fprintf(stderr, "velmoran_window_bench: %s gave %zu bodies, not %zu\n", pointsFile.c_str(),
                   window.Loaded()->Snapshot()->BodyCount(), options.points);
      return 1;
    }
    QTest::qWait(1000);  // the first pictures with the points
  }

  // Every body and the belts ticked as from the keyboard; each tick must redraw the map.
  int ticksThatRedrew = 0;
  const auto redraws = [&](const std::function<void()>& action) {
    const qint64 before = window.PB1->Picture().cacheKey();
    action();
    return window.PB1->Picture().cacheKey() != before;
  };
  for (int i = 0; i < window.CL1->count(); ++i)
    ticksThatRedrew += redraws([&] { window.CL1->item(i)->setCheckState(Qt::Checked); });
  const bool beltsRedrew = redraws([&] { window.CheckBox1->click(); });
  window.UpDown1->setValue(kDaysPerStep);
  QCoreApplication::processEvents();  // the ticked picture painted before the clock starts

  // A step counts when its redraw composed a new picture.
  long long steps = 0;
  qint64 stepKey = window.PB1->Picture().cacheKey();
  QObject::connect(window.Timer1, &QTimer::timeout, &window, [&] {  // after Timer1Timer
    if (window.PB1->Picture().cacheKey() == stepKey) return;
    stepKey = window.PB1->Picture().cacheKey();
    ++steps;
  });

  // The floor's steps: the fields rewritten as a step of as many days rewrites them, and a
  // new black picture handed over, from two buffers used in turn as the map's are. The
  // maximised window's floor composes no picture at all: only the fields.
  const bool composesNoPicture = options.width > 0;
  std::array<QImage, 2> floorPictures = {QImage(window.PB1->size(), QImage::Format_RGB32),
                                         QImage(window.PB1->size(), QImage::Format_RGB32)};
  std::size_t floorTurn = 0;
  int floorDay = window.E1->text().toInt(), floorMonth = window.E2->text().toInt(), floorYear = window.E3->text().toInt();
  QTimer floorTimer;
  floorTimer.setInterval(window.Timer1->interval());
  floorTimer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&floorTimer, &QTimer::timeout, &window, [&] {
    for (int i = 0; i < kDaysPerStep; ++i) {
      ++floorDay;
      orbital::RollDate(floorDay, floorMonth, floorYear);
    }
    const auto write = [](QLineEdit* field, const QString& text) {
      if (field->text() != text) field->setText(text);
    };
    write(window.E1, QString::number(floorDay));
    write(window.E2, QString::number(floorMonth));
    write(window.E3, QString::number(floorYear));
    if (composesNoPicture) return;
    QImage& picture = floorPictures[floorTurn];
    floorTurn = 1 - floorTurn;
    picture.fill(Qt::black);
    window.PB1->CopyPicture(picture);
  });

  // Rounds of simulation, then floor, each a fifth of the simulation's time.
  double cpuSeconds = 0.0, floorCpuSeconds = 0.0;
  std::int64_t wallNs = 0, floorWallNs = 0;
  long long framesPainted = 0;
  const int phaseMilliseconds = kSimulationMilliseconds / kRounds;
  for (int round = 0; round < kRounds; ++round) {
    for (const bool floor : {false, true}) {
      const long long framesAtStart = application.framesPainted;
      const double cpuStart = CpuSeconds();
      const std::int64_t wallStart = BootClockNanoseconds();
      if (floor) floorTimer.start();
      else window.Button2->click();  // "Simulation"
      QEventLoop phase;
      QTimer::singleShot(phaseMilliseconds, Qt::PreciseTimer, &window, [&] {
        const std::int64_t wall = BootClockNanoseconds() - wallStart;
        const double cpu = CpuSeconds() - cpuStart;
        if (floor) {
          floorTimer.stop();
          floorWallNs += wall;
          floorCpuSeconds += cpu;
        } else {
          window.Button2->click();  // "Stopp"
          wallNs += wall;
          cpuSeconds += cpu;
          framesPainted += application.framesPainted - framesAtStart;
        }
        phase.quit();
      });
      phase.exec();
      if (!floor) {
        // The floor goes on from the date the simulation reached.
        floorDay = window.E1->text().toInt();
        floorMonth = window.E2->text().toInt();
        floorYear = window.E3->text().toInt();
      }
    }
  }
  const double wallSeconds = double(wallNs) / 1e9;
  const double stepsPerSecond = double(steps) / wallSeconds;
  const double framesPerSecond = double(framesPainted) / wallSeconds;
  const double cpuPercent = 100.0 * cpuSeconds / wallSeconds;
  const double floorCpuPercent = 100.0 * floorCpuSeconds / (double(floorWallNs) / 1e9);
  const double cpuRatio = cpuPercent / floorCpuPercent;
  const std::optional<std::int64_t> startNs = ProcessStartNanoseconds();
  const std::int64_t originNs = startNs.value_or(mainEnteredNs);
  const double firstPaintMs = Milliseconds(*application.firstMapShownNs - originNs);

  std::printf("Velmoran window benchmark: Qt %s, platform %s, display %s\n", qVersion(),
              qPrintable(QGuiApplication::platformName()), qgetenv("DISPLAY").constData());
  int ticked = 0;
  for (int i = 0; i < window.CL1->count(); ++i)
    ticked += window.CL1->item(i)->checkState() == Qt::Checked;
  std::printf("map %d x %d pixels, %d of %d bodies ticked (%d ticks redrew), belts %s, "
              "%d days a step, %.2f s of simulation\n",
              window.PB1->width(), window.PB1->height(), ticked, window.CL1->count(),
              ticksThatRedrew, beltsRedrew ? "ticked (redrew)" : "ticked (did not redraw)",
              window.UpDown1->value(), wallSeconds);
  if (window.CL1->count() != kBodies)
    std::printf("note: the list holds %d bodies, not %d\n", window.CL1->count(), kBodies);
  const double minSteps = options.points > kPointsForFullRate ? kMinStepsPerSecondWithPoints : kMinStepsPerSecond;
  if (options.points > 0) std::printf("%zu bodies loaded as points\n", options.points);
  std::printf("  %-28s %8.1f   goal >= %-5.0f %s   (%lld steps redrew the map, %.1f frames/s painted)\n",
              "steps per second", stepsPerSecond, minSteps,
              Verdict(stepsPerSecond >= minSteps), steps, framesPerSecond);
  if (options.points > 0) {  // the points' goals are the steps and the memory
    std::printf("  %-28s %8.1f   no goal        (%.2f s user + system in %.2f s)\n", "CPU, % of one core",
                cpuPercent, cpuSeconds, wallSeconds);
  } else {
    std::printf("  %-28s %8.1f   goal <= %-5.0f %s   (%.2f s user + system in %.2f s)\n",
                "CPU, % of one core", cpuPercent, kMaxCpuPercentOfOneCore,
                Verdict(cpuPercent <= kMaxCpuPercentOfOneCore), cpuSeconds, wallSeconds);
  }
  const double maxRatio = options.width > 0 ? kMaxCpuRatioToFloorMaximised : kMaxCpuRatioToFloor;
  const char* floorKind = composesNoPicture ? "fields only, no picture" : "fields and a black picture";
  if (options.points > 0) {
    std::printf("  %-28s %8.2f   no goal        (floor: %.1f %% of one core, %s each step)\n",
                "CPU, ratio to the floor", cpuRatio, floorCpuPercent, floorKind);
  } else {
    std::printf("  %-28s %8.2f   goal <= %-5.1f %s   (floor: %.1f %% of one core, %s each step)\n",
                "CPU, ratio to the floor", cpuRatio, maxRatio, Verdict(cpuRatio <= maxRatio), floorCpuPercent,
                floorKind);
  }
  std::printf("  %-28s %8.1f   goal <= %-5.0f %s   (from %s; PB1 painted at %.1f ms, main() at %.1f ms)\n",
              "first painted map, ms", firstPaintMs, kMaxFirstPaintMilliseconds,
              Verdict(firstPaintMs <= kMaxFirstPaintMilliseconds),
              startNs ? "the process start" : "main(), the process start being unreadable",
              Milliseconds(*application.firstMapPaintedNs - originNs),
              Milliseconds(mainEnteredNs - originNs));
  if (options.points > 0) {
    std::printf("  %-28s %8.1f   goal <= %-5.0f %s\n", "peak resident memory, MiB", PeakResidentMebibytes(),
                kMaxPeakMebibytesWithPoints, Verdict(PeakResidentMebibytes() <= kMaxPeakMebibytesWithPoints));
  } else {
    std::printf("  %-28s %8.1f   no goal\n", "peak resident memory, MiB", PeakResidentMebibytes());
  }
  if (errorReports > 0) std::printf("note: %d error reports during the run\n", errorReports);
  return 0;  // the figures are the result
}
