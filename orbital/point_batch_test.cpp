// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbital/point_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "orbital/conic_motion.h"
#include "orbital/constants.h"
#include "orbital/rounding.h"

namespace orbital {
namespace {

// clang-format off
// name                              value                                  unit   meaning
constexpr double kReferenceJd      = 2460676.5;                            // d      2025 January 1, 0 h
constexpr double kScale            = kPointBatchMaxPixelsPerAu;            // px/AU  the finest map
constexpr double kPositionTolerance = 0.5;                                 // px     at kScale, before rounding
constexpr int    kPixelTolerance   = 1;                                    // px     after rounding
constexpr int    kSunX             = 640;                                  // px
constexpr int    kSunY             = 400;                                  // px
// The population: smaller under qemu, which runs the arm64 build forty times slower.
#if defined(__aarch64__)
constexpr std::size_t kPopulation  = 20000;
#else
constexpr std::size_t kPopulation  = 200000;
#endif
// clang-format on

// Days from the reference at which every body is checked: the reach both ways and between.
constexpr double kCheckedDays[] = {0, 0.37, 2922.25, -kPointBatchReachDays, kPointBatchReachDays};

// The scalar twin of PlacePoints: the same rule on ConicPosition's place in double.
struct Pixel {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
Pixel ExactPixel(const EclipticPosition& p) {
  const long double X = kSunX + RoundHalfEven(kScale * p.xAu);
  const long double Y = kSunY - RoundHalfEven(kScale * p.yAu);
  if (!(std::fabs(X) <= kPointPixelReach && std::fabs(Y) <= kPointPixelReach)) return {kPointOffPicture, kPointOffPicture};
  return {std::int32_t(X), std::int32_t(Y)};
}

// Whether a placed pixel agrees with its twin: within kPixelTolerance, or off the picture
// alike; a twin within the tolerance of the reach may have come out on either side.
bool PixelsAgree(Pixel placed, Pixel twin, const EclipticPosition& p) {
  if (placed.x != kPointOffPicture && twin.x != kPointOffPicture)
    return std::abs(placed.x - twin.x) <= kPixelTolerance && std::abs(placed.y - twin.y) <= kPixelTolerance;
  if (placed.x == kPointOffPicture && twin.x == kPointOffPicture) return placed.y == kPointOffPicture && twin.y == kPointOffPicture;
  const double X = kSunX + kScale * p.xAu, Y = kSunY - kScale * p.yAu;
  const double beyond = std::max(std::fabs(X), std::fabs(Y)) - kPointPixelReach;
  return std::fabs(beyond) <= kPixelTolerance + 0.5;
}

// The largest distance, px at kScale, between PlacePointsAu and ConicPosition over
// `elements` at jd, and whether every pixel agrees with its twin; NaN where an orbit was.
struct Agreement {
  double worstPixels = 0;
  std::size_t worstBody = 0;
  std::size_t disagreeingPixels = 0;
};
Agreement Compare(const PointBatch& batch, const std::vector<ConicElements>& elements, double jd) {
  std::vector<float> x(elements.size()), y(elements.size());
  std::vector<std::int32_t> X(elements.size()), Y(elements.size());
  PlacePointsAu(batch, jd, 0, elements.size(), x, y);
  PlacePoints(batch, jd, kScale, kSunX, kSunY, 0, elements.size(), X, Y);
  Agreement agreement;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const EclipticPosition p = ConicPosition(elements[i], jd);
    const double error = kScale * std::hypot(x[i] - p.xAu, y[i] - p.yAu);
    if (!(error <= agreement.worstPixels)) agreement = {error, i, agreement.disagreeingPixels};  // NaN sticks
    if (!PixelsAgree({X[i], Y[i]}, ExactPixel(p), p)) ++agreement.disagreeingPixels;
  }
  return agreement;
}

// Elements by a, e and M at the reference day, in degrees.
ConicElements Ellipse(double a, double e, double i, double node, double argument, double meanAnomaly) {
  return ConicFromMeanAnomaly(a, e, i, node, argument, meanAnomaly, kReferenceJd);
}

TEST(PointBatch, AwkwardOrbitsLieWithinHalfAPixel) {
  struct Row {
    const char* name;
    ConicElements elements;
    bool exact;  // placed by ConicPosition itself
  } const rows[] = {
      {"circle", Ellipse(2.7, 0, 12, 80, 0, 33), false},
      {"e = 0.89", Ellipse(1.9, 0.89, 7, 10, 250, 3), false},
      {"just below the cutoff, near perihelion", Ellipse(1.1, 0.9199, 22, 300, 40, 0.7), false},
      {"just above the cutoff", Ellipse(1.1, 0.9201, 22, 300, 40, 0.7), true},
      {"i = 0", Ellipse(3.1, 0.2, 0, 0, 0, 100), false},
      {"i = 90", Ellipse(2.2, 0.4, 90, 45, 135, 270), false},
      {"i = 180", Ellipse(2.9, 0.1, 180, 200, 20, 5), false},
      {"tiny a, fast", Ellipse(0.08, 0.3, 5, 0, 0, 10), false},
      {"too fast for float", Ellipse(0.02, 0.3, 5, 0, 0, 10), true},
      {"a = 100 AU", Ellipse(100, 0.3, 30, 150, 60, 200), false},
      {"a = 400 AU", Ellipse(400, 0.3, 10, 10, 10, 10), true},
      {"M just below +180°", Ellipse(2.5, 0.5, 10, 20, 30, 179.9999), false},
      {"M just beyond 180°, −π", Ellipse(2.5, 0.5, 10, 20, 30, 180.0001), false},
      {"M of many turns", Ellipse(2.5, 0.3, 10, 20, 30, 3600.5), false},
      {"near a parabola", Ellipse(3, 0.9999, 60, 20, 30, 0.01), true},
      {"parabola", {1.2, 1.0, 45, 70, 80, kReferenceJd + 40}, true},
      {"hyperbola", {0.9, 1.5, 120, 10, 300, kReferenceJd - 300}, true},
  };
  std::vector<ConicElements> elements;
  for (const Row& row : rows) elements.push_back(row.elements);
  const PointBatch batch = PreparePointBatch(elements, kReferenceJd);
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    const bool exact = std::binary_search(batch.exactBodies.begin(), batch.exactBodies.end(), k);
    EXPECT_EQ(exact, rows[k].exact) << rows[k].name;
  }
  for (const double days : kCheckedDays) {
    const double jd = kReferenceJd + days;
    std::vector<float> x(elements.size()), y(elements.size());
    std::vector<std::int32_t> X(elements.size()), Y(elements.size());
    PlacePointsAu(batch, jd, 0, elements.size(), x, y);
    PlacePoints(batch, jd, kScale, kSunX, kSunY, 0, elements.size(), X, Y);
    for (std::size_t k = 0; k < std::size(rows); ++k) {
      const EclipticPosition p = ConicPosition(rows[k].elements, jd);
      const Pixel twin = ExactPixel(p);
      const std::string where = std::string(rows[k].name) + " at " + std::to_string(days) + " d";
      ASSERT_TRUE(std::isfinite(p.xAu) && std::isfinite(p.yAu)) << where;
      if (rows[k].exact) {
        EXPECT_EQ(x[k], float(p.xAu)) << where;
        EXPECT_EQ(y[k], float(p.yAu)) << where;
        EXPECT_EQ(X[k], twin.x) << where;
        EXPECT_EQ(Y[k], twin.y) << where;
      } else {
        EXPECT_LE(kScale * std::hypot(x[k] - p.xAu, y[k] - p.yAu), kPositionTolerance) << where;
        EXPECT_TRUE(PixelsAgree({X[k], Y[k]}, twin, p))
            << where << ": " << X[k] << "," << Y[k] << " against " << twin.x << "," << twin.y;
      }
    }
  }
}

// Kepler's equation over a fine grid of e and M, where float has its hardest work: a = 1,
// so that one pixel at kScale is 2e-3 of the orbit.
TEST(PointBatch, KeplerGridLiesWithinHalfAPixel) {
  std::vector<ConicElements> elements;
  for (int ie = 0; ie <= 46; ++ie)
    for (int im = -360; im < 360; ++im)
      elements.push_back(Ellipse(1, std::min(ie * 0.02, 0.9199), 3, 0, 0, im * 0.5));
  const PointBatch batch = PreparePointBatch(elements, kReferenceJd);
  ASSERT_TRUE(batch.exactBodies.empty());
  for (const double days : {0.0, kPointBatchReachDays}) {
    const Agreement agreement = Compare(batch, elements, kReferenceJd + days);
    EXPECT_LE(agreement.worstPixels, kPositionTolerance)
        << "e " << elements[agreement.worstBody].eccentricity << " at " << days << " d";
    EXPECT_EQ(agreement.disagreeingPixels, 0u) << days << " d";
  }
}

// Bodies drawn like the real ones: mostly the main belt, then near-Earth bodies, Jupiter's
// trojans and the bodies beyond Neptune; the same draw on every run.
std::vector<ConicElements> Population(std::size_t count) {
  struct Family {
    double share;         // of the bodies
    double aLow, aHigh;   // AU
    double eHigh;         // e from 0 to this
    double iHigh;         // degrees, from 0 to this
  };
  // clang-format off
  // family          share  a from  a to   e up to  i up to
  const Family families[] = {
      /* main belt */ {0.86,  1.8,    5.5,   0.40,    30},
      /* near Earth */{0.06,  0.6,    2.5,   0.95,    40},
      /* trojans */   {0.04,  5.05,   5.35,  0.20,    40},
      /* beyond */    {0.04,  30,     100,   0.60,    40},
  };
  // clang-format on
  std::mt19937_64 random(20250101);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<ConicElements> elements;
  elements.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    double pick = unit(random);
    const Family* family = &families[0];
    for (const Family& f : families) {
      family = &f;
      if ((pick -= f.share) < 0) break;
    }
    const double a = family->aLow + (family->aHigh - family->aLow) * unit(random);
    const double e = family->eHigh * unit(random), i = family->iHigh * unit(random);
    const double node = 360 * unit(random), argument = 360 * unit(random), meanAnomaly = 360 * unit(random);
    elements.push_back(ConicFromMeanAnomaly(a, e, i, node, argument, meanAnomaly, kReferenceJd + 4000 * (unit(random) - 0.5)));
  }
  return elements;
}

