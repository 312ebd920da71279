// SPDX-License-Identifier: GPL-3.0-or-later
// The map view's arithmetic without a window: scale steps, zooming about a point, wheel
// notches, the centre in the box, and the marker under the pointer.
#include <QTest>
#include <climits>
#include <cmath>
#include <vector>

#include "window/map_view.h"

using velmoran::DrawnMarker;
using velmoran::MarkerKind;
using velmoran::MarkerPlacement;

namespace {

using Markers = std::vector<DrawnMarker>;

// A marker as the picture draws it: a planet's disc is 7 × 7 centred on its point, a
// small body's 8 × 8 from X − 4 to X + 3.
DrawnMarker Marker(qsizetype item, MarkerKind kind, QPoint centre) {
  // The box edges follow the picture: boxRight and boxBottom lie one past the disc. So a planet at
  // (100, 100) spans 97..103, and a small body at (108, 100) spans 104..111.
  MarkerPlacement placement;
  placement.kind = kind;
  placement.centre = centre;
  const int reach = kind == MarkerKind::Planet ? 3 : 4;  // to the left and top edges
  placement.boxLeft = centre.x() - reach;
  placement.boxTop = centre.y() - reach;
  placement.boxRight = centre.x() + 4;
  placement.boxBottom = centre.y() + 4;
  return {item, placement};
}

}  // namespace

// Registers std::vector<int> with Qt's meta-type system so that the wheel test's columns can hold
// it.
Q_DECLARE_METATYPE(std::vector<int>)

class MapViewTest : public QObject {
  Q_OBJECT

 private slots:
  void scaleSteps_data();
  void scaleSteps();
  void zoomedCentre_data();
  void zoomedCentre();
  void zoomKeepsTheMapPointUnderThePointer();
  void centreInTheBox_data();
  void centreInTheBox();
  void dragAndBringToCentre();
  void wheelNotches_data();
  void wheelNotches();
  void markerAt_data();
  void markerAt();
  void followedMarkerIsFoundAgain();
};

// Each row starts at a scale, applies each step through LimitedMapScale, and expects an exact
// double. For example, 480 · √2 ≈ 678.8 is capped at 500, and the floor reduced falls below
// kMinMapScale and is raised back to it.
void MapViewTest::scaleSteps_data() {
  QTest::addColumn<double>("from");      // pixels per AU
  QTest::addColumn<QString>("steps");    // "+" enlarges, "-" reduces, each then limited
  QTest::addColumn<double>("expected");  // pixels per AU, exact
  const double root2 = double(std::sqrt(2.0L));
  QTest::newRow("60 enlarged") << 60.0 << "+" << double(60.0L * std::sqrt(2.0L));
  QTest::newRow("60 enlarged twice") << 60.0 << "++" << 120.0;
  QTest::newRow("60 reduced twice") << 60.0 << "--" << 30.0;
  QTest::newRow("enlarged and reduced") << 60.0 << "+-" << 60.0;
  QTest::newRow("480 enlarged: the cap") << 480.0 << "+" << 500.0;
  QTest::newRow("500 enlarged stays") << 500.0 << "+" << 500.0;
  QTest::newRow("from the cap down") << 500.0 << "--" << 250.0;
  QTest::newRow("the floor") << 60.0 / 1024 << "-" << 60.0 / 1024;
  QTest::newRow("above the floor down to it") << 60.0 / 1024 * root2 << "-" << 60.0 / 1024;
  QTest::newRow("from the floor up") << 60.0 / 1024 << "++" << 60.0 / 512;
}

void MapViewTest::scaleSteps() {
  QFETCH(double, from);
  QFETCH(QString, steps);
  QFETCH(double, expected);
  double scale = from;
  for (QChar step : steps)
    scale = velmoran::LimitedMapScale(step == u'+' ? velmoran::EnlargedMapScale(scale) : velmoran::ReducedMapScale(scale));
  // The comparison uses ==, not a tolerance. The failure message prints 17 significant digits so
  // that the exact double shows.
  QVERIFY2(scale == expected, qPrintable(QString::number(scale, 'g', 17)));
}

