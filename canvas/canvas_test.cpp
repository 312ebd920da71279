// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "testing/headless_application.h"

namespace velmoran {
namespace {

constexpr Color kBlack = 0x00000000;
constexpr Color kWhite = 0x00FFFFFF;
constexpr Color kRed = 0x000000FF;
constexpr Color kBlue = 0x00FF0000;
constexpr Color kYellow = 0x0000FFFF;
constexpr int kFar = 1 << 30;  // the largest coordinate a caller may pass

// The picture as text, one string per row: '.' white (a fresh canvas), '#' black,
// 'R' red, 'B' blue, 'Y' yellow, '?' anything else.
std::vector<std::string> Art(const QImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      row += p == ToRgb(kWhite) ? '.' : p == ToRgb(kBlack) ? '#' : p == ToRgb(kRed) ? 'R'
           : p == ToRgb(kBlue)  ? 'B' : p == ToRgb(kYellow) ? 'Y' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

void Background(Canvas& canvas, Color color) {
  canvas.SetPenColor(color);
  canvas.SetBrushColor(color);
  canvas.Rectangle(-1, -1, canvas.Width() + 1, canvas.Height() + 1);
}

// ---------------------------------------------------------------------------------
// Exact pixels of lines, rectangles and ellipses, one drawing per row.

struct PixelCase {
  const char* name;
  int width;
  int height;
  std::function<void(Canvas&)> draw;
  std::vector<std::string> expected;
};

class CanvasPixels : public testing::TestWithParam<PixelCase> {};

TEST_P(CanvasPixels, MatchExactly) {
  const PixelCase& c = GetParam();
  Canvas canvas(c.width, c.height);
  c.draw(canvas);
  EXPECT_EQ(Art(canvas.Image()), c.expected);
}

const PixelCase kPixelCases[] = {
    {"FreshCanvasIsWhiteWithBlackSolidPen", 6, 3,
     [](Canvas& c) { c.MoveTo(0, 1); c.LineTo(5, 1); },
     {"......",
      "#####.",
      "......"}},
    {"LineLeftwardsLeavesOutItsEnd", 6, 3,
     [](Canvas& c) { c.MoveTo(5, 1); c.LineTo(0, 1); },
     {"......",
      ".#####",
      "......"}},
    {"VerticalLineDownwards", 3, 5,
     [](Canvas& c) { c.MoveTo(1, 0); c.LineTo(1, 4); },
     {".#.",
      ".#.",
      ".#.",
      ".#.",
      "..."}},
    {"DiagonalLine", 5, 5,
     [](Canvas& c) { c.MoveTo(0, 0); c.LineTo(4, 4); },
     {"#....",
      ".#...",
      "..#..",
      "...#.",
      "....."}},
    {"ShallowLineTakesTheNearestRow", 7, 3,  // y = x/3 rounded
     [](Canvas& c) { c.MoveTo(0, 0); c.LineTo(6, 2); },
     {"##.....",
      "..###..",
      ".....#."}},
    {"SteepLineUpwardsTakesTheNearestColumn", 4, 6,  // x = 1 + (5-y)/5 rounded
     [](Canvas& c) { c.MoveTo(1, 5); c.LineTo(2, 0); },
     {"....",
      "..#.",
      "..#.",
      ".#..",
      ".#..",
      ".#.."}},
    {"PolylineEndBecomesTheNextStart", 5, 5,
     [](Canvas& c) { c.MoveTo(0, 0); c.LineTo(3, 0); c.LineTo(3, 3); },
     {"####.",
      "...#.",
      "...#.",
      ".....",
      "....."}},
    {"LineToItsOwnStartDrawsNothing", 3, 3,
     [](Canvas& c) { c.MoveTo(1, 1); c.LineTo(1, 1); },
     {"...",
      "...",
      "..."}},
    {"DottedLineEveryOtherPixelFromItsStart", 8, 1,
     [](Canvas& c) {
       c.SetBrushStyle(BrushStyle::Clear);
       c.SetPenStyle(PenStyle::Dot);
       c.MoveTo(0, 0);
       c.LineTo(7, 0);
     },
     {"#.#.#.#."}},
    {"DottedLineGapsTakeASolidBrush", 8, 1,
     [](Canvas& c) { c.SetBrushColor(kBlue); c.SetPenStyle(PenStyle::Dot); c.MoveTo(7, 0); c.LineTo(0, 0); },
     {".#B#B#B#"}},

    {"RectangleExcludesRightAndBottomEdges", 8, 6,
     [](Canvas& c) { c.SetBrushColor(kRed); c.Rectangle(1, 1, 6, 5); },
     {"........",
      ".#####..",
      ".#RRR#..",
      ".#RRR#..",
      ".#####..",
      "........"}},
    {"RectangleWithClearBrushIsAnOutline", 8, 6,
     [](Canvas& c) { c.SetBrushColor(kRed); c.SetBrushStyle(BrushStyle::Clear); c.Rectangle(1, 1, 6, 5); },
     {"........",
      ".#####..",
      ".#...#..",
      ".#...#..",
      ".#####..",
      "........"}},
    {"RectangleCornersInAnyOrder", 8, 6,
     [](Canvas& c) { c.SetBrushColor(kRed); c.Rectangle(6, 5, 1, 1); },
     {"........",
      ".#####..",
      ".#RRR#..",
      ".#RRR#..",
      ".#####..",
      "........"}},
    {"RectangleOfOnePixel", 3, 3,
     [](Canvas& c) { c.SetBrushColor(kRed); c.Rectangle(1, 1, 2, 2); },
     {"...",
      ".#.",
      "..."}},
    {"RectangleOfNoWidthDrawsNothing", 3, 3,
     [](Canvas& c) { c.Rectangle(1, 0, 1, 3); },
     {"...",
      "...",
      "..."}},
    {"DottedRectangle", 8, 5,
     [](Canvas& c) { c.SetBrushStyle(BrushStyle::Clear); c.SetPenStyle(PenStyle::Dot); c.Rectangle(0, 0, 7, 5); },
     {"#.#.#.#.",
      "........",
      "#.....#.",
      "........",
      "#.#.#.#."}},

    {"SunIsA9x9YellowDiscWithWhiteRimTouchingItsBox", 11, 11,  // Ellipse(cx-4, cy-4, cx+5, cy+5)
     [](Canvas& c) { Background(c, kBlack); c.SetPenColor(kWhite); c.SetBrushColor(kYellow); c.Ellipse(1, 1, 10, 10); },
     {"###########",
      "###.....###",
      "##.YYYYY.##",
      "#.YYYYYYY.#",
      "#.YYYYYYY.#",
      "#.YYYYYYY.#",
      "#.YYYYYYY.#",
      "#.YYYYYYY.#",
      "##.YYYYY.##",
      "###.....###",
      "###########"}},
    {"PlanetMarkerIs7x7CentredOnItsPoint", 9, 9,  // Ellipse(X-3, Y-3, X+4, Y+4), X = Y = 4
     [](Canvas& c) { c.SetPenColor(kRed); c.SetBrushColor(kBlue); c.Ellipse(1, 1, 8, 8); },
     {".........",
      "...RRR...",
      "..RBBBR..",
      ".RBBBBBR.",
      ".RBBBBBR.",
      ".RBBBBBR.",
      "..RBBBR..",
      "...RRR...",
      "........."}},
    {"SmallBodyMarkerIs8x8FromXMinus4ToXPlus3", 10, 10,  // Ellipse(X-4, Y-4, X+4, Y+4), X = Y = 5
     [](Canvas& c) { c.SetPenColor(kRed); c.SetBrushColor(kBlue); c.Ellipse(1, 1, 9, 9); },
     {"..........",
      "...RRRR...",
      "..RBBBBR..",
      ".RBBBBBBR.",
      ".RBBBBBBR.",
      ".RBBBBBBR.",
      ".RBBBBBBR.",
      "..RBBBBR..",
      "...RRRR...",
      ".........."}},
    {"CircleOfDiameter2RPlus1WithClearBrush", 7, 7,  // Ellipse(cx-R, cy-R, cx+R+1, cy+R+1), R = 2
     [](Canvas& c) {
       c.SetPenColor(kRed);
       c.SetBrushColor(kBlue);
       c.SetBrushStyle(BrushStyle::Clear);
       c.Ellipse(1, 1, 6, 6);
     },
     {".......",
      "..RRR..",
      ".R...R.",
      ".R...R.",
      ".R...R.",
      "..RRR..",
      "......."}},
    {"WideEllipseFillsItsBoxWidth", 8, 4,
     [](Canvas& c) { c.SetPenColor(kRed); c.SetBrushColor(kBlue); c.Ellipse(0, 0, 8, 4); },
     {".RRRRRR.",
      "RBBBBBBR",
      "RBBBBBBR",
      ".RRRRRR."}},
    {"EllipseClippedAtTheImageKeepsItsShape", 5, 5,  // the marker of (0, 0), lower right quarter
     [](Canvas& c) { c.SetPenColor(kRed); c.SetBrushColor(kBlue); c.Ellipse(-3, -3, 4, 4); },
     {"BBBR.",
      "BBBR.",
      "BBR..",
      "RR...",
      "....."}},
    {"DottedCircleOnFlatAndSteepParts", 11, 11,
     [](Canvas& c) {
       c.SetPenColor(kRed);
       c.SetBrushStyle(BrushStyle::Clear);
       c.SetPenStyle(PenStyle::Dot);
       c.Ellipse(1, 1, 10, 10);
     },
     {"...........",
      "....R.R....",
      "..R.....R..",
      "...........",
      ".R.......R.",
      "...........",
      ".R.......R.",
      "...........",
      "..R.....R..",
      "....R.R....",
      "..........."}},
};

INSTANTIATE_TEST_SUITE_P(Rows, CanvasPixels, testing::ValuesIn(kPixelCases),
                         [](const testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------
// The ellipse against its definition: a pixel is inside when its centre is inside the
// continuous ellipse of the box, the outline is the inside pixels with a 4-neighbour
// outside. Worked here pixel by pixel in exact 128-bit arithmetic.

struct Box {
  int x1, y1, x2, y2;
};

bool InsideByDefinition(const Box& b, std::int64_t x, std::int64_t y) {
  using i128 = __int128;
  const i128 a = i128(b.x2) - b.x1, h = i128(b.y2) - b.y1;
  const i128 u = 2 * i128(x) + 1 - b.x1 - b.x2, v = 2 * i128(y) + 1 - b.y1 - b.y2;
  if (a == 0 || h == 0 || u > a || u < -a || v > h || v < -h) return false;
  return u * u * h * h + v * v * a * a <= a * a * h * h;
}

// Pen red, brush blue (or clear), on a white canvas.
std::vector<std::string> EllipseByDefinition(int width, int height, const Box& b, bool clearBrush) {
  std::vector<std::string> rows(size_t(height), std::string(size_t(width), '.'));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (!InsideByDefinition(b, x, y)) continue;
      const bool edge = !InsideByDefinition(b, x - 1, y) || !InsideByDefinition(b, x + 1, y) ||
                        !InsideByDefinition(b, x, y - 1) || !InsideByDefinition(b, x, y + 1);
      rows[size_t(y)][size_t(x)] = edge ? 'R' : clearBrush ? '.' : 'B';
    }
  return rows;
}

std::vector<std::string> EllipseOnCanvas(int width, int height, const Box& b, bool clearBrush) {
  Canvas canvas(width, height);
  canvas.SetPenColor(kRed);
  canvas.SetBrushColor(kBlue);
  if (clearBrush) canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.Ellipse(b.x1, b.y1, b.x2, b.y2);
  return Art(canvas.Image());
}

TEST(CanvasEllipse, EverySmallBoxMatchesTheDefinition) {
  // All boxes with corners from -3 to 14 on a 12 x 10 image: odd and even sizes, whole
  // and half-pixel centres, inside, cut by every edge and around the whole image.
  // Boxes that show on the picture yet reach past its left, top, right and bottom edge.
  std::array<int, 4> cutByEdge{};
  for (int x1 = -3; x1 <= 6; ++x1)
    for (int x2 = x1 + 1; x2 <= 14; ++x2)
      for (int y1 = -3; y1 <= 5; y1 += 2)
        for (int y2 = y1 + 1; y2 <= 13; y2 += 3) {
          const Box b{x1, y1, x2, y2};
          for (const bool clear : {false, true}) {
            const std::vector<std::string> wanted = EllipseByDefinition(12, 10, b, clear);
            ASSERT_EQ(EllipseOnCanvas(12, 10, b, clear), wanted)
                << "Ellipse(" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << "), clear " << clear;
            const bool shows = std::any_of(wanted.begin(), wanted.end(),
                                           [](const std::string& row) { return row.find('R') != std::string::npos; });
            if (!shows) continue;
            cutByEdge[0] += x1 < 0;
            cutByEdge[1] += y1 < 0;
            cutByEdge[2] += x2 > 12;
            cutByEdge[3] += y2 > 10;
          }
        }
  for (size_t edge = 0; edge < cutByEdge.size(); ++edge) EXPECT_GT(cutByEdge[edge], 0) << "edge " << edge;
}

TEST(CanvasEllipse, EllipsesDrawnOneAfterAnotherMatchTheDefinition) {
  // Boxes up to 40 pixels, shifted over and beyond a 44 x 36 image, drawn on one canvas:
  // each must come out as its definition, laid over the earlier ones, whatever sizes
  // came before it. A few sizes at a time, two of them of one width, as marker discs
  // come, then the next few.
  constexpr int kWidth = 44, kHeight = 36;
  Canvas canvas(kWidth, kHeight);
  std::vector<std::string> wanted(size_t(kHeight), std::string(size_t(kWidth), '.'));
  int drawn = 0;
  for (int k = 0; k < 2400; ++k) {
    const int phase = k / 60, pick = (k * 7 + k / 5) % 4;
    const int w = 1 + (phase * 5 + (pick == 1 ? 0 : pick) * 9) % 40;  // pixels
    const int h = 1 + (phase * 3 + pick * 14) % 40;                   // pixels
    const Box b{(k * 13) % 60 - 12, (k * 17) % 50 - 10, 0, 0};
    const Box box{b.x1, b.y1, b.x1 + w, b.y1 + h};
    const bool clear = k % 3 == 0, redPen = k % 2 == 0;
    canvas.SetPenColor(redPen ? kRed : kYellow);
    canvas.SetBrushColor(redPen ? kBlue : kBlack);
    if (clear) canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.Ellipse(box.x1, box.y1, box.x2, box.y2);
    const std::vector<std::string> own = EllipseByDefinition(kWidth, kHeight, box, clear);
    for (size_t y = 0; y < own.size(); ++y)
      for (size_t x = 0; x < own[y].size(); ++x) {
        if (own[y][x] == '.') continue;
        wanted[y][x] = own[y][x] == 'R' ? (redPen ? 'R' : 'Y') : (redPen ? 'B' : '#');
        ++drawn;
      }
    ASSERT_EQ(Art(canvas.Image()), wanted) << "after Ellipse(" << box.x1 << ", " << box.y1 << ", " << box.x2 << ", "
                                           << box.y2 << "), clear " << clear;
  }
  EXPECT_GT(drawn, 100000);
}

TEST(CanvasEllipse, DottedOutlinesDrawnOneAfterAnotherMatchTheirRecordedPixels) {
  // The recorder works every ellipse's rows out afresh; drawing keeps the rows of the
  // last sizes. Odd and even corners move the dots' parity.
  constexpr int kWidth = 50, kHeight = 40;
  Canvas drawn(kWidth, kHeight), set(kWidth, kHeight);
  for (Canvas* c : {&drawn, &set}) {
    c->SetPenColor(kRed);
    c->SetBrushStyle(BrushStyle::Clear);
    c->SetPenStyle(PenStyle::Dot);
  }
  for (int k = 0; k < 600; ++k) {
    const int phase = k / 40, pick = (k * 5 + k / 3) % 4;
    const int w = 2 + (phase * 5 + pick * 9) % 36, h = 2 + (phase * 3 + pick * 11) % 36;  // pixels
    const int x1 = (k * 7) % 61 - 9, y1 = (k * 11) % 47 - 7;
    drawn.Ellipse(x1, y1, x1 + w, y1 + h);
    PenPixels recorded;
    ASSERT_TRUE(set.RecordEllipseOutline(x1, y1, x1 + w, y1 + h, std::size_t{1} << 16, recorded));
    ASSERT_TRUE(set.SetPenPixels(recorded));
    ASSERT_EQ(Art(drawn.Image()), Art(set.Image())) << "after Ellipse(" << x1 << ", " << y1 << ", " << x1 + w << ", "
                                                    << y1 + h << ")";
  }
}

TEST(CanvasEllipse, LargeAndFarEllipsesMatchTheDefinition) {
  struct Row {
    const char* name;
    int width, height;
    Box box;
  };
  const Row rows[] = {
      {"asteroid belt at 60 px/AU, half inside", 848, 679, {424 - 204, 339 - 204, 424 + 205, 339 + 205}},
      {"circle of 400 px cut by all four edges", 848, 679, {424 - 400, 339 - 400, 424 + 401, 339 + 401}},
      {"Kuiper belt at 60 px/AU, around the whole map", 848, 679, {424 - 3000, 339 - 3000, 424 + 3001, 339 + 3001}},
      {"Kuiper belt at 500 px/AU, edge through the map", 848, 679,
       {-23876 - 25000, 339 - 25000, -23876 + 25001, 339 + 25001}},
      {"radius 2^29, right edge at x = 5", 12, 10, {-kFar, -kFar / 2, 5, kFar / 2}},
      {"radius 2^30, top edge at y = 3", 12, 10, {-kFar, 3, kFar, kFar}},
      {"flat ellipse of height 2 across 2^31 pixels", 12, 10, {-kFar, 4, kFar, 6}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const bool clear : {false, true})
      EXPECT_EQ(EllipseOnCanvas(row.width, row.height, row.box, clear),
                EllipseByDefinition(row.width, row.height, row.box, clear));
  }
}

TEST(CanvasEllipse, DottedOutlineLightsAboutHalfOfEveryOctant) {
  // A belt circle of radius 200: the dotted pen lights only outline pixels, and about
  // every other one of them whether the outline runs flat, steep or diagonal.
  const Box b{210 - 200, 210 - 200, 210 + 201, 210 + 201};
  const std::vector<std::string> solid = EllipseOnCanvas(421, 421, b, true);
  Canvas dotted(421, 421);
  dotted.SetPenColor(kRed);
  dotted.SetBrushStyle(BrushStyle::Clear);
  dotted.SetPenStyle(PenStyle::Dot);
  dotted.Ellipse(b.x1, b.y1, b.x2, b.y2);
  const std::vector<std::string> dots = Art(dotted.Image());

  int outline[8] = {}, lit[8] = {};
  for (int y = 0; y < 421; ++y)
    for (int x = 0; x < 421; ++x) {
      const char s = solid[size_t(y)][size_t(x)], d = dots[size_t(y)][size_t(x)];
      ASSERT_TRUE(d == '.' || (d == 'R' && s == 'R')) << x << ", " << y;
      if (s != 'R') continue;
      const double angle = std::atan2(double(210 - y), double(x - 210));  // radians
      const int octant = std::clamp(int(std::floor((angle + std::numbers::pi) / (std::numbers::pi / 4))), 0, 7);
      ++outline[octant];
      if (d == 'R') ++lit[octant];
    }
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    ASSERT_GT(outline[k], 100);
    EXPECT_GE(lit[k] * 10, outline[k] * 4);
    EXPECT_LE(lit[k] * 10, outline[k] * 6);
  }
}

TEST(CanvasRectangle, MapBackgroundCoversEveryPixel) {
  struct Row {
    const char* name;
    int width, height;
  };
  const Row rows[] = {
      {"one pixel", 1, 1}, {"two by two", 2, 2}, {"odd sizes", 7, 5}, {"even sizes", 8, 6},
      {"the paint box", 848, 679}, {"paint box one larger", 849, 680},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int cx = row.width / 2, cy = row.height / 2;
    for (const bool fromCentre : {false, true}) {
      Canvas canvas(row.width, row.height);
      canvas.SetBrushColor(kBlack);  // the fresh black pen draws the outline
      if (fromCentre) canvas.Rectangle(-1, -1, 2 * cx + 1, 2 * cy + 1);
      else canvas.Rectangle(-1, -1, row.width + 1, row.height + 1);
      const QImage& image = canvas.Image();
      int notBlack = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) notBlack += image.pixel(x, y) != ToRgb(kBlack);
      EXPECT_EQ(notBlack, 0) << (fromCentre ? "Rectangle(-1, -1, 2cx+1, 2cy+1)" : "Rectangle(-1, -1, W+1, H+1)");
    }
  }
}

TEST(CanvasRectangle, BoxOverTheWholeImageKeepsAnOutlineThatFallsOnIt) {
  // Red pen, black brush on 7 x 5: the outline shows only in the rows and columns of the
  // image that the box's edges reach.
  struct Row {
    const char* name;
    int x1, y1, x2, y2;
    int redPixels;
  };
  const Row rows[] = {
      {"edges all beyond the image", -1, -1, 8, 6, 0},
      {"bottom edge on the last row", -1, -1, 8, 5, 7},
      {"left edge on the first column", 0, -1, 8, 6, 5},
      {"all four edges on the image", 0, 0, 7, 5, 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Canvas canvas(7, 5);
    canvas.SetPenColor(kRed);
    canvas.SetBrushColor(kBlack);
    canvas.Rectangle(row.x1, row.y1, row.x2, row.y2);
    const QImage& image = canvas.Image();
    int red = 0, black = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        red += image.pixel(x, y) == ToRgb(kRed);
        black += image.pixel(x, y) == ToRgb(kBlack);
      }
    EXPECT_EQ(red, row.redPixels);
    EXPECT_EQ(red + black, 35);
  }
}

// ---------------------------------------------------------------------------------
// Lines clipped to the image.

TEST(CanvasLine, ClippedLineHasThePixelsOfTheWholeLine) {
  // Each line is drawn on a 40 x 30 image, with ends far outside it, and again shifted
  // by (200, 150) on an image that holds it whole; the window must agree pixel for pixel.
  constexpr int kW = 40, kH = 30, kDx = 200, kDy = 150;
  std::uint32_t seed = 12345;
  const auto next = [&](int range) {  // a small fixed sequence, the same on every run
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % std::uint32_t(2 * range + 1)) - range;
  };
  for (int n = 0; n < 400; ++n) {
    const int x0 = kW / 2 + next(190), y0 = kH / 2 + next(140);
    const int x1 = kW / 2 + next(190), y1 = kH / 2 + next(140);
    Canvas clipped(kW, kH), whole(kW + 2 * kDx, kH + 2 * kDy);
    clipped.MoveTo(x0, y0);
    clipped.LineTo(x1, y1);
    whole.MoveTo(x0 + kDx, y0 + kDy);
    whole.LineTo(x1 + kDx, y1 + kDy);
    ASSERT_EQ(clipped.Image(), whole.Image().copy(kDx, kDy, kW, kH))
        << "line from (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
  }
}

TEST(CanvasLine, FarEndsGiveThePixelsNearestTheIdealLine) {
  struct Row {
    const char* name;
    int x0, y0, x1, y1;  // pixels
  };
  // Each line crosses the whole 40 x 40 image along its major axis.
  const Row rows[] = {
      {"slope 1/2 rightwards", -kFar, 10 - kFar / 2, kFar, 10 + kFar / 2},
      {"slope 1/2 leftwards", kFar, 10 + kFar / 2, -kFar, 10 - kFar / 2},
      {"slope -1/2", -kFar, 30 + kFar / 2, kFar, 30 - kFar / 2},
      {"diagonal", -kFar, -kFar, kFar, kFar},
      {"steep, slope 2", 10 - kFar / 2, -kFar, 10 + kFar / 2, kFar},
      {"steep, odd lengths", 25 + 333333, -kFar + 7, 25 - 333333, kFar - 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Canvas canvas(40, 40);
    canvas.MoveTo(row.x0, row.y0);
    canvas.LineTo(row.x1, row.y1);
    const bool xMajor = std::abs(std::int64_t{row.x1} - row.x0) >= std::abs(std::int64_t{row.y1} - row.y0);
    int drawn = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        if (canvas.Image().pixel(x, y) != ToRgb(kBlack)) continue;
        ++drawn;
        // The ideal minor coordinate at this pixel's major coordinate, pixels.
        const long double major = xMajor ? x : y, minor = xMajor ? y : x;
        const long double m0 = xMajor ? row.x0 : row.y0, m1 = xMajor ? row.x1 : row.y1;
        const long double n0 = xMajor ? row.y0 : row.x0, n1 = xMajor ? row.y1 : row.x1;
        const long double ideal = n0 + (major - m0) * (n1 - n0) / (m1 - m0);
        EXPECT_LE(std::fabs(minor - ideal), 0.5L) << x << ", " << y;
      }
    EXPECT_EQ(drawn, 40);  // one pixel in every column (or row)
  }
}

TEST(CanvasLine, LineOutsideTheImageDrawsNothingAndMovesThePoint) {
  Canvas canvas(10, 10);
  const QImage before = canvas.Image();
  canvas.MoveTo(-kFar, -5);
  canvas.LineTo(kFar, -5);   // above the image
  canvas.LineTo(kFar, kFar);  // right of it
  EXPECT_EQ(canvas.Image(), before);
  canvas.LineTo(-kFar, kFar);  // from the last end, below the image
  canvas.LineTo(0, 0);         // up a diagonal left of the image to its corner, left out
  EXPECT_EQ(canvas.Image(), before);
  canvas.LineTo(3, 0);
  EXPECT_EQ(Art(canvas.Image())[0], "###.......");
}

// ---------------------------------------------------------------------------------
// Polylines recorded once and set again.

// Recorded and set, a polyline has the pixels of MoveTo and LineTo, and the current
// point ends on its last point. Many random polylines per row, their points spread as
// the row says, on images of a few sizes.
TEST(CanvasPolyline, RecordedPixelsAreThoseOfTheLines) {
  struct Row {
    const char* name;
    int width, height;  // pixels
    int spread;         // points lie within this many pixels of the image's middle
    int repeats;        // in 8: how often a point repeats the one before (empty segments)
  };
  const Row rows[] = {
      {"on the image", 40, 30, 20, 0},
      {"crossing the edges", 40, 30, 80, 0},
      {"far outside", 40, 30, kFar, 0},
      {"empty segments among clipped ones", 40, 30, 60, 3},
      {"one pixel", 1, 1, 3, 2},
      {"one row", 25, 1, 40, 1},
      {"no pixels", 0, 0, 10, 1},
  };
  std::uint32_t seed = 987654321;
  const auto next = [&](std::int64_t range) {  // -range..range, a fixed sequence
    seed = seed * 1664525u + 1013904223u;
    const std::uint64_t wide = (std::uint64_t(seed) << 32) | (seed * 22695477u + 1u);
    return std::int64_t(wide % std::uint64_t(2 * range + 1)) - range;
  };
  for (const Row& row : rows) {
    for (int n = 0; n < 300; ++n) {
      std::vector<QPoint> points;
      const int count = 1 + int(next(6) + 6);  // 1..13
      for (int k = 0; k < count; ++k) {
        if (!points.empty() && next(3) + 4 < row.repeats) {
          points.push_back(points.back());
          continue;
        }
        // Far rows mix in near points too, so some segments cross the image from afar.
        const std::int64_t spread = next(1) == 0 ? row.spread : std::min(row.spread, 60);
        points.emplace_back(int(std::clamp<std::int64_t>(row.width / 2 + next(spread), -kFar, kFar)),
                            int(std::clamp<std::int64_t>(row.height / 2 + next(spread), -kFar, kFar)));
      }
      const QPoint after(int(next(row.width + 2)), int(next(row.height + 2)));
      Canvas drawn(row.width, row.height), set(row.width, row.height);
      drawn.SetPenColor(kRed);
      set.SetPenColor(kRed);
      drawn.MoveTo(points[0].x(), points[0].y());
      for (const QPoint p : points) drawn.LineTo(p.x(), p.y());
      drawn.SetPenColor(kBlue);  // from the last point on
      drawn.LineTo(after.x(), after.y());
      PenPixels recorded;
      ASSERT_TRUE(set.RecordPolyline(points, std::size_t{1} << 20, recorded)) << row.name << ", " << n;
      ASSERT_EQ(set.Image(), Canvas(row.width, row.height).Image()) << row.name << ": recording drew";
      ASSERT_TRUE(set.SetPenPixels(recorded)) << row.name << ", " << n;
      set.SetPenColor(kBlue);
      set.LineTo(after.x(), after.y());
      ASSERT_EQ(set.Image(), drawn.Image()) << row.name << ", polyline " << n << " of " << count << " points";
    }
  }
}

TEST(CanvasPolyline, RefusesOtherSizesAndTooManyPixels) {
  const std::vector<QPoint> line{{0, 1}, {10, 1}};  // ten pixels
  Canvas canvas(12, 3);
  PenPixels recorded;
  EXPECT_FALSE(canvas.RecordPolyline(line, 9, recorded)) << "one pixel over the limit";
  EXPECT_TRUE(recorded.PixelCount() == 0);
  EXPECT_FALSE(canvas.RecordPolyline({}, 100, recorded)) << "no points";
  ASSERT_TRUE(canvas.RecordPolyline(line, 10, recorded)) << "just within the limit";
  EXPECT_EQ(recorded.PixelCount(), 10u);

  struct Row {
    const char* name;
    int width, height;  // pixels
  };
  const Row others[] = {{"one column more", 13, 3}, {"one row less", 12, 2}, {"empty", 0, 0}};
  for (const Row& row : others) {
    Canvas other(row.width, row.height);
    other.MoveTo(0, 0);
    EXPECT_FALSE(other.SetPenPixels(recorded)) << row.name;
    other.LineTo(1, 0);  // still from (0, 0)
    Canvas expected(row.width, row.height);
    expected.MoveTo(0, 0);
    expected.LineTo(1, 0);
    EXPECT_EQ(other.Image(), expected.Image()) << row.name;
  }
}

// The outline drawn by Ellipse with a clear brush, and the same outline recorded and set
// again, for both pens, on a canvas with a blue background and a current point at (1, 1).
TEST(CanvasEllipseOutline, RecordedPixelsAreThoseOfTheOutline) {
  struct Row {
    const char* name;
    int width, height;
    Box box;
  };
  std::vector<Row> rows = {
      {"asteroid belt at 60 px/AU", 848, 679, {424 - 204, 339 - 204, 424 + 205, 339 + 205}},
      {"circle cut by all four edges", 848, 679, {424 - 400, 339 - 400, 424 + 401, 339 + 401}},
      {"Kuiper belt around the whole map", 848, 679, {424 - 3000, 339 - 3000, 424 + 3001, 339 + 3001}},
      {"Kuiper belt, edge through the map", 848, 679, {-23876 - 25000, 339 - 25000, -23876 + 25001, 339 + 25001}},
      {"flat ellipse across 2^31 pixels", 12, 10, {-kFar, 4, kFar, 6}},
      {"corners swapped", 30, 20, {25, 18, 3, 1}},
      {"no width", 30, 20, {5, 1, 5, 9}},
      {"no pixels", 0, 0, {-3, -3, 4, 4}},
  };
  for (int x1 = -3; x1 <= 6; x1 += 3)
    for (int x2 = x1 + 1; x2 <= 14; x2 += 2)
      for (int y1 = -3; y1 <= 5; y1 += 4)
        for (int y2 = y1 + 1; y2 <= 13; y2 += 3) rows.push_back({"small box", 12, 10, {x1, y1, x2, y2}});
  for (const Row& row : rows) {
    for (const PenStyle style : {PenStyle::Solid, PenStyle::Dot}) {
      SCOPED_TRACE(testing::Message() << row.name << " (" << row.box.x1 << ", " << row.box.y1 << ", " << row.box.x2
                                      << ", " << row.box.y2 << "), dotted " << (style == PenStyle::Dot));
      const auto prepared = [&] {
        Canvas canvas(row.width, row.height);
        canvas.SetBrushColor(kBlue);
        canvas.Rectangle(-1, -1, row.width + 1, row.height + 1);
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.SetPenColor(kRed);
        canvas.SetPenStyle(style);
        canvas.MoveTo(1, 1);
        return canvas;
      };
      Canvas drawn = prepared(), set = prepared();
      drawn.Ellipse(row.box.x1, row.box.y1, row.box.x2, row.box.y2);
      const QImage before = set.Image().copy();
      PenPixels recorded;
      ASSERT_TRUE(set.RecordEllipseOutline(row.box.x1, row.box.y1, row.box.x2, row.box.y2, std::size_t{1} << 20, recorded));
      ASSERT_EQ(set.Image(), before) << "recording drew";
      ASSERT_TRUE(set.SetPenPixels(recorded));
      ASSERT_EQ(set.Image(), drawn.Image());
      for (Canvas* canvas : {&drawn, &set}) canvas->LineTo(4, 1);  // from the point the outline left alone
      ASSERT_EQ(set.Image(), drawn.Image()) << "the current point moved";
    }
  }
}

TEST(CanvasEllipseOutline, RefusesAnotherPenABrushAndTooManyPixels) {
  const Box circle{0, 0, 9, 9};
  Canvas canvas(10, 10);
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetPenStyle(PenStyle::Dot);
  PenPixels recorded;
  ASSERT_TRUE(canvas.RecordEllipseOutline(circle.x1, circle.y1, circle.x2, circle.y2, 1000, recorded));
  const std::size_t pixels = recorded.PixelCount();
  ASSERT_GT(pixels, 4u);
  EXPECT_FALSE(canvas.RecordEllipseOutline(circle.x1, circle.y1, circle.x2, circle.y2, pixels - 1, recorded))
      << "one pixel over the limit";
  EXPECT_EQ(recorded.PixelCount(), 0u);
  ASSERT_TRUE(canvas.RecordEllipseOutline(circle.x1, circle.y1, circle.x2, circle.y2, pixels, recorded))
      << "just within the limit";

  const QImage white = Canvas(10, 10).Image();
  Canvas solidPen(10, 10);
  solidPen.SetBrushStyle(BrushStyle::Clear);
  EXPECT_FALSE(solidPen.SetPenPixels(recorded)) << "recorded with a dotted pen";
  Canvas solidBrush(10, 10);
  solidBrush.SetPenStyle(PenStyle::Dot);
  EXPECT_FALSE(solidBrush.SetPenPixels(recorded)) << "a solid brush would fill the inside";
  Canvas otherSize(11, 10);
  otherSize.SetBrushStyle(BrushStyle::Clear);
  otherSize.SetPenStyle(PenStyle::Dot);
  EXPECT_FALSE(otherSize.SetPenPixels(recorded));
  EXPECT_EQ(solidPen.Image(), white);
  EXPECT_EQ(solidBrush.Image(), white);
  EXPECT_EQ(otherSize.Image(), Canvas(11, 10).Image());
}

// ---------------------------------------------------------------------------------
// Handing over the picture, and copies of it.

TEST(CanvasTakeImage, HandsThePictureOverAndLeavesAnEmptyCanvas) {
  Canvas canvas(5, 3);
  canvas.MoveTo(0, 0);
  canvas.LineTo(2, 0);
  const QImage image = canvas.TakeImage();
  EXPECT_EQ(image.size(), QSize(5, 3));
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(image.pixel(1, 0), ToRgb(kBlack));
  EXPECT_EQ(canvas.Width(), 0);
  EXPECT_EQ(canvas.Height(), 0);
  // Drawing on the emptied canvas is harmless and leaves the handed-over picture alone.
  canvas.Rectangle(-1, -1, 6, 4);
  canvas.Ellipse(0, 0, 5, 3);
  canvas.LineTo(4, 2);
  EXPECT_TRUE(canvas.Image().isNull());
  EXPECT_EQ(image.pixel(3, 2), ToRgb(kWhite));
}

TEST(CanvasCopyOfImage, DrawingLeavesEarlierCopiesAlone) {
  Canvas canvas(4, 1);
  const QImage before = canvas.Image();
  canvas.MoveTo(0, 0);
  canvas.LineTo(4, 0);
  EXPECT_EQ(Art(before), std::vector<std::string>{"...."});
  EXPECT_EQ(Art(canvas.Image()), std::vector<std::string>{"####"});

  const QImage lined = canvas.Image();
  PenPixels recorded;
  ASSERT_TRUE(canvas.RecordPolyline(std::vector<QPoint>{{1, 0}, {3, 0}}, 10, recorded));
  canvas.SetPenColor(kRed);
  ASSERT_TRUE(canvas.SetPenPixels(recorded));
  EXPECT_EQ(Art(lined), std::vector<std::string>{"####"});
  EXPECT_EQ(Art(canvas.Image()), std::vector<std::string>{"#RR#"});
}

TEST(CanvasCopy, CopiesDrawApartFromEachOther) {
  Canvas original(4, 1);
  Canvas copy = original;
  copy.MoveTo(0, 0);
  copy.LineTo(2, 0);
  original.SetPenColor(kRed);
  original.MoveTo(2, 0);
  original.LineTo(4, 0);
  EXPECT_EQ(Art(copy.Image()), std::vector<std::string>{"##.."});
  EXPECT_EQ(Art(original.Image()), std::vector<std::string>{"..RR"});
}

// ---------------------------------------------------------------------------------
// Text: where it starts and that it is there; its glyphs differ between machines.

struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // pixels, inclusive
  int brightest = 0;
};