TEST(PointBatch, PopulationLiesWithinHalfAPixel) {
  const std::vector<ConicElements> elements = Population(kPopulation);
  const PointBatch batch = PreparePointBatch(elements, kReferenceJd);
  EXPECT_LT(batch.exactBodies.size(), kPopulation / 200);  // the list stays short
  for (const double days : kCheckedDays) {
    const Agreement agreement = Compare(batch, elements, kReferenceJd + days);
    const ConicElements& worst = elements[agreement.worstBody];
    EXPECT_LE(agreement.worstPixels, kPositionTolerance)
        << "q " << worst.perihelionDistanceAu << " e " << worst.eccentricity << " at " << days << " d";
    EXPECT_EQ(agreement.disagreeingPixels, 0u) << days << " d";
    RecordProperty("worst_pixels_at_" + std::to_string(days) + "_days", std::to_string(agreement.worstPixels));
  }
}

// The exact list in double, per family of the conics it holds: within a hundredth of
// kExactAgreementAu·max(1, r) of ConicPosition (so the pixels' doubt keeps a hundredfold
// margin), from far before perihelion to the very day of it; an ellipse also at and near
// aphelion, and near perihelion many turns on. Ellipses of e below
// kExactEllipseEccentricity are solved for their eccentric anomaly, the rest in
// universal variables: rows on either side of that seam, and at e = 0.
TEST(PointBatch, ExactListInDoubleAgreesWithConicPosition) {
  struct Row {
    const char* name;
    double qLow, qHigh;  // AU
    double eLow, eHigh;  // none
  } const rows[] = {
      {"eccentric ellipse", 0.01, 200, 0.92, 0.999},
      {"near the parabola, below", 0.01, 200, 1 - 1e-3, 1 - 1e-9},
      {"parabola", 0.01, 200, 1, 1},
      {"near the parabola, above", 0.01, 200, 1 + 1e-9, 1 + 1e-3},
      {"hyperbola", 0.01, 200, 1.001, 30},
      {"wide or fast ellipse", 0.005, 500, 0, 0.92},
      {"wide or fast circle", 0.005, 500, 0, 0},
      {"ellipse just below the seam", 0.01, 200, kExactEllipseEccentricity - 1e-4, kExactEllipseEccentricity},
      {"ellipse from the seam on", 0.01, 200, kExactEllipseEccentricity, kExactEllipseEccentricity + 1e-4},
  };
  // clang-format off
  // name                             value   unit  meaning
  constexpr double kConicReachDays  = 1e6;    // d     |jd − T| up to which ConicPosition holds its own bound
  constexpr double kManyTurnsDays   = 1e5;    // d     the whole turns nearest this after perihelion
  // clang-format on
  std::mt19937_64 draw(7);
  const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(draw); };
  for (const Row& r : rows) {
    double worst = 0;  // of the distance over max(1, r)
    for (std::size_t k = 0; k < kPopulation / 100; ++k) {
      const double q = std::exp(uniform(std::log(r.qLow), std::log(r.qHigh)));
      const double e = r.eLow == r.eHigh ? r.eLow : uniform(r.eLow, r.eHigh);
      const ConicElements el{q, e, uniform(0, 180), uniform(0, 360), uniform(0, 360), kReferenceJd + uniform(-4e4, 4e4)};
      const ExactConic conic = PrepareExactConic(el);
      std::vector<double> dates = {kReferenceJd + uniform(-kPointBatchReachDays, kPointBatchReachDays),
                                   el.perihelionJd + uniform(-1, 1), el.perihelionJd + uniform(-1e-3, 1e-3), el.perihelionJd};
      if (e < 1) {
        const long double a = q / (1.0L - e);
        const double period = double(2 * kPi * a * std::sqrt(a) / kGaussianGravitation);  // d
        if (period / 2 <= kConicReachDays)
          dates.insert(dates.end(), {el.perihelionJd + period / 2, el.perihelionJd - period / 2 + 0.37});
        dates.push_back(el.perihelionJd + std::floor(kManyTurnsDays / period) * period - 0.61);
      }
      for (const double jd : dates) {
        const EclipticPosition placed = ExactConicXY(conic, jd), p = ConicPosition(el, jd);
        const double distance = std::hypot(placed.xAu - p.xAu, placed.yAu - p.yAu) / std::max(1.0, std::hypot(p.xAu, p.yAu));
        if (!(distance <= worst)) worst = distance;  // NaN sticks
      }
    }
    EXPECT_LE(worst, kExactAgreementAu / 100) << r.name;
    char worstText[32];
    std::snprintf(worstText, sizeof worstText, "%.3g", worst);  // to_string's fixed six places print 0
    RecordProperty(std::string("worst_relative_") + r.name, worstText);
  }
}