void MapViewTest::zoomedCentre_data() {
  QTest::addColumn<QPoint>("pointer");  // pixels
  QTest::addColumn<QPoint>("centre");   // pixels
  QTest::addColumn<double>("oldScale");  // pixels per AU
  QTest::addColumn<double>("newScale");  // pixels per AU
  QTest::addColumn<QPoint>("expected");  // pixels
  const double up = double(60.0L * std::sqrt(2.0L));   // 84.85…
  const double down = double(60.0L / std::sqrt(2.0L));  // 42.43…
  // (u − c)·s′/s worked by hand: 100·√2 = 141.42 → 141; 100/√2 = 70.71 → 71.
  QTest::newRow("pointer on the centre") << QPoint(424, 339) << QPoint(424, 339) << 60.0 << up << QPoint(424, 339);
  QTest::newRow("enlarge, pointer right") << QPoint(524, 339) << QPoint(424, 339) << 60.0 << up << QPoint(383, 339);
  // Per axis: on x, −100 becomes −141, giving 324 + 141 = 465; on y, 100 becomes 141, giving 439 −
  // 141 = 298.
  QTest::newRow("enlarge, pointer below left") << QPoint(324, 439) << QPoint(424, 339) << 60.0 << up << QPoint(465, 298);
  QTest::newRow("reduce, pointer right") << QPoint(524, 339) << QPoint(424, 339) << 60.0 << down << QPoint(453, 339);
  // 480 → 500 is 25/24: 12 → 12.5 rounds to 12, 36 → 37.5 to 38, halves to even.
  QTest::newRow("half down to even") << QPoint(112, 200) << QPoint(100, 200) << 480.0 << 500.0 << QPoint(100, 200);
  QTest::newRow("half up to even") << QPoint(136, 200) << QPoint(100, 200) << 480.0 << 500.0 << QPoint(98, 200);
  // Negative halves: on x, −12 becomes −12.5, which rounds to even −12, so 88 + 12 = 100. On y,
  // −36 becomes −37.5, which rounds to even −38, so 164 + 38 = 202.
  QTest::newRow("negative half to even") << QPoint(88, 164) << QPoint(100, 200) << 480.0 << 500.0 << QPoint(100, 202);
  // Equal scales take ZoomedCentre's shortcut, so the centre comes back unchanged however far away
  // the pointer is.
  QTest::newRow("at the cap nothing moves") << QPoint(700, 100) << QPoint(424, 339) << 500.0 << 500.0 << QPoint(424, 339);
  QTest::newRow("at the floor nothing moves") << QPoint(0, 0) << QPoint(-5000, 90) << 60.0 / 1024 << 60.0 / 1024
                                              << QPoint(-5000, 90);
  // Pointer and centre differ by 2^31 on each axis, and the ratio is 500 over 60/1024. This row
  // exercises both the 64-bit difference and the final ClampPixel.
  QTest::newRow("far apart, floor to cap: kept in range")
      << QPoint(1 << 30, -(1 << 30)) << QPoint(-(1 << 30), 1 << 30) << 60.0 / 1024 << 500.0
      << QPoint(0, 0);
}

void MapViewTest::zoomedCentre() {
  QFETCH(QPoint, pointer);
  QFETCH(QPoint, centre);
  QFETCH(double, oldScale);
  QFETCH(double, newScale);
  QFETCH(QPoint, expected);
  QCOMPARE(velmoran::ZoomedCentre(pointer, centre, oldScale, newScale), expected);
}

// The map point under the pointer, (u − c)/s astronomical units from the Sun, lies after
// the zoom within half a pixel of the pointer, whatever the point and the step.
void MapViewTest::zoomKeepsTheMapPointUnderThePointer() {
  const QPoint centre(424, 339);
  // Each start scale is stepped once up and once down; the second value is one enlargement above
  // 60. The steps reach the cap (480 enlarged) and the floor (the floor reduced).
  for (const double from : {60.0, 84.852813742385706, 480.0, 60.0 / 1024}) {
    for (const bool enlarge : {true, false}) {
      const double to = velmoran::LimitedMapScale(enlarge ? velmoran::EnlargedMapScale(from)
                                                          : velmoran::ReducedMapScale(from));
      for (int u = 0; u < 848; u += 53) {
        // u runs 0, 53, …, 795 while v falls from 678 to 42, tracing a diagonal across the 848 ×
        // 679 box.
        const int v = 678 - u * 679 / 848;
        const QPoint zoomed = velmoran::ZoomedCentre({u, v}, centre, from, to);
        const double auX = double(u - centre.x()) / from, auY = double(v - centre.y()) / from;
        // After the zoom, the map point's pixel is the new centre plus its distance in AU times
        // the new scale. Rounding to the nearest pixel keeps the miss within half a pixel.
        QVERIFY2(std::abs(zoomed.x() + auX * to - u) <= 0.5 && std::abs(zoomed.y() + auY * to - v) <= 0.5,
                 qPrintable(QStringLiteral("%1 → %2 at %3,%4").arg(from).arg(to).arg(u).arg(v)));
      }
    }
  }
}