// Where pixels differ from the background colour.
Ink InkOf(const QImage& image, Color background) {
  Ink ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (p == ToRgb(background)) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ink.brightest = std::max({ink.brightest, qRed(p), qGreen(p), qBlue(p)});
    }
  return ink;
}

// A black map with the map's label font, white "Verdana" of 8 points.
Canvas LabelCanvas(int width, int height) {
  Canvas canvas(width, height);
  Background(canvas, kBlack);
  canvas.SetFontName(QStringLiteral("Verdana"));
  canvas.SetFontSize(8);
  canvas.SetFontColor(kWhite);
  return canvas;
}

TEST(CanvasText, StartsAtItsTopLeftCornerWithClearBrush) {
  EnsureHeadlessApplication();
  Canvas canvas = LabelCanvas(200, 40);
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.TextOut(20, 10, QStringLiteral("Merkur"));
  const Ink ink = InkOf(canvas.Image(), kBlack);
  EXPECT_GE(ink.brightest, 200);            // the text is there, in white
  EXPECT_GE(ink.left, 20);                  // and starts at x ...
  EXPECT_LE(ink.left, 22);
  EXPECT_GE(ink.top, 10);                   // ... below y, by the room above capitals
  EXPECT_LE(ink.top, 14);
  EXPECT_LE(ink.bottom, 10 + 15);           // 11-pixel font
  EXPECT_GT(ink.right - ink.left, 20);      // six letters
  EXPECT_LT(ink.right - ink.left, 60);
  // No background: every touched pixel is a grey between black and white.
  for (int y = ink.top; y <= ink.bottom; ++y)
    for (int x = ink.left; x <= ink.right; ++x) {
      const QRgb p = canvas.Image().pixel(x, y);
      ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << ", " << y;
    }
}