// A point of the exact list exactly on a pixel's edge comes out as ConicPosition's rounds,
// halves to even: where double cannot tell, ConicPosition itself decides.
TEST(PointBatch, ExactListOnAPixelsEdgeRoundsAsConicPosition) {
  const std::vector<ConicElements> elements = {Ellipse(2, 0.95, 10, 20, 30, 200), {1.2, 1.0, 45, 70, 80, kReferenceJd + 40},
                                               {0.9, 1.5, 120, 10, 300, kReferenceJd - 300}};
  const PointBatch batch = PreparePointBatch(elements, kReferenceJd);
  ASSERT_EQ(batch.exactBodies.size(), elements.size());
  std::vector<std::int32_t> X(elements.size()), Y(elements.size());
  for (std::size_t k = 0; k < elements.size(); ++k) {
    const EclipticPosition p = ConicPosition(elements[k], kReferenceJd);
    for (const long double past : {0.5L, 1.5L, 2.5L, 3.5L}) {
      // px/AU that put x on a half, or within 1e-13 px of it: even and odd below.
      const long double half = std::floor(300 * std::fabs(static_cast<long double>(p.xAu))) + past;
      const double scale = double(half / std::fabs(static_cast<long double>(p.xAu)));
      ASSERT_LE(scale, kPointBatchMaxPixelsPerAu);
      PlacePoints(batch, kReferenceJd, scale, kSunX, kSunY, k, k + 1, X, Y);
      const long double wantX = kSunX + RoundHalfEven(static_cast<long double>(scale) * p.xAu);
      const long double wantY = kSunY - RoundHalfEven(static_cast<long double>(scale) * p.yAu);
      EXPECT_EQ(X[k], std::int32_t(wantX)) << k << " at " << double(half) << " px";
      EXPECT_EQ(Y[k], std::int32_t(wantY)) << k << " at " << double(half) << " px";
    }
  }
}