void MapViewTest::centreInTheBox_data() {
  QTest::addColumn<QSize>("box");         // pixels
  QTest::addColumn<QPoint>("panOffset");  // pixels
  QTest::addColumn<QPoint>("centre");     // pixels
  QTest::newRow("the window's map") << QSize(848, 679) << QPoint(0, 0) << QPoint(424, 339);
  // Integer halves: 849 gives 424 and 680 gives 340.
  QTest::newRow("odd width") << QSize(849, 680) << QPoint(0, 0) << QPoint(424, 340);
  QTest::newRow("panned") << QSize(848, 679) << QPoint(-24, 61) << QPoint(400, 400);
  // A box of 1391 × 981 has its centre at (695, 490), and the offset sits exactly at
  // ±kMaxPanPixels.
  QTest::newRow("largest pan") << QSize(1391, 981) << QPoint(1 << 29, -(1 << 29)) << QPoint(695 + (1 << 29), 490 - (1 << 29));
}

void MapViewTest::centreInTheBox() {
  QFETCH(QSize, box);
  QFETCH(QPoint, panOffset);
  QFETCH(QPoint, centre);
  QCOMPARE(velmoran::ViewCentre(box, panOffset), centre);
  // PanOffsetFor undoes ViewCentre for every row, because all the offsets lie within the pan
  // range.
  QCOMPARE(velmoran::PanOffsetFor(box, centre), panOffset);
  // Beyond the pan's range the offset stops at its limit.
  QCOMPARE(velmoran::PanOffsetFor(box, {INT_MAX, INT_MIN}), QPoint(1 << 29, -(1 << 29)));
}

void MapViewTest::dragAndBringToCentre() {
  const QSize box(848, 679);
  struct Case {
    QPoint panOffset, by, expected;  // pixels
  };
  // The last two drags cross the pan limit. (1 << 29) − 1 + 10 stops at 1 << 29, and INT_MIN,
  // added in 64 bits, stops at −(1 << 29).
  const Case drags[] = {
      {{0, 0}, {5, -3}, {5, -3}},
      {{5, -3}, {-5, 3}, {0, 0}},
      {{(1 << 29) - 1, 0}, {10, 0}, {1 << 29, 0}},
      {{0, -(1 << 29)}, {0, INT_MIN}, {0, -(1 << 29)}},
  };
  for (const Case& c : drags) QCOMPARE(velmoran::PannedBy(c.panOffset, c.by), c.expected);
  // A marker at (500, 300) with the Sun panned to (434, 329): the map moves by (−76, 39).
  QCOMPARE(velmoran::PanBringingToCentre(box, {10, -10}, {500, 300}), QPoint(-66, 29));
  // A point already at the box's centre leaves the offset as it was.
  QCOMPARE(velmoran::PanBringingToCentre(box, {10, -10}, {424, 339}), QPoint(10, -10));
  // 1 << 29 plus 424 plus 1 << 30 exceeds the pan range, so the offset stops at its limit.
  QCOMPARE(velmoran::PanBringingToCentre(box, {1 << 29, 0}, {-(1 << 30), 339}), QPoint(1 << 29, 0));
}

void MapViewTest::wheelNotches_data() {
  QTest::addColumn<std::vector<int>>("turns");    // eighths of a degree, one event each
  QTest::addColumn<std::vector<int>>("notches");  // after each event
  QTest::addColumn<int>("remainder");             // eighths of a degree left at the end
  auto row = [](const char* name, std::vector<int> turns, std::vector<int> notches, int remainder) {
    QTest::newRow(name) << turns << notches << remainder;
  };
  row("one notch away", {120}, {1}, 0);
  row("one notch toward", {-120}, {-1}, 0);
  row("two notches at once", {240}, {2}, 0);
  row("thirds of a notch add up", {40, 40, 40}, {0, 0, 1}, 0);
  row("eighths of a notch add up", {15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 1}, 0);
  row("a rest is kept", {100, 100}, {0, 1}, 80);
  row("toward the user likewise", {-50, -50, -50}, {0, 0, -1}, -30);
  // A turn of 60 leaves a rest of 60. Then −30 turns back, drops that rest and leaves −30. Finally
  // −90 joins it to make −120, which is one notch toward the user.
  row("turning back drops the rest", {60, -30, -90}, {0, 0, -1}, 0);
  // This mirrors the row above: the rest of −110 is dropped by the turn of 20, which together with
  // 100 makes 120.
  row("and the other way", {-110, 20, 100}, {0, 0, 1}, 0);
  // INT_MAX is 17895697 notches with 7 over. The second turn adds that 7, giving the same number
  // of notches and a rest of 14.
  row("the largest turn", {INT_MAX, INT_MAX}, {17895697, 17895697}, 14);
  // Division truncates toward zero: −17895697 × 120 leaves a rest of −8.
  row("the smallest turn", {INT_MIN}, {-17895697}, -8);
}