TEST(CanvasText, SolidBrushFillsTheTextBoxFirst) {
  EnsureHeadlessApplication();
  Canvas canvas = LabelCanvas(200, 40);
  canvas.SetBrushColor(kBlue);
  canvas.TextOut(20, 10, QStringLiteral("Venus"));
  const QImage& image = canvas.Image();
  const Ink box = InkOf(image, kBlack);
  EXPECT_EQ(box.left, 20);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(image.pixel(20, 10), ToRgb(kBlue));  // above the capitals: background
  const int boxHeight = box.bottom - box.top + 1;
  EXPECT_GE(boxHeight, 11);
  EXPECT_LE(boxHeight, 15);
  // The text is drawn over the blue box, in white: red comes only from the text.
  int texty = 0;
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x) texty += qRed(image.pixel(x, y)) >= 128;
  EXPECT_GT(texty, 20);
}

TEST(CanvasText, SizeInPointsAt96DotsPerInch) {
  EnsureHeadlessApplication();
  int heights[2] = {};
  for (const int points : {8, 12}) {
    Canvas canvas = LabelCanvas(300, 60);
    canvas.SetFontSize(points);
    canvas.SetBrushColor(kBlue);
    canvas.TextOut(0, 0, QStringLiteral("Hg"));
    heights[points == 12] = InkOf(canvas.Image(), kBlack).bottom + 1;
  }
  // 11 and 16 pixels: the box (ascent + descent) is a little taller than the size.
  EXPECT_GE(heights[0], 11);
  EXPECT_LE(heights[0], 15);
  EXPECT_GE(heights[1], 16);
  EXPECT_LE(heights[1], 21);
}