TEST(PointBatch, AnySplitOfTheRangeGivesTheSamePixels) {
  const std::vector<ConicElements> elements = Population(5003);
  const PointBatch batch = PreparePointBatch(elements, kReferenceJd);
  const double jd = kReferenceJd + 123.456;
  std::vector<std::int32_t> wholeX(elements.size()), wholeY(elements.size());
  PlacePoints(batch, jd, kScale / 7, kSunX, kSunY, 0, elements.size(), wholeX, wholeY);
  struct Row {
    const char* name;
    std::vector<std::size_t> cuts;  // between the ranges
  } const rows[] = {
      {"one body, then the rest", {1}},
      {"odd lengths", {3, 10, 17, 1000, 1001, 4099}},
      {"every body alone at the start", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"halves", {2501}},
  };
  for (const Row& row : rows) {
    std::vector<std::int32_t> X(elements.size(), 7), Y(elements.size(), 7);
    std::size_t first = 0;
    for (std::size_t cut : row.cuts) {
      PlacePoints(batch, jd, kScale / 7, kSunX, kSunY, first, cut, X, Y);
      first = cut;
    }
    PlacePoints(batch, jd, kScale / 7, kSunX, kSunY, first, elements.size(), X, Y);
    EXPECT_EQ(X, wholeX) << row.name;
    EXPECT_EQ(Y, wholeY) << row.name;
  }
  // Two threads on two halves at once.
  std::vector<std::int32_t> X(elements.size()), Y(elements.size());
  std::thread other([&] { PlacePoints(batch, jd, kScale / 7, kSunX, kSunY, 0, 2222, X, Y); });
  PlacePoints(batch, jd, kScale / 7, kSunX, kSunY, 2222, elements.size(), X, Y);
  other.join();
  EXPECT_EQ(X, wholeX);
  EXPECT_EQ(Y, wholeY);
}

