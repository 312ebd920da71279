// SPDX-License-Identifier: GPL-3.0-or-later
// The map on the screen after random sequences of what a user does (steps, ticks, zooms,
// drags, maximising and back, date edits, the belts): pixel for pixel the picture composed
// afresh from the window's inputs, though between two steps only what changed is painted.
// Runs on the offscreen platform and, shorter (VELMORAN_UPDATE_ACTIONS), on a real X
// display, there also at a device pixel ratio of 2.
#include <QCheckBox>
#include <QLineEdit>
#include <QPaintEvent>
#include <QListWidgetItem>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <random>

#include "testing/window_test_support.h"
#include "window/form1.h"
#include "window/message_box.h"

using velmoran::Tform1;

namespace {

// The map as the screen shows it: read back from what the window system holds, in device pixels.
QImage MapOnScreen(Tform1& form) {
  const QPoint at = form.PB1->mapTo(&form, QPoint(0, 0));
  QImage shown = form.screen()
                     ->grabWindow(form.winId(), at.x(), at.y(), form.PB1->width(), form.PB1->height())
                     .toImage()
                     .convertToFormat(QImage::Format_RGB32);
  shown.setDevicePixelRatio(1);
  return shown;
}

// The picture as a screen of the box's device pixel ratio shows it: each pixel a block.
QImage OnTheScreen(const QImage& picture, const Tform1& form) {
  const int ratio = qRound(form.PB1->devicePixelRatio());
  if (ratio == 1) return picture;
  return picture.scaled(picture.size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The area of what the map box paints, summed over its paint events.
class PaintedArea : public QObject {
 public:
  std::int64_t pixels = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      for (const QRect& part : static_cast<QPaintEvent*>(event)->region()) pixels += std::int64_t(part.width()) * part.height();
    return false;
  }
};

int Actions() {
  bool ok = false;
  const int actions = qEnvironmentVariableIntValue("VELMORAN_UPDATE_ACTIONS", &ok);
  return ok && actions > 0 ? actions : 300;
}

}  // namespace

class MapUpdateTest : public QObject {
  Q_OBJECT

 private slots:
  void screenEqualsTheMapComposedAfresh();
};

void MapUpdateTest::screenEqualsTheMapComposedAfresh() {
  int reports = 0;
  velmoran::SetErrorReporter([&](QWidget*, const QString&, const QString&) { ++reports; });
  std::unique_ptr<Tform1> form = NewForm();
  form->E1->setText(QStringLiteral("1"));
  form->E2->setText(QStringLiteral("1"));
  form->E3->setText(QStringLiteral("2025"));
  QVERIFY(Show(*form));
  for (int i = 0; i < form->CL1->count(); ++i) form->CL1->item(i)->setCheckState(Qt::Checked);
  form->CheckBox1->click();
  form->UpDown1->setValue(3);
  PaintedArea painted;
  form->PB1->installEventFilter(&painted);
  std::int64_t stepPixels = 0;
  int steps = 0;
  std::mt19937 random(20261217);
  const auto below = [&](int n) { return int(random() % unsigned(n)); };
  const int actions = Actions();
  for (int action = 0; action < actions; ++action) {
    QString what;
    switch (below(action < 20 ? 1 : 14)) {
      case 0: case 1: case 2: case 3: case 4: case 5:
        form->Timer1Timer(form->Timer1);
        what = QStringLiteral("step");
        break;
      case 6: {
        QListWidgetItem* item = form->CL1->item(below(form->CL1->count()));
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        what = QStringLiteral("tick");
        break;
      }
      case 7: (below(2) ? form->S1 : form->S3)->click(); what = QStringLiteral("zoom"); break;
      case 8: form->PB1Drag(QPoint(below(61) - 30, below(61) - 30)); what = QStringLiteral("drag"); break;
      case 9:
        if (form->isMaximized()) form->showNormal();
        else form->showMaximized();
        what = QStringLiteral("maximise or back");
        break;
      case 10:
        form->E1->setText(QString::number(1 + below(28)));
        form->E2->setText(QString::number(1 + below(12)));
        form->E3->setText(QString::number(1800 + below(400)));
        form->Button1->click();
        what = QStringLiteral("date");
        break;
      case 11: form->CheckBox1->click(); what = QStringLiteral("belts"); break;
      case 12: form->UpDown1->setValue(below(61) - 30); what = QStringLiteral("days a step"); break;
      default: form->S2->click(); what = QStringLiteral("reset"); break;
    }
    const std::int64_t paintedBefore = painted.pixels;
    QImage afresh;
    QImage shown;
    // The window system may take a moment to show what was painted: wait for it, a while.
    QTRY_VERIFY2_WITH_TIMEOUT(
        (afresh = OnTheScreen(ComposedAfresh(*form).image, *form), !afresh.isNull() && (shown = MapOnScreen(*form)) == afresh),
        qPrintable(QStringLiteral("action %1: %2").arg(action).arg(what)), 3000);
    if (what == QLatin1String("step")) {
      stepPixels += painted.pixels - paintedBefore;
      ++steps;
    }
  }
  QCOMPARE(reports, 0);
  // A step paints again where the markers were and are: a small part of the map.
  QVERIFY(steps > 0);
  QVERIFY2(stepPixels / steps < std::int64_t(form->PB1->width()) * form->PB1->height() / 4,
           qPrintable(QStringLiteral("%1 pixels a step").arg(stepPixels / steps)));
  velmoran::SetErrorReporter({});
}

int main(int argc, char* argv[]) { return RunWindowTests<MapUpdateTest>(argc, argv, 1400, 900); }

#include "map_update_test.moc"
