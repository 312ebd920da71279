// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a real desktop: an X display with a window manager (openbox), the
// pointer, the wheel and the keys coming through the X server from xdotool, maximising
// and resizing asked of the window manager with wmctrl and Alt + right-button drag.
// testing/window_desktop_test.sh runs it; under QT_SCALE_FACTOR=2 the pointer's device
// pixels must land on the right logical pixels of the map.
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>
#include <optional>

#include "canvas/conversions.h"
#include "testing/window_test_support.h"
#include "window/form1.h"
#include "window/map_view.h"
#include "window/message_box.h"

using velmoran::MapScale;
using velmoran::Tform1;

namespace {

int reportCount = 0;
QString lastReport;

const QPoint kBoxCentre(424, 339);  // PB1 is 848 × 679

// Runs a tool and lets the window handle its events meanwhile, so that keys typed with
// a delay meet simulation steps between them; true when it ended with status 0.
bool Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted()) return false;
  for (int waited = 0; process.state() != QProcess::NotRunning && waited < 60'000; waited += 5) QTest::qWait(5);
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished();
    return false;
  }
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool Xdotool(const QStringList& arguments) { return Run(QStringLiteral("xdotool"), arguments); }

QString WindowId(const QWidget& window) { return QString::number(window.winId()); }

// The pointer onto a logical pixel of a widget: the X server counts device pixels, and
// the pointer goes onto the first device pixel of the logical one (Qt rounds a device
// position to the nearest logical pixel, so the others may count as the next one).
bool PointAt(const QWidget& widget, QPoint logical) {
  const QWidget* window = widget.window();
  const int ratio = qRound(window->devicePixelRatio());
  const QPoint device = widget.mapTo(window, logical) * ratio;
  return Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), WindowId(*window),
                  QString::number(device.x()), QString::number(device.y())});
}

bool Click(const QWidget& widget, QPoint logical) {
  return PointAt(widget, logical) && Xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// Keys typed at 80 ms a key, as a person types.
bool Type(const QString& text) {
  return Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), text});
}

bool Key(const QString& key) { return Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), key}); }

QString Property(const QWidget& window, const char* name) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), WindowId(window), QString::fromLatin1(name)});
  xprop.waitForFinished();
  return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

QPoint PanOf(const Tform1& form) { return form.CurrentMapInputs().panOffset; }

std::optional<QPoint> MarkerCentre(const velmoran::MapPicture& picture, qsizetype item) {
  for (const velmoran::DrawnMarker& marker : picture.markers)
    if (marker.item == item) return marker.placement.centre;
  return std::nullopt;
}

// Every size the window is given, in order.
class SizeLog : public QObject {
 public:
  explicit SizeLog(QWidget* window) : QObject(window) { window->installEventFilter(this); }
  QList<QSize> sizes;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) sizes.append(static_cast<QResizeEvent*>(event)->size());
    return false;
  }
};

}  // namespace

class DesktopTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void wheelZoomsAboutThePointer();
  void dragMovesTheMapWithThePointer();
  void doubleClickFollowsABody();
  void rightClickOpensTheMenuAndEscClosesOnlyIt();
  void typingKeepsCaretAndSelectionWhileRunning();
  void halfTypedDateWaitsThenFailsOnceWhenLeft();
  void maximiseGivesTheMapTheRoom();
  void resizeDragDoesNotStick();

 private:
  std::unique_ptr<Tform1> form_;
};

void DesktopTest::init() {
  reportCount = 0;
  lastReport.clear();
  velmoran::SetErrorReporter([](QWidget*, const QString&, const QString& message) {
    ++reportCount;
    lastReport = message;
  });
  form_ = NewForm();
  form_->E1->setText(QStringLiteral("1"));
  form_->E2->setText(QStringLiteral("1"));
  form_->E3->setText(QStringLiteral("2000"));
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  QVERIFY(Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), WindowId(*form_)}));
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  QTRY_COMPARE(form_->PB1->Picture().size(), form_->PB1->size());
}

void DesktopTest::cleanup() {
  // Whatever a failed test left held goes up again.
  Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
  Xdotool({QStringLiteral("mouseup"), QStringLiteral("3")});
  Xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
  form_.reset();
  velmoran::SetErrorReporter({});
}

