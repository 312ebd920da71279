// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbital/conic_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "orbital/constants.h"
#include "orbital/kepler_motion.h"

namespace orbital {
namespace {

// clang-format off
// name                                value    unit        meaning
constexpr double kPositionTolerance  = 1e-10;  // AU per AU  against exact solutions, times max(1, r)
constexpr double kShapeTolerance     = 1e-14;  // AU per AU  off the conic or its plane, times max(1, r)
constexpr double kDynamicsTolerance  = 2e-9;   // -          angular momentum and energy from central differences
constexpr double kStencil            = 1e-5;   // -          the differences' half step, in units of r^(3/2)/k
// clang-format on

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Vector {
  long double x = 0, y = 0, z = 0;
};
Vector Of(const EclipticPosition& p) { return {p.xAu, p.yAu, p.zAu}; }
Vector Minus(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector Scaled(const Vector& a, long double s) { return {a.x * s, a.y * s, a.z * s}; }
Vector Cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
long double Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
long double Length(const Vector& a) { return std::sqrt(Dot(a, a)); }

bool IsFinite(const EclipticPosition& p) {
  return std::isfinite(p.xAu) && std::isfinite(p.yAu) && std::isfinite(p.zAu);
}
bool IsNaN(const EclipticPosition& p) {
  return std::isnan(p.xAu) && std::isnan(p.yAu) && std::isnan(p.zAu);
}

// The orbit's frame from its angles by the textbook formulas: P toward perihelion, Q 90° on
// in the direction of motion, W the pole.
struct Frame {
  Vector p, q, w;
};
Frame FrameOf(const ConicElements& el) {
  const long double i = el.inclinationDegrees * kRadiansPerDegree;
  const long double node = el.ascendingNodeDegrees * kRadiansPerDegree;
  const long double w = el.perihelionArgumentDegrees * kRadiansPerDegree;
  const long double ci = std::cos(i), si = std::sin(i), cn = std::cos(node), sn = std::sin(node);
  const long double cw = std::cos(w), sw = std::sin(w);
  return {{cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si},
          {-sw * cn - cw * sn * ci, -sw * sn + cw * cn * ci, cw * si},
          {si * sn, -si * cn, ci}};
}

// Rows printed by orbital/reference/conic_positions.py: each conic by its own classical
// equation (Kepler's, Barker's, the hyperbolic one) in 60-digit decimal arithmetic.
TEST(ConicPosition, MatchesReferencePositions) {
  struct Row {
    const char* name;
    double q, e, i, node, perihelionArgument, perihelionJd, jd;  // AU, -, degrees, JD
    double x, y, z;                                               // AU
  } const rows[] = {
      // name, q (AU), e, i, Ω, ω (deg), T (JD), jd; x, y, z (AU)
      {"circle, t - T = 100", 1.0, 0.0, 0.0, 0.0, 0.0, 2451545.0, 2451645.0, -1.488582600128041605227993991e-1, 9.888585431829774053203412052e-1, 0.0},
      {"circle, t - T = -1e6", 1.0, 0.0, 0.0, 0.0, 0.0, 2451545.0, 1451545.0, 3.035109486945593520427023555e-1, 9.528279509032722329042687733e-1, 0.0},
      {"Ceres-like, t - T = 0", 2.5577, 0.076, 10.6, 80.3, 73.6, 2460000.5, 2460000.5, -2.255613268179189639110680888e+0, 1.118177686114819689706817932e+0, 4.513499049395084647929556868e-1},
      {"Ceres-like, t - T = 100", 2.5577, 0.076, 10.6, 80.3, 73.6, 2460000.5, 2460100.5, -2.531170034331324258930930900e+0, 4.732065785334029412185742838e-2, 4.684155043572233633446602846e-1},
      {"Ceres-like, t - T = -10000", 2.5577, 0.076, 10.6, 80.3, 73.6, 2460000.5, 2450000.5, -2.525886489438180391160242155e+0, 1.258522285767091715086261271e-1, 4.699171040684886540725254643e-1},
      {"Ceres-like, t - T = 1e6", 2.5577, 0.076, 10.6, 80.3, 73.6, 2460000.5, 3460000.5, 2.444627867642416322562327101e+0, -1.622230321497341130833387727e+0, -5.021110654119937005471215894e-1},
      {"Halley-like, t - T = 1", 0.586, 0.967, 162.2, 58.4, 111.3, 2446470.5, 2446471.5, 3.063117095001243103957848371e-1, -4.726491886563842257986909239e-1, 1.632792911430324973486775711e-1},
      {"Halley-like, t - T = -100", 0.586, 0.967, 162.2, 58.4, 111.3, 2446470.5, 2446370.5, 9.205680016114330619640546652e-1, 1.678119280264279034917391627e+0, -3.057766963160330891208295579e-2},
      {"Halley-like, t - T = 10000", 0.586, 0.967, 162.2, 58.4, 111.3, 2446470.5, 2456470.5, -2.030018263557984606616026891e+1, 2.459368181263374578196629949e+1, -9.688760289351458593612020419e+0},
      {"Halley-like, t - T = -1e6", 0.586, 0.967, 162.2, 58.4, 111.3, 2446470.5, 1446470.5, -2.033015527066740313811738063e+1, 2.574495646725877740040966915e+1, -9.890639523914179344007127879e+0},
      {"e = 0.9999, t - T = 1", 1.2, 0.9999, 30.0, 10.0, 200.0, 2460100.5, 2460101.5, -1.038071136583129621996459499e+0, -5.622804929018002409396748121e-1, -2.156282171336173101837750014e-1},
      {"e = 0.9999, t - T = -1", 1.2, 0.9999, 30.0, 10.0, 200.0, 2460100.5, 2460099.5, -1.059306824843780011840030254e+0, -5.293239471476484554310233678e-1, -1.947608152183776375055308071e-1},
      {"e = 0.9999, t - T = 100", 1.2, 0.9999, 30.0, 10.0, 200.0, 2460100.5, 2460200.5, 4.620829587000079869231830139e-1, -1.595316177897543857833392892e+0, -9.533898180078860422102406147e-1},
      {"e = 0.9999, t - T = -10000", 1.2, 0.9999, 30.0, 10.0, 200.0, 2460100.5, 2450100.5, 3.419297167351588169914600040e+1, 3.292680692221860069588542282e+1, 1.529344716855861892839330408e+1},
      {"e = 0.9999, t - T = 1e6", 1.2, 0.9999, 30.0, 10.0, 200.0, 2460100.5, 3460100.5, 9.833821906892898383834594740e+2, 4.418556432677207855980592111e+2, 1.526400592197555779303838696e+2},
      {"parabola, t - T = 1", 1.2, 1.0, 30.0, 10.0, 200.0, 2460100.5, 2460101.5, -1.038070871127453745227313472e+0, -5.622809048742748603735685657e-1, -2.156284779860007540343888697e-1},
      {"parabola, t - T = -1", 1.2, 1.0, 30.0, 10.0, 200.0, 2460100.5, 2460099.5, -1.059307090300224608282815707e+0, -5.293235351755739249769562492e-1, -1.947605543661446072326395722e-1},
      {"parabola, t - T = 100", 1.2, 1.0, 30.0, 10.0, 200.0, 2460100.5, 2460200.5, 4.621007409077294713812705589e-1, -1.595365076703714996753698265e+0, -9.534194036130958776212327568e-1},
      {"parabola, t - T = -10000", 1.2, 1.0, 30.0, 10.0, 200.0, 2460100.5, 2450100.5, 3.419888604718772675759793574e+1, 3.294826241508785986243413277e+1, 1.530505336130096895523978125e+1},
      {"parabola, t - T = 1e6", 1.2, 1.0, 30.0, 10.0, 200.0, 2460100.5, 3460100.5, 9.930889851965243330258090949e+2, 4.449355880691407496838623255e+2, 1.534180885571344691564235962e+2},
      {"e = 1.0001, t - T = 1", 1.2, 1.0001, 30.0, 10.0, 200.0, 2460100.5, 2460101.5, -1.038070605678414186831565511e+0, -5.622813168364503019462533487e-1, -2.156287388318629718620881287e-1},
      {"e = 1.0001, t - T = -1", 1.2, 1.0001, 30.0, 10.0, 200.0, 2460100.5, 2460099.5, -1.059307355750032886339041476e+0, -5.293231232137985723772479868e-1, -1.947602935204328029800876440e-1},
      {"e = 1.0001, t - T = 100", 1.2, 1.0001, 30.0, 10.0, 200.0, 2460100.5, 2460200.5, 4.621185229958728509944995493e-1, -1.595413974055575514249776589e+0, -9.534489883794268020254667304e-1},
      {"e = 1.0001, t - T = -10000", 1.2, 1.0001, 30.0, 10.0, 200.0, 2460100.5, 2450100.5, 3.420479098220073658332379845e+1, 3.296971208995312347656124201e+1, 1.531665719232880250112208117e+1},
      {"e = 1.0001, t - T = 1e6", 1.2, 1.0001, 30.0, 10.0, 200.0, 2460100.5, 3460100.5, 1.002726291541836873971978681e+3, 4.479761867040941944659711213e+2, 1.541807130824929691826587570e+2},
      {"'Oumuamua-like, t - T = 1", 0.2556, 1.2011, 122.7, 24.6, 241.8, 2458006.0, 2458007.0, -1.240849487206580392586404785e-1, 8.998699965949945507000804624e-2, -2.079065146155727118679549373e-1},
      {"'Oumuamua-like, t - T = -100", 0.2556, 1.2011, 122.7, 24.6, 241.8, 2458006.0, 2457906.0, -3.074057418573895500892596027e-1, -1.565332464888390744022906947e+0, 2.017621051050679972734605218e+0},
      {"'Oumuamua-like, t - T = 10000", 0.2556, 1.2011, 122.7, 24.6, 241.8, 2458006.0, 2468006.0, 1.437126503767081848449207519e+2, 2.189815374641702237576266222e+1, 6.217279319724590824101590971e+1},
      {"'Oumuamua-like, t - T = -10000", 0.2556, 1.2011, 122.7, 24.6, 241.8, 2458006.0, 2448006.0, 2.099717103028644143182134877e+1, -8.385872370321946654739661616e+1, 1.323825687065301870427789711e+2},
      {"e = 3, t - T = 100", 2.0, 3.0, 45.0, 300.0, 30.0, 2455000.5, 2455100.5, 1.913050435636095268665744432e+0, 7.453401587828787125063577328e-1, 2.029420355373185017566953126e+0},
      {"e = 3, t - T = 1e6", 2.0, 3.0, 45.0, 300.0, 30.0, 2455000.5, 3455000.5, 3.102697232575905835064754883e+2, 1.528200831844475163021959582e+4, 7.909705621588616734843937741e+3},
      {"e = 3, t - T = -1e6", 2.0, 3.0, 45.0, 300.0, 30.0, 2455000.5, 1455000.5, -8.787623253719526980465032021e+3, -8.708112610401022198027482804e+3, -1.196436128180848699465751559e+4},
      {"ecliptic, i = 0, t - T = 37.25", 0.5, 0.5, 0.0, 40.0, 50.0, 2452000.25, 2452037.5, -7.647335755586920196743641127e-1, -3.069901852049746840208485704e-2, 0.0},
      {"ecliptic, i = 0, t - T = -10000", 0.5, 0.5, 0.0, 40.0, 50.0, 2452000.25, 2442000.25, 4.293495228737245338003627160e-1, -1.368453788606014502230446145e+0, 0.0},
      {"reversed, i = 180, t - T = 500", 1.5, 0.3, 180.0, 70.0, 20.0, 2453000.75, 2453500.75, -1.250077247607785768782185460e+0, -2.455465240179254968646245776e+0, 0.0},
      {"retrograde, e=1.05, t - T = 1e6", 3.0, 1.05, 120.0, 200.0, 330.0, 2457000.5, 3457000.5, 1.208977828351982735397897588e+3, 1.401405278975208008696274062e+3, 1.564726782791551634964566848e+3},
      {"sungrazer, t - T = 0.1", 0.005, 0.99995, 144.0, 0.5, 80.0, 2460300.5, 2460300.6, -1.876375438959842807440147459e-2, 5.297230790267512697826747176e-3, -3.967482844329188302003080022e-3},
      {"sungrazer, t - T = -1", 0.005, 0.99995, 144.0, 0.5, 80.0, 2460300.5, 2460299.5, 2.682694747277058003540460406e-2, 8.240894591067112112026001037e-2, -5.970123589894451738799112622e-2},
  };
  for (const Row& row : rows) {
    const ConicElements el{row.q, row.e, row.i, row.node, row.perihelionArgument, row.perihelionJd};
    const EclipticPosition got = ConicPosition(el, row.jd);
    ASSERT_TRUE(IsFinite(got)) << row.name;
    const Vector want{row.x, row.y, row.z};
    EXPECT_LE(Length(Minus(Of(got), want)), kPositionTolerance * std::max(1.0L, Length(want)))
        << row.name << ": got " << got.xAu << ", " << got.yAu << ", " << got.zAu;
  }
}

// Near e = 1 the ellipse and the hyperbola close in on the parabola from either side, as
// fast as the central difference across e = 1 ± 1e-4 says: no jump and no lost digits at
// the seam, however far from perihelion.
TEST(ConicPosition, IsContinuousThroughTheParabola) {
  for (const double days : {1.0, -100.0, 1e4, -1e6}) {
    ConicElements el{1.2, 1.0, 30.0, 10.0, 200.0, 2460100.5};
    const double jd = el.perihelionJd + days;
    auto at = [&](double e) {
      el.eccentricity = e;
      return Of(ConicPosition(el, jd));
    };
    const Vector parabola = at(1.0);
    // AU per unit of e
    const long double rate = Length(Minus(at(1.0 + 1e-4), at(1.0 - 1e-4))) / 2e-4;
    const long double noise = 1e-15L * std::max(1.0L, Length(parabola));
    ASSERT_TRUE(std::isfinite(rate)) << days;
    for (const double offset : {1e-4, 1e-6, 1e-8, 1e-10, 1e-12}) {
      for (const double e : {1.0 + offset, 1.0 - offset}) {
        const Vector side = at(e);
        EXPECT_LE(Length(Minus(side, parabola)), 1.1L * rate * offset + noise)
            << "t - T " << days << " d, e = 1 " << (e > 1 ? "+ " : "- ") << offset;
      }
    }
  }
}

// Over ellipses, parabolas and hyperbolas, from perihelion out to 5e5 days: the body keeps
// to its plane and its conic, r = q(1 + e) − e·x with x toward perihelion, and moves as
// Kepler's laws say: angular momentum √(k²q(1 + e)) and energy −k²(1 − e)/(2q), the
// velocity by central differences.
TEST(ConicPosition, KeepsToItsConicAndItsAngularMomentumAndEnergy) {
  const long double mu = kGaussianGravitation * kGaussianGravitation;  // AU³/d²
  for (const double e : {0.0, 0.2, 0.9, 0.9999, 1.0, 1.0001, 1.5, 5.0}) {
    for (const double q : {0.4, 3.0}) {
      const ConicElements el{q, e, 63.0, 250.0, 305.0, 2451545.0};
      const Frame frame = FrameOf(el);
      for (const double days : {0.0, 0.7, -0.7, 30.0, -30.0, 800.0, -800.0, 2e4, -2e4, 5e5, -5e5}) {
        const double jd = el.perihelionJd + days;
        const Vector p = Of(ConicPosition(el, jd));
        const long double r = Length(p), scale = std::max(1.0L, r);
        ASSERT_TRUE(std::isfinite(r)) << "e " << e << ", q " << q << ", t - T " << days;
        EXPECT_LE(std::fabs(Dot(p, frame.w)), kShapeTolerance * scale)
            << "e " << e << ", q " << q << ", t - T " << days;
        EXPECT_LE(std::fabs(r + e * Dot(p, frame.p) - q * (1 + e)),
                  kShapeTolerance * (1 + e) * scale)
            << "e " << e << ", q " << q << ", t - T " << days;
        // Actual times of the stencil, as the doubles hold them.
        const double before = jd - kStencil * r * std::sqrt(r) / kGaussianGravitation;
        const double after = jd + kStencil * r * std::sqrt(r) / kGaussianGravitation;
        const Vector v = Scaled(Minus(Of(ConicPosition(el, after)), Of(ConicPosition(el, before))),
                                1.0L / (static_cast<long double>(after) - before));
        const long double momentum = std::sqrt(mu * q * (1 + e));
        EXPECT_LE(std::fabs(Length(Cross(p, v)) / momentum - 1), kDynamicsTolerance)
            << "e " << e << ", q " << q << ", t - T " << days;
        const long double kinetic = Dot(v, v) / 2, potential = mu / r;
        EXPECT_LE(std::fabs(kinetic - potential + mu * (1 - e) / (2 * q)),
                  kDynamicsTolerance * (kinetic + potential))
            << "e " << e << ", q " << q << ", t - T " << days;
      }
    }
  }
}

TEST(ConicPosition, IsNaNForElementsThatMakeNoOrbit) {
  const ConicElements good{1.5, 0.3, 10.0, 20.0, 30.0, 2460000.5};
  auto with = [&](auto change) {
    ConicElements el = good;
    change(el);
    return el;
  };
  struct Row {
    const char* name;
    ConicElements elements;
    double jd;
  } const rows[] = {
      {"q = 0", with([](ConicElements& el) { el.perihelionDistanceAu = 0; }), 2460000.5},
      {"q < 0", with([](ConicElements& el) { el.perihelionDistanceAu = -1; }), 2460000.5},
      {"e < 0", with([](ConicElements& el) { el.eccentricity = -1e-9; }), 2460000.5},
      {"e NaN", with([](ConicElements& el) { el.eccentricity = kNaN; }), 2460000.5},
      {"e infinite", with([](ConicElements& el) { el.eccentricity = kInfinity; }), 2460000.5},
      {"q infinite", with([](ConicElements& el) { el.perihelionDistanceAu = kInfinity; }), 2460000.5},
      {"i NaN", with([](ConicElements& el) { el.inclinationDegrees = kNaN; }), 2460000.5},
      {"node infinite", with([](ConicElements& el) { el.ascendingNodeDegrees = -kInfinity; }), 2460000.5},
      {"perihelion argument NaN", with([](ConicElements& el) { el.perihelionArgumentDegrees = kNaN; }), 2460000.5},
      {"T NaN", with([](ConicElements& el) { el.perihelionJd = kNaN; }), 2460000.5},
      {"jd NaN", good, kNaN},
      {"jd infinite", good, kInfinity},
  };
  for (const Row& row : rows) {
    EXPECT_TRUE(IsNaN(ConicPosition(row.elements, row.jd))) << row.name;
    if (std::isfinite(row.jd)) {
      EXPECT_TRUE(IsNaN(ConicPointAtTrueAnomaly(row.elements, 30.0))) << row.name;
    }
  }
  EXPECT_TRUE(IsNaN(ConicPointAtTrueAnomaly(good, kNaN)));
}

// The true anomaly read off ConicPosition's point gives that very point back, and the
// distances of the textbook points: q at perihelion, q(1 + e) at ±90°, q(1 + e)/(1 − e)
// at aphelion.
TEST(ConicPointAtTrueAnomaly, LiesWhereTheBodyPassesAtThatAnomaly) {
  for (const double e : {0.0, 0.6, 0.9999, 1.0, 1.0001, 3.0}) {
    const ConicElements el{0.8, e, 140.0, 75.0, 15.0, 2455000.5};
    const Frame frame = FrameOf(el);
    for (const double days : {0.0, 3.0, -60.0, 1e3, -4e4, 9e5}) {
      const Vector p = Of(ConicPosition(el, el.perihelionJd + days));
      const double nu = double(std::atan2(Dot(p, frame.q), Dot(p, frame.p)) * kDegreesPerRadian);
      const Vector point = Of(ConicPointAtTrueAnomaly(el, nu));
      EXPECT_LE(Length(Minus(point, p)), kPositionTolerance * std::max(1.0L, Length(p)))
          << "e " << e << ", t - T " << days << ", ν " << nu;
    }
  }
  struct Row {
    const char* name;
    double e, nu;     // -, degrees
    double distance;  // AU, for q = 2
  } const rows[] = {
      {"perihelion", 0.5, 0.0, 2.0},
      {"ellipse, 90°", 0.5, 90.0, 3.0},
      {"ellipse, aphelion", 0.5, 180.0, 6.0},
      {"ellipse, aphelion at 0.999", 0.999, -180.0, 3998.0},
      {"parabola, 90°", 1.0, 90.0, 4.0},
      {"parabola, 120°", 1.0, 120.0, 8.0},
      {"hyperbola, −90°", 2.0, -90.0, 6.0},
      {"hyperbola, 240° is −120° on the far side", 1.5, 240.0, 20.0},
  };
  for (const Row& row : rows) {
    const ConicElements el{2.0, row.e, 20.0, 100.0, 40.0, 2455000.5};
    const Vector point = Of(ConicPointAtTrueAnomaly(el, row.nu));
    EXPECT_NEAR(double(Length(point)), row.distance, 1e-13 * row.distance) << row.name;
  }
}

// For e >= 1 the conic ends at the asymptote's angle acos(−1/e): 131.81° for e = 1.5,
// 180° for the parabola.
TEST(ConicPointAtTrueAnomaly, IsNaNOnAndBeyondTheAsymptote) {
  struct Row {
    const char* name;
    double e, nu;  // -, degrees
    bool onTheConic;
  } const rows[] = {
      {"hyperbola, short of the asymptote", 1.5, 131.8, true},
      {"hyperbola, beyond it", 1.5, 131.82, false},
      {"hyperbola, beyond it before perihelion", 1.5, -150.0, false},
      {"hyperbola, 228.2° is −131.8°", 1.5, 228.2, true},
      {"hyperbola, 180°", 1.5, 180.0, false},
      {"parabola, short of 180°", 1.0, 179.9, true},
      {"parabola, 180°", 1.0, 180.0, false},
      {"parabola, −180°", 1.0, -180.0, false},
      {"ellipse, 180°", 0.99, 180.0, true},
  };
  for (const Row& row : rows) {
    const ConicElements el{0.7, row.e, 5.0, 6.0, 7.0, 2455000.5};
    const EclipticPosition point = ConicPointAtTrueAnomaly(el, row.nu);
    if (row.onTheConic) {
      EXPECT_TRUE(IsFinite(point)) << row.name;
    } else {
      EXPECT_TRUE(IsNaN(point)) << row.name;
    }
  }
}

// Ceres-like elements, a = 2.7670463 AU, e = 0.0789126 at the epoch 2460600.5, n =
// 0.21413094555535704 °/d. T = epoch − M/n by 40-digit decimal arithmetic; the position
// at the epoch is where Kepler's equation puts the body for that M.
TEST(ConicFromMeanAnomaly, GivesThePerihelionWhoseMotionReachesMAtTheEpoch) {
  constexpr double a = 2.7670463, e = 0.0789126, epoch = 2460600.5;
  struct Row {
    const char* name;
    double meanAnomaly;   // degrees
    double perihelionJd;  // JD
  } const rows[] = {
      {"M = 145.84905°", 145.84905, 2459919.3791576960782},
      {"M = −145.84905°: perihelion after the epoch", -145.84905, 2461281.6208423039218},
      {"M = 0: perihelion at the epoch", 0.0, 2460600.5},
      {"M a turn on, not reduced", 145.84905 + 360.0, 2459919.3791576960782 - 360.0 / 0.21413094555535704},
  };
  for (const Row& row : rows) {
    const ConicElements el =
        ConicFromMeanAnomaly(a, e, 10.58671, 80.25214, 73.84718, row.meanAnomaly, epoch);
    EXPECT_NEAR(el.perihelionDistanceAu, 2.5486914821466201, 1e-15) << row.name;
    EXPECT_EQ(el.eccentricity, e) << row.name;
    EXPECT_EQ(el.inclinationDegrees, 10.58671) << row.name;
    EXPECT_EQ(el.ascendingNodeDegrees, 80.25214) << row.name;
    EXPECT_EQ(el.perihelionArgumentDegrees, 73.84718) << row.name;
    EXPECT_NEAR(el.perihelionJd, row.perihelionJd, 1e-8) << row.name;
    const double nu = TrueAnomaly(EccentricAnomaly(row.meanAnomaly, e), e);
    const Vector want = Of(ConicPointAtTrueAnomaly(el, nu));
    const Vector got = Of(ConicPosition(el, epoch));
    ASSERT_TRUE(std::isfinite(Length(want)) && std::isfinite(Length(got))) << row.name;
    EXPECT_LE(Length(Minus(got, want)), kPositionTolerance * std::max(1.0L, Length(want)))
        << row.name;
  }
}

TEST(ConicFromMeanAnomaly, GivesNoOrbitForWhatIsNoEllipse) {
  struct Row {
    const char* name;
    double a, e, meanAnomaly, epoch;  // AU, -, degrees, JD
  } const rows[] = {
      {"a = 0", 0.0, 0.1, 10.0, 2460000.5},
      {"a < 0", -2.0, 0.1, 10.0, 2460000.5},
      {"a infinite", kInfinity, 0.1, 10.0, 2460000.5},
      {"e = 1", 2.0, 1.0, 10.0, 2460000.5},
      {"e > 1", 2.0, 1.5, 10.0, 2460000.5},
      {"e < 0", 2.0, -0.1, 10.0, 2460000.5},
      {"e NaN", 2.0, kNaN, 10.0, 2460000.5},
      {"M NaN", 2.0, 0.1, kNaN, 2460000.5},
      {"epoch infinite", 2.0, 0.1, 10.0, kInfinity},
  };
  for (const Row& row : rows) {
    const ConicElements el =
        ConicFromMeanAnomaly(row.a, row.e, 1.0, 2.0, 3.0, row.meanAnomaly, row.epoch);
    EXPECT_TRUE(IsNaN(ConicPosition(el, 2460000.5))) << row.name;
  }
}

}  // namespace
}  // namespace orbital