TEST(CanvasText, RepeatedLabelsAreIdenticalAndTakeTheCurrentColour) {
  EnsureHeadlessApplication();
  Canvas first = LabelCanvas(120, 30), second = LabelCanvas(120, 30);
  first.SetBrushStyle(BrushStyle::Clear);
  second.SetBrushStyle(BrushStyle::Clear);
  first.TextOut(5, 5, QStringLiteral("Jupiter"));
  second.TextOut(5, 5, QStringLiteral("Jupiter"));
  EXPECT_EQ(first.Image(), second.Image());

  Canvas red = LabelCanvas(120, 30);
  red.SetBrushStyle(BrushStyle::Clear);
  red.SetFontColor(kRed);
  red.TextOut(5, 5, QStringLiteral("Jupiter"));
  const Ink ink = InkOf(red.Image(), kBlack);
  EXPECT_GE(ink.brightest, 200);
  for (int y = ink.top; y <= ink.bottom; ++y)
    for (int x = ink.left; x <= ink.right; ++x) {
      const QRgb p = red.Image().pixel(x, y);
      ASSERT_TRUE(qGreen(p) == 0 && qBlue(p) == 0) << x << ", " << y;
    }
}

// Each ink pixel is colour · a + under · (255 − a), over 255 and rounded, where a is the
// coverage that white text shows on black: on black and on other colours alike.
TEST(CanvasText, BlendsItsColourWithWhatLiesUnder) {
  EnsureHeadlessApplication();
  const auto drawn = [](Color under, Color font) {
    Canvas canvas(120, 30);
    canvas.SetPenColor(under);
    canvas.SetBrushColor(under);
    canvas.Rectangle(-1, -1, 121, 31);
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.SetFontName(QStringLiteral("Verdana"));
    canvas.SetFontColor(font);
    canvas.TextOut(5, 5, QStringLiteral("Pallas"));
    return canvas.TakeImage();
  };
  const QImage coverage = drawn(kBlack, kWhite);
  const struct {
    Color under, font;
  } cases[] = {{kBlack, 0x00FF7F00}, {0x00203040, 0x00FFFFFF}, {kBlack, kRed}, {0x00FF0000, 0x0000FF7F}};
  for (const auto& c : cases) {
    const QImage image = drawn(c.under, c.font);
    const QRgb font = ToRgb(c.font), under = ToRgb(c.under);
    int inked = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 120; ++x) {
        const int a = qRed(coverage.pixel(x, y));
        inked += a > 0;
        const auto mix = [a](int f, int u) { return (f * a + u * (255 - a) + 127) / 255; };
        const QRgb wanted = qRgb(mix(qRed(font), qRed(under)), mix(qGreen(font), qGreen(under)),
                                 mix(qBlue(font), qBlue(under)));
        ASSERT_EQ(image.pixel(x, y), wanted) << x << ", " << y << " under " << c.under << " font " << c.font;
      }
    EXPECT_GT(inked, 20);
  }
}