void DesktopTest::wheelZoomsAboutThePointer() {
  Tform1& form = *form_;
  form.CL1->item(2)->setCheckState(Qt::Checked);
  QVERIFY(PointAt(*form.PB1, {524, 339}));
  QVERIFY(Xdotool({QStringLiteral("click"), QStringLiteral("4")}));  // one notch away from the user
  // c′ = u − Round((u − c)·√2): 524 − Round(141.42) = 383.
  QTRY_VERIFY(MapScale == velmoran::EnlargedMapScale(60.0));
  QCOMPARE(PanOf(form), QPoint(-41, 0));
  QTRY_COMPARE(form.PB1->Picture(), ComposedAfresh(form).image);
  QVERIFY(Xdotool({QStringLiteral("click"), QStringLiteral("5")}));  // and back toward the user
  QTRY_VERIFY(MapScale == 60.0);
  QCOMPARE(PanOf(form), QPoint(0, 0));
  // Three notches down at the top-left corner: each about the same map point.
  QVERIFY(PointAt(*form.PB1, {0, 0}));
  QVERIFY(Xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("--delay"),
                   QStringLiteral("50"), QStringLiteral("5")}));
  QPoint centre = kBoxCentre;
  double scale = 60.0;
  for (int i = 0; i < 3; ++i) {
    const double reduced = velmoran::LimitedMapScale(velmoran::ReducedMapScale(scale));
    centre = velmoran::ZoomedCentre({0, 0}, centre, scale, reduced);
    scale = reduced;
  }
  QTRY_VERIFY(MapScale == scale);
  QCOMPARE(PanOf(form), centre - kBoxCentre);
  QCOMPARE(reportCount, 0);
}

void DesktopTest::dragMovesTheMapWithThePointer() {
  Tform1& form = *form_;
  form.CL1->item(3)->setCheckState(Qt::Checked);
  QVERIFY(PointAt(*form.PB1, {100, 100}));
  QVERIFY(Xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
  QTRY_COMPARE(form.PB1->cursor().shape(), Qt::ClosedHandCursor);
  for (int step = 1; step <= 6; ++step) QVERIFY(PointAt(*form.PB1, {100 + 5 * step, 100 - 2 * step}));
  QTRY_COMPARE(PanOf(form), QPoint(30, -12));
  QTRY_COMPARE(form.PB1->Picture(), ComposedAfresh(form).image);  // redrawn as it goes
  QVERIFY(Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
  QTRY_VERIFY(!form.PB1->testAttribute(Qt::WA_SetCursor));
  QVERIFY(PointAt(*form.PB1, {400, 400}));  // moving without the button pans nothing
  QTest::qWait(50);
  QCOMPARE(PanOf(form), QPoint(30, -12));
}

void DesktopTest::doubleClickFollowsABody() {
  Tform1& form = *form_;
  constexpr int kMars = 3;
  form.CL1->item(kMars)->setCheckState(Qt::Checked);
  form.UpDown1->setValue(30);
  const QPoint marker = *MarkerCentre(ComposedAfresh(form), kMars);
  QVERIFY(PointAt(*form.PB1, marker));
  QVERIFY(Xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                   QStringLiteral("60"), QStringLiteral("1")}));
  QTRY_COMPARE(MarkerCentre(ComposedAfresh(form), kMars), std::optional<QPoint>(kBoxCentre));
  form.Button2->click();
  QSignalSpy ticks(form.Timer1, &QTimer::timeout);
  QTRY_VERIFY(ticks.count() >= 10);
  form.Button2->click();
  QVERIFY(form.E2->text() != QStringLiteral("1") || form.E3->text() != QStringLiteral("2000"));  // the date moved on
  QCOMPARE(MarkerCentre(ComposedAfresh(form), kMars), std::optional<QPoint>(kBoxCentre));
  QCOMPARE(form.PB1->Picture(), ComposedAfresh(form).image);
  QCOMPARE(reportCount, 0);
}

