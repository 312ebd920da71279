// SPDX-License-Identifier: GPL-3.0-or-later
// Element files in the window: loading on a worker with progress and cancel, the reports of
// bad files, the rule for small and large sets, and the sets kept between runs.
#include <sys/stat.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

#include "map/picture.h"
#include "testing/window_test_support.h"
#include "window/element_browser.h"
#include "window/element_loader.h"
#include "window/element_store.h"
#include "window/form1.h"
#include "window/loaded_state.h"
#include "window/message_box.h"

namespace {

using velmoran::LoadedBodies;
using velmoran::Tform1;

// Minor-planet lines of the MPC's export format: Ceres, a body with e = 2.23 (no ellipse).
const QByteArray kCeres =
    "00001    3.34  0.15 K2555 188.70269   73.27343   80.25221   10.58780  0.0794013  0.21424651   2.7660512"
    "                                                               (1) Ceres\n";
const QByteArray kNoEllipse =
    "00002    4.11  0.15 K2555 168.80100  310.93000  173.02000   34.83000  2.2300000  0.21000000   2.7700000\n";

// body k of n: Ceres with its mean anomaly moved on, so that every body stands elsewhere.
QByteArray Bodies(int n) {
  QByteArray text;
  for (int k = 0; k < n; ++k) {
    QByteArray line = kCeres;
    line.replace(26, 9, QByteArray::number(100.0 + k * 0.5, 'f', 5).rightJustified(9, ' '));
    text += line;
  }
  return text;
}

QByteArray GzipOf(const QByteArray& text) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  QByteArray out(int(deflateBound(&stream, uLong(text.size()))), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = uInt(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(int(stream.total_out));
  deflateEnd(&stream);
  return out;
}

}  // namespace

class ElementWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;
  QStringList reports_;

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = folder_.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
  }
  static bool Idle(Tform1& form) {
    return QTest::qWaitFor([&] { return !form.Loader()->Busy(); }, 10000);
  }
  static const LoadedBodies& Loaded(const Tform1& form) { return *form.Loaded()->Snapshot(); }

 private slots:
  void init() {
    reports_.clear();
    velmoran::SetErrorReporter([this](QWidget*, const QString&, const QString& message) { reports_.append(message); });
  }
  void cleanup() { velmoran::SetErrorReporter({}); }

  // A small set is ticked whole and drawn; a large one shows as points, with the browser open.
  void setsUpToThirtyAreTickedLargerOnesArePoints() {
    auto form = NewForm();
    QVERIFY(Show(*form));
    const QImage before = form->PB1->Picture();
    form->LoadElementFiles({Write(QStringLiteral("klein.dat"), Bodies(30)), Write(QStringLiteral("gross.dat"), Bodies(31))});
    QVERIFY(Idle(*form));
    QCOMPARE(reports_, QStringList());
    const LoadedBodies& loaded = Loaded(*form);
    QCOMPARE(loaded.sets.size(), std::size_t(2));
    QCOMPARE(loaded.sets[0].fileName, QStringLiteral("klein.dat"));
    QCOMPARE(loaded.sets[0].bodies->size(), std::size_t(30));
    QVERIFY(!loaded.sets[0].asPoints);
    QCOMPARE(std::count(loaded.sets[0].ticked.begin(), loaded.sets[0].ticked.end(), 1), 30);
    QVERIFY(loaded.sets[1].asPoints);
    QCOMPARE(std::count(loaded.sets[1].ticked.begin(), loaded.sets[1].ticked.end(), 1), 0);
    QVERIFY(form->Browser()->isVisible());
    // The map shows them, as composing afresh gives it.
    QTRY_COMPARE(form->PB1->Picture(), ComposedAfresh(*form).image);
    QVERIFY(form->PB1->Picture() != before);
  }

  // A double-click on a loaded body's marker follows it: the map keeps it in the middle.
  void aDoubleClickFollowsALoadedBody() {
    auto form = NewForm();
    QVERIFY(Show(*form));
    form->LoadElementFiles({Write(QStringLiteral("eins.dat"), Bodies(1))});
    QVERIFY(Idle(*form));
    const velmoran::MapPicture picture = ComposedAfresh(*form);
    QCOMPARE(picture.markers.size(), std::size_t(1));
    QVERIFY(picture.markers[0].item < 0);  // a loaded body's marker
    form->PB1DblClick(picture.markers[0].placement.centre);
    const QPoint middle(form->PB1->width() / 2, form->PB1->height() / 2);
    QCOMPARE(ComposedAfresh(*form).markers[0].placement.centre, middle);
    form->Timer1Timer(form->Timer1);  // a step of the simulation: it stays there
    QCOMPARE(ComposedAfresh(*form).markers[0].placement.centre, middle);
  }

  void theSameFileAgainReplacesItsSet() {
    auto form = NewForm();
    const QString path = Write(QStringLiteral("satz.dat"), Bodies(2));
    form->LoadElementFiles({path});
    QVERIFY(Idle(*form));
    Write(QStringLiteral("satz.dat"), Bodies(5));
    form->LoadElementFiles({folder_.path() + QStringLiteral("/./satz.dat")});  // the same absolute path
    QVERIFY(Idle(*form));
    QCOMPARE(Loaded(*form).sets.size(), std::size_t(1));
    QCOMPARE(Loaded(*form).sets[0].bodies->size(), std::size_t(5));
  }

  // One box a file, only when something was left out or nothing could be read; a file
  // that gives nothing changes nothing.
  void reportsWhatWasLeftOutOnce_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("bodies");
    const QByteArray gzip = GzipOf(Bodies(3));
    QTest::newRow("a bad line") << (kCeres + kNoEllipse + kCeres)
                                << QStringLiteral("In datei wurden 1 von 3 Zeilen \u00FCbersprungen:\n\nZeile 2: ") << 2;
    QTest::newRow("empty") << QByteArray() << QStringLiteral("\u201Edatei\u201C enth\u00E4lt keine Bahnelemente.") << 0;
    QTest::newRow("binary") << QByteArray("\x01\x02\xff\xfe\x00\x07 MZ\x90", 11)
                            << QStringLiteral("\u201Edatei\u201C enth\u00E4lt keine Bahnelemente.") << 0;
    QTest::newRow("no readable line") << (kNoEllipse + kNoEllipse)
                                      << QStringLiteral("\u201Edatei\u201C enth\u00E4lt keine Bahnelemente.") << 0;
    QTest::newRow("a cut gzip") << gzip.left(gzip.size() - 5)
                                << QStringLiteral("\u201Edatei\u201C wurde nicht geladen: der gzip-Strom ist abgeschnitten.") << 0;
    QTest::newRow("all well") << Bodies(3) << QString() << 3;
  }
  void reportsWhatWasLeftOutOnce() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(int, bodies);
    auto form = NewForm();
    form->LoadElementFiles({Write(QStringLiteral("datei"), bytes)});
    QVERIFY(Idle(*form));
    if (message.isEmpty()) {
      QCOMPARE(reports_, QStringList());
    } else {
      QCOMPARE(reports_.size(), 1);
      QVERIFY2(reports_[0].startsWith(message), qPrintable(reports_[0]));
    }
    QCOMPARE(Loaded(*form).sets.size(), std::size_t(bodies > 0 ? 1 : 0));
    if (bodies > 0) QCOMPARE(Loaded(*form).sets[0].bodies->size(), std::size_t(bodies));
  }

  void namesThePathOfAFileThatCannotBeRead() {
    auto form = NewForm();
    const QString missing = folder_.filePath(QStringLiteral("fehlt.dat"));
    form->LoadElementFiles({missing, folder_.path()});
    QVERIFY(Idle(*form));
    QCOMPARE(reports_, (QStringList{
                           QStringLiteral("\u201E") + missing +
                               QStringLiteral("\u201C kann nicht ge\u00F6ffnet werden: Datei oder Ordner nicht gefunden."),
                           QStringLiteral("\u201E") + folder_.path() +
                               QStringLiteral("\u201C kann nicht gelesen werden: ist ein Ordner."),
                       }));
    QVERIFY(form->Loaded()->Empty());
  }

  // A file that comes slowly (a pipe): after 300 ms the progress dialog shows, the
  // simulation keeps stepping, and "Abbrechen" leaves nothing of the file loaded.
  void showsProgressKeepsSteppingAndCancels() {
    auto form = NewForm();
    QVERIFY(Show(*form));
    const QString fifo = folder_.filePath(QStringLiteral("langsam.dat"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    form->LoadElementFiles({fifo});
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);  // the reader has opened it
    QVERIFY(writer >= 0);
    QVERIFY(::write(writer, kCeres.constData(), size_t(kCeres.size())) == kCeres.size());
    QTest::qWait(velmoran::ElementLoader::kProgressDelayMs / 2);
    QVERIFY(!form->findChild<QProgressDialog*>(QStringLiteral("ElementProgress")));
    QTRY_VERIFY(form->findChild<QProgressDialog*>(QStringLiteral("ElementProgress")) &&
                form->findChild<QProgressDialog*>(QStringLiteral("ElementProgress"))->isVisible());
    const QString day = form->E1->text();
    QTest::mouseClick(form->Button2, Qt::LeftButton);  // the simulation starts while the file loads
    QTRY_VERIFY(form->E1->text() != day);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    auto* dialog = form->findChild<QProgressDialog*>(QStringLiteral("ElementProgress"));
    QVERIFY(dialog);
    QPushButton* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Abbrechen"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(::write(writer, kCeres.constData(), size_t(kCeres.size())) == kCeres.size());
    ::close(writer);
    QVERIFY(Idle(*form));
    QVERIFY(form->Loaded()->Empty());
    QCOMPARE(reports_, QStringList());
  }

  // The sets, ticks and switches come back at the next start, also when the file is gone.
  void keepsTheSetsAcrossRestarts() {
    QTemporaryDir store;
    const QString path = Write(QStringLiteral("behalten.dat"), Bodies(40));
    {
      auto form = NewForm();
      form->UseElementStore(store.path());
      form->WaitForStore();
      QCoreApplication::processEvents();
      form->LoadElementFiles({path});
      QVERIFY(Idle(*form));
      form->Loaded()->SetTicked(0, 7, true);
      form->Loaded()->SetAsPoints(0, false);
      QVERIFY(form->Browser()->isVisible());  // 40 bodies: the browser opened
      form->Browser()->resize(640, 480);
    }  // closing writes what changed last, and where the browser was
    QFile::remove(path);
    auto form = NewForm();
    form->UseElementStore(store.path());
    QTRY_COMPARE(Loaded(*form).sets.size(), std::size_t(1));
    const velmoran::LoadedSet& set = Loaded(*form).sets[0];
    QCOMPARE(set.fileName, QStringLiteral("behalten.dat"));
    QCOMPARE(set.bodies->size(), std::size_t(40));
    QVERIFY(!set.asPoints);
    QCOMPARE(std::count(set.ticked.begin(), set.ticked.end(), 1), 1);
    QCOMPARE(set.ticked[7], std::uint8_t(1));
    QCOMPARE(form->Browser()->size(), QSize(640, 480));
    QCOMPARE(reports_, QStringList());
  }

  // A stored set that cannot be read is reported once, set aside, never deleted; the
  // program starts without it.
  void setsADamagedStoreAside() {
    QTemporaryDir store;
    {
      auto form = NewForm();
      form->UseElementStore(store.path());
      form->WaitForStore();
      QCoreApplication::processEvents();
      form->LoadElementFiles({Write(QStringLiteral("kaputt.dat"), Bodies(3))});
      QVERIFY(Idle(*form));
    }
    const QStringList sets = QDir(store.path()).entryList({QStringLiteral("*.vset")});
    QCOMPARE(sets.size(), 1);
    QFile file(QDir(store.path()).filePath(sets[0]));
    QVERIFY(file.open(QIODevice::ReadWrite));
    file.seek(100);
    file.write("kaputt");
    file.close();
    for (int start = 0; start < 2; ++start) {
      auto form = NewForm();
      form->UseElementStore(store.path());
      form->WaitForStore();
      QTest::qWait(50);
      QVERIFY(form->Loaded()->Empty());
    }
    QCOMPARE(reports_.size(), 1);
    QVERIFY2(reports_[0].contains(QStringLiteral("besch\u00E4digt")), qPrintable(reports_[0]));
    QVERIFY(QFile::exists(QDir(store.path()).filePath(sets[0] + QStringLiteral(".besch\u00E4digt"))));
  }

  // While no element file is loaded the program writes nothing.
  void writesNothingWithoutElementFiles() {
    QTemporaryDir store;
    const QString folder = store.filePath(QStringLiteral("Bahnelemente"));
    {
      auto form = NewForm();
      form->UseElementStore(folder);
      QVERIFY(Show(*form));
      QTest::mouseClick(form->Button1, Qt::LeftButton);
      form->WaitForStore();
    }
    QVERIFY(!QFileInfo::exists(folder));
  }
};

int main(int argc, char* argv[]) { return RunWindowTests<ElementWindowTest>(argc, argv, 1600, 1000); }

#include "element_window_test.moc"