void MapViewTest::wheelNotches() {
  QFETCH(std::vector<int>, turns);
  QFETCH(std::vector<int>, notches);
  QFETCH(int, remainder);
  // The rest starts at zero, as it does for a wheel not yet turned.
  int rest = 0;
  std::vector<int> got;
  for (int turn : turns) got.push_back(velmoran::TakeWheelNotches(rest, turn));
  QCOMPARE(got, notches);
  QCOMPARE(rest, remainder);
}

void MapViewTest::markerAt_data() {
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<int>("expected");  // index in the list, −1 for none
  // A planet at (100, 100), box 97..103; a small body drawn after it at (108, 100), box 104..111.
  QTest::newRow("planet's centre") << QPoint(100, 100) << 0;
  // Column 94 is the box's left edge of 97 less the grip of 3, which makes it the first column
  // that answers.
  QTest::newRow("planet's grip, left edge") << QPoint(94, 100) << 0;
  QTest::newRow("left of the grip") << QPoint(93, 100) << -1;
  QTest::newRow("planet's grip, top edge") << QPoint(100, 94) << 0;
  QTest::newRow("above the grip") << QPoint(100, 93) << -1;
  // x 102 lies both in the planet's grip (94..106) and in the small body's (101..114); the
  // later-drawn small body wins.
  QTest::newRow("where both answer: the later") << QPoint(102, 100) << 1;
  // The small body's box ends before 112, so the last column of its grip is 114.
  QTest::newRow("small body's grip, right edge") << QPoint(114, 103) << 1;
  QTest::newRow("right of the grip") << QPoint(115, 100) << -1;
  // Both boxes end before y 104, so the last row of either grip is 106, and row 107 lies outside.
  QTest::newRow("below the grips") << QPoint(100, 107) << -1;
}

void MapViewTest::markerAt() {
  QFETCH(QPoint, at);
  QFETCH(int, expected);
  const Markers markers = {Marker(2, MarkerKind::Planet, {100, 100}), Marker(9, MarkerKind::SmallBody, {108, 100})};
  const std::optional<std::size_t> found = velmoran::GrippedMarkerAt(markers, at);
  QCOMPARE(found ? int(*found) : -1, expected);
  // An empty list finds nothing, whatever the point.
  QVERIFY(!velmoran::GrippedMarkerAt({}, at));
}

void MapViewTest::followedMarkerIsFoundAgain() {
  // An entry with two markers (a planet's name holding "Pluto" gets both kinds).
  const Markers drawn = {Marker(3, MarkerKind::Planet, {10, 10}), Marker(5, MarkerKind::Planet, {20, 20}),
                         Marker(5, MarkerKind::Pluto, {30, 30}), Marker(7, MarkerKind::SmallBody, {40, 40})};
  struct Case {
    std::size_t index;
    velmoran::FollowedMarker followed;
  };
  // Index 2 is the second marker of entry 5, so it has nth 1; each of the others is the first
  // marker of its entry.
  const Case cases[] = {{0, {3, 0}}, {1, {5, 0}}, {2, {5, 1}}, {3, {7, 0}}};
  for (const Case& c : cases) QCOMPARE(velmoran::FollowedMarkerOf(drawn, c.index), c.followed);

  // The next picture: the bodies moved, entry 3 unticked.
  const Markers next = {Marker(5, MarkerKind::Planet, {21, 22}), Marker(5, MarkerKind::Pluto, {33, 31}),
                        Marker(7, MarkerKind::SmallBody, {44, 41})};
  QCOMPARE(velmoran::FollowedCentre(next, {5, 0}), std::optional<QPoint>(QPoint(21, 22)));
  QCOMPARE(velmoran::FollowedCentre(next, {5, 1}), std::optional<QPoint>(QPoint(33, 31)));
  QCOMPARE(velmoran::FollowedCentre(next, {7, 0}), std::optional<QPoint>(QPoint(44, 41)));
  // Entry 3 has no marker in the next picture and entry 7 has only one, so neither of the last two
  // lookups finds a centre.
  QCOMPARE(velmoran::FollowedCentre(next, {3, 0}), std::optional<QPoint>());
  QCOMPARE(velmoran::FollowedCentre(next, {7, 1}), std::optional<QPoint>());
}

// QTEST_APPLESS_MAIN runs the tests without creating an application object, since none of them
// needs a window.
QTEST_APPLESS_MAIN(MapViewTest)

#include "map_view_test.moc"