void DesktopTest::rightClickOpensTheMenuAndEscClosesOnlyIt() {
  Tform1& form = *form_;
  QVERIFY(PointAt(*form.PB1, {300, 200}));
  QVERIFY(Xdotool({QStringLiteral("click"), QStringLiteral("3")}));
  QTRY_VERIFY(form.PM1->isVisible());
  QVERIFY(Key(QStringLiteral("Escape")));
  QTRY_VERIFY(!form.PM1->isVisible());
  QTest::qWait(100);
  QVERIFY(form.isVisible());  // the window's Esc closes the window only when no menu is open
  QCOMPARE(PanOf(form), QPoint(0, 0));
  // Chosen with the pointer, "Heute" writes today's date.
  form.E1->setText(QStringLiteral("1"));
  QVERIFY(PointAt(*form.PB1, {310, 210}));
  QVERIFY(Xdotool({QStringLiteral("click"), QStringLiteral("3")}));
  QTRY_VERIFY(form.PM1->isVisible());
  const QRect today = form.PM1->actionGeometry(form.M6);
  QVERIFY(PointAt(*form.PM1, today.center()));
  QVERIFY(Xdotool({QStringLiteral("click"), QStringLiteral("1")}));
  QTRY_VERIFY(!form.PM1->isVisible());
  QTRY_COMPARE(form.E3->text(), QString::number(QDate::currentDate().year()));
  QCOMPARE(form.PB1->Picture(), ComposedAfresh(form).image);
}

void DesktopTest::typingKeepsCaretAndSelectionWhileRunning() {
  Tform1& form = *form_;
  form.E1->setText(QStringLiteral("13"));
  form.UpDown1->setValue(1);
  QVERIFY(Click(*form.E1, form.E1->rect().center()));
  QTRY_VERIFY(form.E1->hasFocus());
  QVERIFY(Key(QStringLiteral("ctrl+a")));
  QTRY_COMPARE(form.E1->selectedText(), QStringLiteral("13"));
  QSignalSpy edited(form.E1, &QLineEdit::textEdited);
  form.Button2->click();
  QSignalSpy ticks(form.Timer1, &QTimer::timeout);
  QTRY_VERIFY(ticks.count() >= 5);
  QCOMPARE(form.E1->selectedText(), form.E1->text());  // rewritten, still all selected
  // Today the caret would be at the end and "5" make "145" and more.
  QVERIFY(Type(QStringLiteral("5")));
  QTRY_COMPARE(edited.count(), 1);
  QCOMPARE(edited.at(0).at(0).toString(), QStringLiteral("5"));
  // The caret put at the start stays there while the steps rewrite the day.
  QVERIFY(Key(QStringLiteral("Home")));
  const int seen = int(ticks.count());
  QTRY_VERIFY(ticks.count() >= seen + 5);
  QCOMPARE(form.E1->cursorPosition(), 0);
  QVERIFY(Type(QStringLiteral("2")));
  QTRY_COMPARE(edited.count(), 2);
  const QString withTwo = edited.at(1).at(0).toString();
  QVERIFY2(withTwo.startsWith(u'2') && withTwo.size() >= 2, qPrintable(withTwo));
  form.Button2->click();
  QCOMPARE(reportCount, 0);
}

void DesktopTest::halfTypedDateWaitsThenFailsOnceWhenLeft() {
  Tform1& form = *form_;
  form.UpDown1->setValue(1);
  QVERIFY(Click(*form.E1, form.E1->rect().center()));
  QTRY_VERIFY(form.E1->hasFocus());
  form.Button2->click();
  QSignalSpy ticks(form.Timer1, &QTimer::timeout);
  // Retyping the day as "-7": empty, then "-", each waited for by the steps.
  QVERIFY(Key(QStringLiteral("ctrl+a")));
  QVERIFY(Key(QStringLiteral("BackSpace")));
  QTRY_COMPARE(form.E1->text(), QString());
  const QStringList monthYear{form.E2->text(), form.E3->text()};
  int seen = int(ticks.count());
  QTRY_VERIFY(ticks.count() >= seen + 5);
  QVERIFY(Type(QStringLiteral("-")));
  QTRY_COMPARE(form.E1->text(), QStringLiteral("-"));
  seen = int(ticks.count());
  QTRY_VERIFY(ticks.count() >= seen + 5);
  QCOMPARE(reportCount, 0);
  QVERIFY(form.Timer1->isActive());
  QCOMPARE((QStringList{form.E2->text(), form.E3->text()}), monthYear);
  QVERIFY(Type(QStringLiteral("7")));  // a number again: the steps go on from it
  QTRY_VERIFY(form.E1->text() != QStringLiteral("-7") && form.E1->text() != QStringLiteral("-"));
  QCOMPARE(reportCount, 0);

  // Emptied again and left with Tab: the next step fails, once, and stops.
  QVERIFY(Key(QStringLiteral("ctrl+a")));
  QVERIFY(Key(QStringLiteral("BackSpace")));
  QVERIFY(Key(QStringLiteral("Tab")));
  QTRY_COMPARE(reportCount, 1);
  QCOMPARE(lastReport, velmoran::NotAnIntegerMessage(u""));
  QVERIFY(!form.Timer1->isActive());
  QCOMPARE(form.Button2->text(), QStringLiteral("Simulation"));
  QVERIFY(form.E2->hasFocus());
  QTest::qWait(100);
  QCOMPARE(reportCount, 1);
}