// Coverage as Qt renders the label font: white on transparent, read as alpha. Drawn
// with a margin round the picture, so that clipped labels have their whole coverage.
QImage ReferenceCoverage(int pixels, const QString& text, QPoint at, QSize picture, int margin) {
  QFont font(QStringLiteral("Verdana"));
  font.setPixelSize(pixels);
  font.setStyleHint(QFont::SansSerif);
  font.setHintingPreference(QFont::PreferFullHinting);
  QImage rendered(picture.grownBy(QMargins(margin, margin, margin, margin)), QImage::Format_ARGB32_Premultiplied);
  rendered.fill(Qt::transparent);
  QPainter painter(&rendered);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(at + QPoint(margin, margin + QFontMetrics(font).ascent()), text);
  painter.end();
  return rendered.convertToFormat(QImage::Format_Alpha8);
}

// Every pixel against colour · a + under · (255 − a), over 255 and rounded, where under
// is a patchwork of black stretches and noise of many colours, so that black lies next to
// other colours at every place of a label; at positions cut by each edge and corner.
TEST(CanvasText, BlendsOverEveryBackgroundAndEveryClip) {
  EnsureHeadlessApplication();
  constexpr int kWidth = 48, kHeight = 20, kMargin = 64;  // pixels
  QImage under(kWidth, kHeight, QImage::Format_RGB32);
  std::uint32_t noise = 12345;
  const auto next = [&noise] { return noise = noise * 1664525u + 1013904223u; };
  for (int y = 0; y < kHeight; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(under.scanLine(y));
    for (int x = 0; x < kWidth;) {
      const bool black = (next() >> 28) % 2 == 0;
      for (int end = std::min(kWidth, x + 1 + int(next() >> 29)); x < end; ++x)
        row[x] = black ? qRgb(0, 0, 0) : QRgb(0xFF000000u | (next() >> 8));
    }
  }
  const struct {
    int points, pixels;  // 8 points are 11 pixels at 96 dots per inch
    const char* text;
  } fonts[] = {{8, 11, "Jupiter"}, {12, 16, "(2) Pallas"}};
  const Color colours[] = {kWhite, kBlack, kRed, 0x00FF7F00, 0x00123456};
  const struct {
    QPoint at;   // the text's top-left corner, pixels
    bool shows;  // some of its ink falls on the picture
  } places[] = {{{3, 3}, true},    {{-9, 3}, true},   {{30, 3}, true},   {{3, -6}, true},
                {{3, 12}, true},   {{-11, -5}, true}, {{35, 14}, true},  {{-13, 11}, true},
                {{33, -7}, true},  {{-100, 3}, false}, {{3, 40}, false},  {{-kFar, kFar}, false}};
  for (const auto& f : fonts)
    for (const auto& [at, shows] : places) {
      const QString text = QString::fromLatin1(f.text);
      const QImage coverage = ReferenceCoverage(f.pixels, text, at, under.size(), kMargin);
      for (const Color colour : colours) {
        int inked = 0;
        Canvas canvas(under.copy(), kWidth, kHeight);
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.SetFontName(QStringLiteral("Verdana"));
        canvas.SetFontSize(f.points);
        canvas.SetFontColor(colour);
        canvas.TextOut(at.x(), at.y(), text);
        const QRgb font = ToRgb(colour);
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x) {
            const bool far = at.x() < -kMargin || at.y() > kMargin;  // left out of the reference
            const int a = far ? 0 : coverage.constScanLine(y + kMargin)[x + kMargin];
            inked += a > 0;
            const QRgb u = reinterpret_cast<const QRgb*>(under.constScanLine(y))[x];
            const auto mix = [a](int o, int b) { return (o * a + b * (255 - a) + 127) / 255; };
            const QRgb wanted = a == 0 ? u : qRgb(mix(qRed(font), qRed(u)), mix(qGreen(font), qGreen(u)),
                                                  mix(qBlue(font), qBlue(u)));
            ASSERT_EQ(reinterpret_cast<const QRgb*>(canvas.Image().constScanLine(y))[x], wanted)
                << x << ", " << y << " " << f.text << " at " << at.x() << ", " << at.y() << " colour " << colour;
          }
        EXPECT_EQ(inked > 0, shows) << f.text << " at " << at.x() << ", " << at.y();
      }
    }
}