TEST(PointBatch, BandsHoldThePixelsOfPlacePoints) {
  const std::vector<ConicElements> elements = Population(5003);
  const PointBatch batch = PreparePointBatch(elements, kReferenceJd);
  ASSERT_FALSE(batch.exactBodies.empty());  // both ways of placing are held to PlacePoints
  const double jd = kReferenceJd + 123.456;
  std::vector<std::int32_t> X(elements.size()), Y(elements.size());
  PlacePoints(batch, jd, kScale / 7, kSunX, kSunY, 0, elements.size(), X, Y);
  constexpr std::uint32_t kUnwritten = 0xDEADBEEF;  // the room past what a band may take
  struct Row {
    const char* name;
    PointPicture picture;
    std::size_t bands;
    std::size_t first, last;  // bodies
  } const rows[] = {
      {"bands of 64 rows, every body",              {1280, 800, 1280, 6}, 13, 0, elements.size()},
      {"rows longer than the picture, odd range",   {1000, 777, 1024, 5}, 25, 13, 4099},
      {"fewer bands than rows: the rest left out",  {1280, 800, 1280, 6},  5, 0, elements.size()},
      {"one body",                                  {1280, 800, 1280, 6}, 13, 17, 18},
      {"a picture that ends left of the Sun",       { 300, 200,  300, 3}, 25, 0, 4000},
      {"every row its own band",                    {1280,  64, 1280, 0}, 64, 0, elements.size()},
  };
  for (const Row& row : rows) {
    const std::size_t n = row.last - row.first;
    std::vector<std::uint8_t> tags(n);
    for (std::size_t k = 0; k < n; ++k) tags[k] = std::uint8_t((row.first + k) * 5 % 8);
    std::vector<std::vector<std::uint32_t>> wanted(row.bands);
    for (std::size_t i = row.first; i < row.last; ++i) {
      if (X[i] < 0 || X[i] >= row.picture.width || Y[i] < 0 || Y[i] >= row.picture.height) continue;
      const std::size_t band = std::size_t(Y[i] >> row.picture.bandShift);
      if (band < row.bands)
        wanted[band].push_back((std::uint32_t(Y[i]) * std::uint32_t(row.picture.pitch) + std::uint32_t(X[i])) |
                               std::uint32_t(tags[i - row.first]) << kPointTagShift);
    }
    std::vector<std::vector<std::uint32_t>> lists(row.bands, std::vector<std::uint32_t>(n + 8, kUnwritten));
    std::vector<std::uint32_t*> ends(row.bands);
    for (std::size_t b = 0; b < row.bands; ++b) ends[b] = lists[b].data();
    AppendPointRange(batch, jd, kScale / 7, kSunX, kSunY, row.first, row.last, row.picture, tags, ends);
    std::size_t appended = 0;
    for (std::size_t b = 0; b < row.bands; ++b) {
      std::vector<std::uint32_t> got(lists[b].data(), ends[b]);
      appended += got.size();
      EXPECT_TRUE(std::all_of(ends[b], lists[b].data() + lists[b].size(), [](std::uint32_t w) { return w == kUnwritten; }))
          << row.name << ", band " << b;
      std::sort(got.begin(), got.end());
      std::sort(wanted[b].begin(), wanted[b].end());
      EXPECT_EQ(got, wanted[b]) << row.name << ", band " << b;
    }
    if (n > 1000) {
      EXPECT_GT(appended, 0u) << row.name;
    }
  }
}