void DesktopTest::maximiseGivesTheMapTheRoom() {
  Tform1& form = *form_;
  QTRY_VERIFY(Property(form, "_NET_WM_ALLOWED_ACTIONS").contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ")));
  QVERIFY(Run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), WindowId(form), QStringLiteral("-b"),
                                         QStringLiteral("add,maximized_vert,maximized_horz")}));
  QTRY_VERIFY(form.isMaximized());
  QTRY_VERIFY(form.width() > 1057 && form.height() > 679);
  QTest::qWait(200);  // no undoing of the maximised size follows
  QVERIFY(form.width() > 1057 && form.height() > 679);
  const QSize size = form.size();
  QCOMPARE(form.P6->geometry(), QRect(size.width() - 209, 0, 209, size.height()));
  QCOMPARE(form.PB1->geometry(), QRect(0, 0, size.width() - 209, size.height()));
  QTRY_COMPARE(form.PB1->Picture().size(), form.PB1->size());
  QCOMPARE(form.PB1->Picture().pixel(form.PB1->width() / 2, form.PB1->height() / 2), 0xFFFFFF00);  // the Sun

  QVERIFY(Run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), WindowId(form), QStringLiteral("-b"),
                                         QStringLiteral("remove,maximized_vert,maximized_horz")}));
  QTRY_VERIFY(!form.isMaximized());
  QTRY_COMPARE(form.size(), QSize(1057, 679));
  QTRY_COMPARE(form.PB1->size(), QSize(848, 679));
  QTRY_COMPARE(form.PB1->Picture().size(), QSize(848, 679));
}

void DesktopTest::resizeDragDoesNotStick() {
  Tform1& form = *form_;
  auto* log = new SizeLog(&form);
  // openbox resizes with Alt and the right button held anywhere in a window.
  QVERIFY(PointAt(form, {900, 600}));
  QVERIFY(Xdotool({QStringLiteral("keydown"), QStringLiteral("alt")}));
  QVERIFY(Xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}));
  for (int step = 1; step <= 8; ++step) {
    QVERIFY(Xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--sync"), QStringLiteral("--"),
                     QString::number(15), QString::number(10)}));
    QTest::qWait(20);
  }
  QVERIFY(Xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}));
  QVERIFY(Xdotool({QStringLiteral("keyup"), QStringLiteral("alt")}));
  QTRY_COMPARE(form.size(), QSize(1057, 679));
  QTest::qWait(200);
  QCOMPARE(form.size(), QSize(1057, 679));  // and stays so
  bool resized = false;
  for (const QSize size : log->sizes) resized = resized || size != QSize(1057, 679);
  QVERIFY2(resized, "the window manager resized the window during the drag");
  QCOMPARE(form.PB1->size(), QSize(848, 679));
  QTRY_COMPARE(form.PB1->Picture().size(), QSize(848, 679));

  // A resize asked of the window manager by a program is undone too.
  QVERIFY(Run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), WindowId(form), QStringLiteral("-e"),
                                         QStringLiteral("0,-1,-1,1200,800")}));
  QTRY_VERIFY(log->sizes.contains(QSize(1200, 800)));
  QTRY_COMPARE(form.size(), QSize(1057, 679));
}

int main(int argc, char* argv[]) { return RunWindowTests<DesktopTest>(argc, argv, 0, 0); }

#include "form1_desktop_test.moc"
