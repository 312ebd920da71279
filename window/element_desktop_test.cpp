// SPDX-License-Identifier: GPL-3.0-or-later
// Element files in the real window on an X display with a window manager: a file dropped
// onto the window shows on its map, and while a slow file loads the progress dialog comes
// up as a window of its own and the simulation keeps stepping.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "testing/window_test_support.h"
#include "window/element_loader.h"
#include "window/form1.h"
#include "window/loaded_state.h"
#include "window/message_box.h"

namespace {

const QByteArray kCeres =
    "00001    3.34  0.15 K2555 188.70269   73.27343   80.25221   10.58780  0.0794013  0.21424651   2.7660512"
    "                                                               (1) Ceres\n";

}  // namespace

class ElementDesktopTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

 private slots:
  void init() {
    velmoran::SetErrorReporter([](QWidget*, const QString&, const QString& message) { QFAIL(qPrintable(message)); });
  }

  void droppedFileShowsOnTheMap() {
    auto form = NewForm();
    QVERIFY(Show(*form));
    const QString path = folder_.filePath(QStringLiteral("ceres.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kCeres);
    file.close();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(200, 200);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    QTRY_COMPARE(form->Loaded()->Snapshot()->sets.size(), std::size_t(1));
    // What the X server shows of the map is the picture composed afresh with Ceres on it.
    const QImage expected = ComposedAfresh(*form).image.convertToFormat(QImage::Format_RGB32);
    QTRY_COMPARE(form->PB1->Picture().convertToFormat(QImage::Format_RGB32), expected);
    QImage shown;
    QTRY_VERIFY((shown = form->screen()->grabWindow(form->PB1->winId()).toImage().convertToFormat(
                     QImage::Format_RGB32)) == expected);
  }

  void progressShowsWhileTheSimulationSteps() {
    auto form = NewForm();
    QVERIFY(Show(*form));
    const QString fifo = folder_.filePath(QStringLiteral("langsam.dat"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    form->LoadElementFiles({fifo});
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
    QVERIFY(writer >= 0);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QProgressDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = form->findChild<QProgressDialog*>(QStringLiteral("ElementProgress"))) != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QString day = form->E1->text();
    QTRY_VERIFY(form->E1->text() != day);  // the steps go on behind the dialog
    QVERIFY(::write(writer, kCeres.constData(), size_t(kCeres.size())) == kCeres.size());
    ::close(writer);
    QTRY_COMPARE(form->Loaded()->Snapshot()->sets.size(), std::size_t(1));
    QTRY_VERIFY(!form->findChild<QProgressDialog*>(QStringLiteral("ElementProgress")));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
  }
};

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(velmoran::ApplicationTitle());
  ElementDesktopTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "element_desktop_test.moc"