TEST(PointBatch, WritesOnlyItsRange) {
  const std::vector<ConicElements> elements = Population(100);
  const PointBatch batch = PreparePointBatch(elements, kReferenceJd);
  std::vector<std::int32_t> X(elements.size(), 7), Y(elements.size(), 7);
  PlacePoints(batch, kReferenceJd, kScale, kSunX, kSunY, 13, 42, X, Y);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const bool inside = i >= 13 && i < 42;
    EXPECT_EQ(X[i] == 7 && Y[i] == 7, !inside) << i;
  }
}

TEST(PointBatch, RebasingEqualsPreparingAnew) {
  const std::vector<ConicElements> elements = Population(3000);
  for (const double days : {kPointBatchReachDays, -3.5 * kPointBatchReachDays}) {
    PointBatch batch = PreparePointBatch(elements, kReferenceJd);
    RebasePointBatch(batch, elements, kReferenceJd + days);
    const PointBatch fresh = PreparePointBatch(elements, kReferenceJd + days);
    EXPECT_EQ(batch.referenceJd, fresh.referenceJd);
    EXPECT_EQ(batch.exactBodies, fresh.exactBodies);
    ASSERT_EQ(batch.columns.size(), fresh.columns.size());
    EXPECT_EQ(0, std::memcmp(batch.columns.data(), fresh.columns.data(), batch.columns.size() * sizeof(float)))
        << days << " d";  // NaN and all, bit for bit
  }
}

TEST(PointBatch, BodiesWithoutAnOrbitOrFarAwayAreOffThePicture) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    ConicElements elements;
    bool placed;  // AU positions finite
  } const rows[] = {
      {"q = 0", {0, 0.1, 0, 0, 0, kReferenceJd}, false},
      {"e < 0", {1, -0.1, 0, 0, 0, kReferenceJd}, false},
      {"NaN node", {1, 0.1, 0, nan, 0, kReferenceJd}, false},
      {"infinite perihelion day", {1, 0.1, 0, 0, 0, std::numeric_limits<double>::infinity()}, false},
      {"beyond the reach at this scale", Ellipse(80, 0.01, 0, 0, 0, 0), true},
  };
  std::vector<ConicElements> elements;
  for (const Row& row : rows) elements.push_back(row.elements);
  const PointBatch batch = PreparePointBatch(elements, kReferenceJd);
  std::vector<float> x(elements.size()), y(elements.size());
  std::vector<std::int32_t> X(elements.size()), Y(elements.size());
  PlacePointsAu(batch, kReferenceJd, 0, elements.size(), x, y);
  PlacePoints(batch, kReferenceJd, kScale, kSunX, kSunY, 0, elements.size(), X, Y);
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    EXPECT_EQ(X[k], kPointOffPicture) << rows[k].name;
    EXPECT_EQ(Y[k], kPointOffPicture) << rows[k].name;
    EXPECT_EQ(std::isfinite(x[k]) && std::isfinite(y[k]), rows[k].placed) << rows[k].name;
  }
}

// The kernel runs on the widest instruction set the processor has among those compiled.
TEST(PointBatch, RunsOnTheWidestInstructionSet) {
#if defined(__x86_64__)
  __builtin_cpu_init();
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (!avx2) GTEST_SKIP() << "no AVX2 here";
  EXPECT_STREQ(PointBatchTarget(), avx512 ? "AVX3" : "AVX2");
#elif defined(__aarch64__)
  EXPECT_STREQ(PointBatchTarget(), "NEON");
#else
  GTEST_SKIP() << "no expectation for this processor";
#endif
}

}  // namespace
}  // namespace orbital