TEST(CanvasText, TextCutByTheImageEdgesIsClipped) {
  EnsureHeadlessApplication();
  Canvas canvas = LabelCanvas(30, 12);
  canvas.SetBrushColor(kBlue);
  canvas.TextOut(-8, -4, QStringLiteral("Saturn"));
  canvas.TextOut(25, 8, QStringLiteral("Neptun"));
  canvas.TextOut(-kFar, kFar, QStringLiteral("Uranus"));
  const QImage& image = canvas.Image();
  EXPECT_NE(image.pixel(0, 0), ToRgb(kBlack));    // in the box of "Saturn"
  EXPECT_NE(image.pixel(29, 11), ToRgb(kBlack));  // in the box of "Neptun"
  EXPECT_EQ(image.pixel(15, 11), ToRgb(kBlack));  // between the two boxes
}

// ---------------------------------------------------------------------------------
// A clip: what every drawing sets inside it is what it sets on the whole image, and
// nothing outside it changes.

TEST(CanvasClip, SetsInsideExactlyWhatTheWholeImageGetsAndNothingOutside) {
  EnsureHeadlessApplication();
  constexpr int kWidth = 97, kHeight = 61;  // pixels
  std::uint32_t seed = 424242;
  const auto next = [&](int range) {  // 0..range-1, a fixed sequence
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % std::uint32_t(range));
  };
  // Everything the canvas draws, with the pen, brush and font states the map uses.
  const auto drawAll = [&](Canvas& canvas, std::uint32_t drawingSeed) {
    const std::uint32_t kept = seed;
    seed = drawingSeed;
    const auto coordinate = [&](int size) { return next(3) == 0 ? next(8 * size) - 4 * size : next(size + 8) - 4; };
    Background(canvas, kBlack);
    canvas.SetFontName(QStringLiteral("Verdana"));
    canvas.SetFontColor(kWhite);
    for (int k = 0; k < 40; ++k) {
      canvas.SetPenColor(next(2) ? kRed : kYellow);
      canvas.SetPenStyle(next(3) == 0 ? PenStyle::Dot : PenStyle::Solid);
      if (next(2)) canvas.SetBrushColor(kBlue);
      else canvas.SetBrushStyle(BrushStyle::Clear);
      const int x1 = coordinate(kWidth), y1 = coordinate(kHeight), x2 = coordinate(kWidth), y2 = coordinate(kHeight);
      switch (next(5)) {
        case 0: canvas.Rectangle(x1, y1, x2, y2); break;
        case 1: canvas.Ellipse(x1, y1, x2, y2); break;
        case 2: canvas.Ellipse(x1, y1, x1 + 1 + next(12), y1 + 1 + next(12)); break;  // a marker's disc
        case 3: canvas.MoveTo(x1, y1); canvas.LineTo(x2, y2); break;
        default: canvas.TextOut(x1, y1, next(2) ? QStringLiteral("Jupiter") : QStringLiteral("Ceres")); break;
      }
    }
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.SetPenColor(kWhite);
    const std::vector<QPoint> polyline = {{-5, 7}, {40, 2}, {90, 58}, {3, 50}, {-5, 7}};
    PenPixels lines;
    if (canvas.RecordPolyline(polyline, 1 << 20, lines)) canvas.SetPenPixels(lines);
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.SetPenStyle(PenStyle::Dot);
    PenPixels ring;
    if (canvas.RecordEllipseOutline(-20, 5, 120, 80, 1 << 20, ring)) canvas.SetPenPixels(ring);
    seed = kept;
  };
  for (int n = 0; n < 60; ++n) {
    QRegion clip;
    for (int boxes = 1 + next(5); boxes > 0; --boxes)
      clip |= QRect(next(kWidth + 20) - 10, next(kHeight + 20) - 10, 1 + next(40), 1 + next(30));
    const std::uint32_t drawingSeed = seed ^ std::uint32_t(n * 7919);
    Canvas whole(kWidth, kHeight);
    drawAll(whole, drawingSeed);
    Canvas clipped(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)  // a picture underneath that every pixel tells apart
      for (int x = 0; x < kWidth; ++x) clipped.SetPenColor(Color(y * 131 + x)), clipped.MoveTo(x, y), clipped.LineTo(x + 1, y);
    const QImage before = clipped.Image().copy();
    clipped.SetClip(clip);
    EXPECT_EQ(clipped.ClipBounds(), clip.intersected(QRect(0, 0, kWidth, kHeight)).boundingRect());
    drawAll(clipped, drawingSeed);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const QRgb want = clip.contains(QPoint(x, y)) ? whole.Image().pixel(x, y) : before.pixel(x, y);
        ASSERT_EQ(clipped.Image().pixel(x, y), want) << "drawing " << n << ", pixel " << x << ", " << y;
      }
  }
}

TEST(CanvasClip, TextInkBoxHoldsEveryPixelTheTextChanges) {
  EnsureHeadlessApplication();
  for (const QString& text : {QStringLiteral("Merkur"), QStringLiteral("Jg"), QStringLiteral("(433) Eros")}) {
    Canvas canvas = LabelCanvas(80, 30);
    const QImage before = canvas.Image().copy();
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.TextOut(7, 9, text);
    const QRect box = canvas.TextInkBox(7, 9, text);
    ASSERT_FALSE(box.isEmpty()) << text.toStdString();
    QRect changed;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 80; ++x)
        if (canvas.Image().pixel(x, y) != before.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    EXPECT_TRUE(box.contains(changed)) << text.toStdString();
    EXPECT_LE(box.width(), changed.width() + 8) << text.toStdString();  // not much more
  }
  EXPECT_TRUE(LabelCanvas(10, 10).TextInkBox(0, 0, QString()).isEmpty());
}

}  // namespace
}  // namespace velmoran
