// SPDX-License-Identifier: GPL-3.0-or-later
// Two-body motion in universal variables: one Kepler equation in the universal anomaly χ,
// q·χ + e·U3(χ) = k·(t − T), serves ellipse, parabola and hyperbola alike, and its
// solution gives the position in the orbit's plane as x = q − U2(χ), y = √(q(1+e))·U1(χ).
// Nothing in it divides by 1 − e, so e = 1 is an ordinary point.
#include "orbital/conic_motion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orbital/constants.h"
#include "orbital/trigonometry.h"

namespace orbital {
namespace {

// clang-format off
// name                          value    unit   meaning
constexpr long double kSeriesLimit     = 1.0L;   // -      up to this |αχ²| the Stumpff series, beyond the closed forms
constexpr long double kAdditionLimit   = 0.25L;  // -      up to this |αh²| a step h is added by the addition theorem
constexpr long double kStepTolerance   = 1e-9L;  // -      a Laguerre step this small relative to χ leaves an error of its cube
constexpr long double kBracketMargin   = 1e-12L; // -      the bounds of χ widened by this, relative, against their rounding
constexpr int         kMaxSteps        = 64;     // -      Laguerre (or bisection) steps at most
constexpr long double kFarHyperbola    = 1.0L;   // -      beyond this |αχ²| at the cubic's root a hyperbola starts from asinh
constexpr int         kSeriesTerms     = 18;     // -      enough for binary128 at |z| = 1: the last term, 1/36!, is below 2^-137
constexpr long double kLaguerreOrder   = 5.0L;   // -      the n of Laguerre's method, Conway's choice for Kepler's equation
// clang-format on

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr EclipticPosition kNoPosition{kNaN, kNaN, kNaN};

// The universal functions of χ for α = 1/a (AU^-1): U1 = χ·c1(αχ²), U2 = χ²·c2(αχ²),
// U3 = χ³·c3(αχ²) with Stumpff's c. For the ellipse, with E = χ√α: U1 = sin E/√α,
// U2 = (1 − cos E)/α, U3 = (χ − U1)/α; for the hyperbola the same with sinh and cosh;
// at α = 0 they are χ, χ²/2 and χ³/6.
struct Universal {
  long double u1 = 0;  // AU^(1/2)
  long double u2 = 0;  // AU
  long double u3 = 0;  // AU^(3/2)
};

// The ratios of successive terms of c2 and c3: 1/((2j+1)(2j+2)) and 1/((2j+2)(2j+3)).
struct SeriesSteps {
  long double c2[kSeriesTerms]{};
  long double c3[kSeriesTerms]{};
};
constexpr SeriesSteps MakeSeriesSteps() {
  SeriesSteps steps;
  for (int j = 1; j < kSeriesTerms; ++j) {
    steps.c2[j] = 1.0L / ((2.0L * j + 1) * (2.0L * j + 2));
    steps.c3[j] = 1.0L / ((2.0L * j + 2) * (2.0L * j + 3));
  }
  return steps;
}
constexpr SeriesSteps kSeriesSteps = MakeSeriesSteps();

Universal UniversalAt(long double chi,     // χ, AU^(1/2)
                      long double alpha) { // α = 1/a, AU^-1
  const long double z = alpha * chi * chi;
  if (std::fabs(z) < kSeriesLimit) {
    // c2 = Σ (−z)^j/(2j+2)!, c3 = Σ (−z)^j/(2j+3)!; c3's terms fall faster, so c2's decide.
    long double term2 = 0.5L, term3 = 1.0L / 6.0L, c2 = term2, c3 = term3;
    for (int j = 1; j < kSeriesTerms; ++j) {
      term2 *= -z * kSeriesSteps.c2[j];
      term3 *= -z * kSeriesSteps.c3[j];
      c2 += term2;
      c3 += term3;
      if (!(std::fabs(term2) > std::numeric_limits<long double>::epsilon() * c2)) break;
    }
    const long double u3 = chi * chi * chi * c3;
    // U1 = χ − αU3 without cancellation, since |αU3| < χ/6.
    return {chi - alpha * u3, chi * chi * c2, u3};
  }
  const long double root = std::sqrt(std::fabs(alpha));
  if (z > 0) {
    const SineCosine angle = SinCosRadians(chi * root);
    const long double u1 = angle.sin / root;
    return {u1, (1.0L - angle.cos) / alpha, (chi - u1) / alpha};
  }
  const long double grow = std::exp(chi * root), shrink = 1.0L / grow;
  const long double u1 = (grow - shrink) / (2.0L * root);
  return {u1, ((grow + shrink) / 2.0L - 1.0L) / -alpha, (chi - u1) / alpha};
}

// The universal functions at χ + h from those at χ and at h, exact for any α:
// U1 = U1·U0h + U0·U1h, U2 = U2 + U2h + U1·U1h − α·U2·U2h, U3 = U3 + U3h + U1·U2h + U2·U1h,
// with U0 = 1 − α·U2.
Universal Added(const Universal& at, const Universal& step, long double alpha) {
  const long double u0 = 1.0L - alpha * at.u2, u0Step = 1.0L - alpha * step.u2;
  return {at.u1 * u0Step + u0 * step.u1,
          at.u2 + step.u2 + at.u1 * step.u1 - alpha * at.u2 * step.u2,
          at.u3 + step.u3 + at.u1 * step.u2 + at.u2 * step.u1};
}

// Parabola's root of q·χ + e·χ³/6 = τ by Cardano: with W = 3τ√e/(2q)^(3/2) and
// Y = ∛(W + √(W² + 1)), χ = 3τ/(q·(Y² + 1 + Y^-2)), a form free of cancellation and of
// division by e. Exact for e = 1 at α = 0; below the root of an ellipse, above a hyperbola's.
long double CubicAnomaly(long double q,     // AU
                         long double e,     // eccentricity
                         long double tau) { // k·(t − T), >= 0, AU^(3/2)
  const long double twoQ = 2.0L * q;
  const long double w = 3.0L * tau * std::sqrt(e) / (twoQ * std::sqrt(twoQ));
  const long double y = std::cbrt(w + std::sqrt(w * w + 1.0L));
  return 3.0L * tau / (q * (y * y + 1.0L + 1.0L / (y * y)));
}

// The root χ >= 0 of q·χ + e·U3(χ) − τ, which grows with χ at the rate r = q + e·U2 > 0:
// Laguerre's method within a bracket that every step narrows, bisecting where a step
// would leave it. For an ellipse τ lies within half a period of perihelion.
Universal SolveUniversalKepler(long double q,       // AU
                               long double e,       // eccentricity
                               long double alpha,   // 1/a, AU^-1
                               long double tau) {   // k·(t − T), >= 0, AU^(3/2)
  // U3 >= 0 bounds the root by τ/q; the cubic bounds it below for an ellipse, above otherwise.
  const long double cubic = CubicAnomaly(q, e, tau);
  long double low = 0, high = tau / q, start = cubic;
  if (alpha > 0) {
    low = cubic;
    high = std::min(high, kPi / std::sqrt(alpha));  // E <= π
  } else if (alpha < 0) {
    high = cubic;
    const long double root = std::sqrt(-alpha);
    if (-alpha * cubic * cubic > kFarHyperbola) {
      // Far out on the hyperbola, e·sinh H − H = M: asinh(M/e) lies below H, and so does
      // one step of H = asinh((M + H)/e) from there, much closer.
      const long double meanAnomaly = tau * -alpha * root;
      const long double below = std::asinh(meanAnomaly / e);
      low = std::asinh((meanAnomaly + below) / e) / root;
      start = low;
    }
  }
  low *= 1.0L - kBracketMargin;
  high *= 1.0L + kBracketMargin;

  long double chi = start;
  Universal at = UniversalAt(chi, alpha);
  for (int step = 0; step < kMaxSteps; ++step) {
    const long double f = q * chi + e * at.u3 - tau;
    if (f == 0) break;
    (f < 0 ? low : high) = chi;
    const long double slope = q + e * at.u2, bend = e * at.u1;
    const long double n = kLaguerreOrder;
    const long double root =
        std::sqrt(std::fabs((n - 1) * (n - 1) * slope * slope - n * (n - 1) * f * bend));
    long double next = chi - n * f / (slope + root);
    if (!(next >= low && next <= high)) next = (low + high) / 2;  // NaN bisects too
    const long double h = next - chi;
    at = std::fabs(alpha * h * h) < kAdditionLimit ? Added(at, UniversalAt(h, alpha), alpha)
                                                   : UniversalAt(next, alpha);
    chi = next;
    if (!(std::fabs(h) > kStepTolerance * chi)) break;
  }
  return at;
}

bool MakesAnOrbit(const ConicElements& el) {
  return std::isfinite(el.perihelionDistanceAu) && std::isfinite(el.eccentricity) &&
         std::isfinite(el.inclinationDegrees) && std::isfinite(el.ascendingNodeDegrees) &&
         std::isfinite(el.perihelionArgumentDegrees) && std::isfinite(el.perihelionJd) &&
         el.perihelionDistanceAu > 0 && el.eccentricity >= 0;
}

// The point (x, y) of the orbit's plane, x toward perihelion, turned into the ecliptic:
// by ω about the orbit's pole, by i about the line of nodes, by Ω about the ecliptic's pole.
EclipticPosition FromOrbitPlane(const ConicElements& el, long double x, long double y) {
  const SineCosine w = SinCosRadians(el.perihelionArgumentDegrees * kRadiansPerDegree);
  const SineCosine i = SinCosRadians(el.inclinationDegrees * kRadiansPerDegree);
  const SineCosine node = SinCosRadians(el.ascendingNodeDegrees * kRadiansPerDegree);
  const long double alongNodes = x * w.cos - y * w.sin;  // AU, toward the ascending node
  const long double acrossNodes = x * w.sin + y * w.cos; // AU, 90° on in the orbit's plane
  const long double raised = acrossNodes * i.cos;        // AU, its part in the ecliptic
  return {double(alongNodes * node.cos - raised * node.sin),
          double(alongNodes * node.sin + raised * node.cos), double(acrossNodes * i.sin)};
}

}  // namespace

EclipticPosition ConicPosition(const ConicElements& elements, double jd) {
  if (!MakesAnOrbit(elements) || !std::isfinite(jd)) return kNoPosition;
  const long double q = elements.perihelionDistanceAu, e = elements.eccentricity;
  const long double alpha = (1.0L - e) / q;  // 1/a, AU^-1: 0 for the parabola
  const long double days = static_cast<long double>(jd) - elements.perihelionJd;  // d
  long double tau = kGaussianGravitation * days;  // AU^(3/2)
  if (alpha > 0) {
    // Whole periods off first, so that |E| <= π: 2π/α^(3/2) in the units of τ.
    const long double period = 2.0L * kPi / (alpha * std::sqrt(alpha));
    if (std::fabs(tau) > period / 2) tau -= std::rint(tau / period) * period;
  }
  // The motion is symmetric about perihelion: solve for |τ| and mirror y.
  const Universal u = SolveUniversalKepler(q, e, alpha, std::fabs(tau));
  const long double x = q - u.u2;
  const long double y = std::copysign(std::sqrt(q * (1.0L + e)) * u.u1, tau);
  return FromOrbitPlane(elements, x, y);
}

EclipticPosition ConicPointAtTrueAnomaly(const ConicElements& elements, double trueAnomalyDegrees) {
  if (!MakesAnOrbit(elements) || !std::isfinite(trueAnomalyDegrees)) return kNoPosition;
  const long double e = elements.eccentricity;
  const SineCosine nu = SinCosRadians(trueAnomalyDegrees * kRadiansPerDegree);
  const long double denominator = 1.0L + e * nu.cos;
  if (!(denominator > 0)) return kNoPosition;  // on or beyond the asymptote
  const long double r = elements.perihelionDistanceAu * (1.0L + e) / denominator;
  return FromOrbitPlane(elements, r * nu.cos, r * nu.sin);
}

ConicElements ConicFromMeanAnomaly(double semiMajorAxisAu, double eccentricity,
                                   double inclinationDegrees, double ascendingNodeDegrees,
                                   double perihelionArgumentDegrees, double meanAnomalyDegrees,
                                   double epochJd) {
  ConicElements elements;
  elements.eccentricity = eccentricity;
  elements.inclinationDegrees = inclinationDegrees;
  elements.ascendingNodeDegrees = ascendingNodeDegrees;
  elements.perihelionArgumentDegrees = perihelionArgumentDegrees;
  const long double a = semiMajorAxisAu, e = eccentricity;
  if (!(a > 0) || !(e >= 0 && e < 1) || !std::isfinite(a) || !std::isfinite(meanAnomalyDegrees) ||
      !std::isfinite(epochJd)) {
    elements.perihelionDistanceAu = kNaN;
    elements.perihelionJd = kNaN;
    return elements;
  }
  elements.perihelionDistanceAu = double(a * (1.0L - e));
  // M/n with n = k·a^(-3/2) rad/d: the days since perihelion.
  const long double daysSincePerihelion =
      meanAnomalyDegrees * kRadiansPerDegree * a * std::sqrt(a) / kGaussianGravitation;
  elements.perihelionJd = double(epochJd - daysSincePerihelion);
  return elements;
}

}  // namespace orbital
