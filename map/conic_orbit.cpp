// SPDX-License-Identifier: GPL-3.0-or-later
// The projected conic walked in its own parameter: the eccentric anomaly E of an ellipse,
// D = tan(ν/2) of a parabola, the hyperbolic anomaly H of a hyperbola. In each the
// curve is a sum of a few fixed vectors with simple weights, so a bound on its second
// derivative over any stretch of the parameter is one line.
#include "conic_orbit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "orbital/constants.h"
#include "orbital/rounding.h"
#include "orbital/trigonometry.h"

namespace velmoran {

namespace {

using LD = long double;

constexpr LD kChordErrorPixels = 0.25L;     // largest distance of a chord from its arc
constexpr LD kViewMarginPixels = 2.0L;      // beyond the view by this much, nothing is drawn
constexpr LD kTailPixels = 1.0L / 64;       // a hyperbola's tail this close to its end point is done
constexpr LD kMaxHyperbolicAnomaly = 11000; // e^H stays finite in every long double the program meets
constexpr LD kSafePixels = LD(1 << 29);     // vertices stay this close to the origin: no clamping
constexpr int kMaxHalvings = 200;           // a step is halved at most so often before it is passed over
constexpr std::size_t kMaxSteps = std::size_t{1} << 22;  // a guard against elements no real body has

struct Vec {
  LD x = 0;
  LD y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(LD k, Vec a) { return {k * a.x, k * a.y}; }
LD Length(Vec a) { return std::hypot(a.x, a.y); }

enum class Shape { Ellipse, Parabola, Hyperbola };

// The orbit projected onto the ecliptic, c(t) in pixels from the Sun with y up.
struct Curve {
  Shape shape = Shape::Ellipse;
  Vec towardsPerihelion;  // the orbit's unit vector towards perihelion, projected, times the scale: px per AU
  Vec aheadOfPerihelion;  // the unit vector 90° on in the direction of motion, projected: px per AU
  LD q = 0;               // perihelion distance, AU
  LD a = 0;               // |semi-major axis|, AU (ellipse, hyperbola)
  LD b = 0;               // semi-minor axis, AU (ellipse, hyperbola)
  LD bend = 0;            // ellipse, parabola: max |c''| over all t, px
  LD growing = 0;         // hyperbola: |U| of c'' = e^H·U + e^−H·V, px
  LD shrinking = 0;       // hyperbola: |V|, px

  // Along and across the perihelion direction, AU, written so that nothing cancels near e = 1.
  Vec At(LD t) const {
    LD along = 0, across = 0;
    switch (shape) {
      case Shape::Ellipse: {
        const LD half = std::sin(t / 2);
        along = q - 2 * a * half * half;
        across = b * std::sin(t);
        break;
      }
      case Shape::Parabola:
        along = q * (1 - t * t);
        across = 2 * q * t;
        break;
      case Shape::Hyperbola: {
        const LD half = std::sinh(t / 2);
        along = q - 2 * a * half * half;
        across = b * std::sinh(t);
        break;
      }
    }
    return along * towardsPerihelion + across * aheadOfPerihelion;
  }

  // max |c''| over [t0, t1], t0 <= t1, px per unit of the parameter squared.
  LD Bend(LD t0, LD t1) const {
    if (shape != Shape::Hyperbola) return bend;
    return std::exp(t1) * growing + std::exp(-t0) * shrinking;
  }

  // The longest step from t whose chord stays within kChordErrorPixels of the arc.
  LD AccuracyStep(LD t) const {
    constexpr LD kWithin = 8 * kChordErrorPixels;  // h² · K / 8 ≤ error ⇔ h ≤ sqrt(8 · error / K)
    if (shape == Shape::Hyperbola) {
      const LD k = Bend(t, t + 1);  // the step is kept below 1, so this bounds it
      return k > 0 ? std::min<LD>(1, std::sqrt(kWithin / k)) : 1;
    }
    return bend > 0 ? std::sqrt(kWithin / bend) : std::numeric_limits<LD>::infinity();
  }
};

// ω, i, Ω turn the orbit's plane into the ecliptic's; only x and y of its two axes matter.
Curve CurveOf(const orbital::ConicElements& el, LD mapScale) {
  const orbital::SineCosine w = orbital::SinCosRadians(el.perihelionArgumentDegrees * orbital::kRadiansPerDegree);
  const orbital::SineCosine o = orbital::SinCosRadians(el.ascendingNodeDegrees * orbital::kRadiansPerDegree);
  const LD cosI = orbital::SinCosRadians(el.inclinationDegrees * orbital::kRadiansPerDegree).cos;
  Curve c;
  c.towardsPerihelion = mapScale * Vec{w.cos * o.cos - w.sin * o.sin * cosI, w.cos * o.sin + w.sin * o.cos * cosI};
  c.aheadOfPerihelion = mapScale * Vec{-w.sin * o.cos - w.cos * o.sin * cosI, -w.sin * o.sin + w.cos * o.cos * cosI};
  const LD e = el.eccentricity;
  c.q = el.perihelionDistanceAu;
  if (e == 1) {
    c.shape = Shape::Parabola;
    c.bend = 2 * c.q * Length(c.towardsPerihelion);  // c'' = −2q·P
    return c;
  }
  c.shape = e < 1 ? Shape::Ellipse : Shape::Hyperbola;
  c.a = c.q / std::fabs(1 - e);
  c.b = std::sqrt(c.a * c.q * (1 + e));  // b² = a² |1 − e²| = a · q · (1 + e)
  const Vec along = c.a * c.towardsPerihelion, across = c.b * c.aheadOfPerihelion;
  if (c.shape == Shape::Ellipse) {
    // c'' = −(cos E · aP + sin E · bQ): its largest length is the larger singular value.
    const LD sum = along.x * along.x + along.y * along.y + across.x * across.x + across.y * across.y;
    const LD det = along.x * across.y - along.y * across.x;
    c.bend = std::sqrt((sum + std::sqrt(std::max<LD>(0, sum * sum - 4 * det * det))) / 2);
  } else {
    // c'' = −a cosh H · P + b sinh H · Q = e^H (−aP + bQ)/2 + e^−H (−aP − bQ)/2.
    c.growing = Length(Vec{(across.x - along.x) / 2, (across.y - along.y) / 2});
    c.shrinking = Length(Vec{(-across.x - along.x) / 2, (-across.y - along.y) / 2});
  }
  return c;
}

// The stretch of the parameter beyond which the curve is farther than reach from the Sun
// for good, px: from lower bounds of |c(t)| that grow with |t|.
struct Stretch {
  LD first = 0;
  LD last = 0;
};
Stretch StretchWithin(const Curve& c, LD reach) {
  switch (c.shape) {
    case Shape::Ellipse:
      return {-orbital::kPi, orbital::kPi};
    case Shape::Parabola: {
      // c = qP + D·2qQ − D²·qP, so |c| ≥ D²|qP| − |D|·|2qQ| − |qP|.
      const LD square = c.q * Length(c.towardsPerihelion), linear = 2 * c.q * Length(c.aheadOfPerihelion);
      const LD rest = square + reach;
      const LD d = square > 0 ? (linear + std::sqrt(linear * linear + 4 * square * rest)) / (2 * square) : rest / linear;
      return {-d, d};
    }
    case Shape::Hyperbola: {
      // c = a·e·P + e^H U + e^−H V, so for H ≥ 0 |c| ≥ e^H |U| − |a·e·P| − |V|, and the same mirrored.
      const LD centre = (c.a + c.q) * Length(c.towardsPerihelion);  // |a·e·P|, a·e = a + q
      const auto side = [&](LD out, LD back) {
        const LD h = out > 0 ? std::log((reach + centre + back) / out) : std::log(std::max(back, kTailPixels) / kTailPixels);
        return std::clamp<LD>(h, 0, kMaxHyperbolicAnomaly);
      };
      return {-side(c.shrinking, c.growing), side(c.growing, c.shrinking)};
    }
  }
  return {};
}

bool Sound(const orbital::ConicElements& el) {
  return std::isfinite(el.perihelionDistanceAu) && el.perihelionDistanceAu > 0 && std::isfinite(el.eccentricity) &&
         el.eccentricity >= 0 && std::isfinite(el.inclinationDegrees) && std::isfinite(el.ascendingNodeDegrees) &&
         std::isfinite(el.perihelionArgumentDegrees);
}

std::int64_t ClampPixel(std::int64_t v) { return std::clamp<std::int64_t>(v, -orbital::kPixelLimit, orbital::kPixelLimit); }

}  // namespace

QPoint PositionScreenPoint(const MapFrame& frame, double xAu, double yAu) {
  if (!std::isfinite(xAu) || !std::isfinite(yAu)) return kNoScreenPoint;
  const LD scale = frame.mapScale;
  const std::int64_t x = std::int64_t{frame.cx} + orbital::RoundToPixel(scale * xAu);
  const std::int64_t y = std::int64_t{frame.cy} - orbital::RoundToPixel(scale * yAu);
  return QPoint(int(ClampPixel(x)), int(ClampPixel(y)));
}

ConicPolyline ConicOrbitPolyline(const orbital::ConicElements& elements, const MapFrame& frame, QSize view) {
  ConicPolyline out;
  if (!Sound(elements) || !std::isfinite(frame.mapScale) || !(frame.mapScale > 0) || view.isEmpty()) return out;
  const Curve curve = CurveOf(elements, frame.mapScale);

  const LD cx = frame.cx, cy = frame.cy;
  const LD right = view.width() - 1, bottom = view.height() - 1;  // the last pixels of the view
  LD reach = 0;  // the farthest corner from the Sun, px
  for (const LD x : {-cx, right - cx})
    for (const LD y : {-cy, bottom - cy}) reach = std::max(reach, std::hypot(x, y));
  reach += kViewMarginPixels + 1;
  // Seen from above, the orbit's plane shrinks by cos i across its line of nodes at most:
  // no point comes nearer the Sun than q · |cos i|.
  const LD cosI = orbital::SinCosRadians(elements.inclinationDegrees * orbital::kRadiansPerDegree).cos;
  if (static_cast<LD>(elements.perihelionDistanceAu) * frame.mapScale * std::fabs(cosI) > reach) return out;
  const Stretch stretch = StretchWithin(curve, reach);

  struct Screen {
    Vec fromSun;  // px, y up
    LD x, y;      // px on the picture, y down
  };
  const auto screenAt = [&](LD t) {
    const Vec c = curve.At(t);
    return Screen{c, cx + c.x, cy - c.y};
  };
  // The chord and every arc within dev of it lie beyond one edge of the view's margin.
  const auto beyond = [&](const Screen& p, const Screen& q, LD dev) {
    const LD m = kViewMarginPixels + dev;
    return (p.x < -m && q.x < -m) || (p.x > right + m && q.x > right + m) || (p.y < -m && q.y < -m) ||
           (p.y > bottom + m && q.y > bottom + m);
  };
  const auto safe = [](const Screen& p) { return std::fabs(p.x) < kSafePixels && std::fabs(p.y) < kSafePixels; };
  const auto deviation = [&](LD t0, LD t1) { return (t1 - t0) * (t1 - t0) * curve.Bend(t0, t1) / 8; };
  // As PositionScreenPoint rounds, the offsets on their own; a safe point's sums need no clamping.
  const auto vertex = [&](const Screen& p) {
    const auto x = std::int64_t{frame.cx} + static_cast<std::int64_t>(orbital::RoundHalfEven(p.fromSun.x));
    const auto y = std::int64_t{frame.cy} - static_cast<std::int64_t>(orbital::RoundHalfEven(p.fromSun.y));
    return QPoint(int(x), int(y));
  };

  LD t = stretch.first;
  Screen at = screenAt(t);
  bool open = false;       // a run is being drawn
  bool fromStart = false;  // the first run began at the stretch's first point
  LD lastPass = 0;         // the last step passed over the outside: where the next one starts trying
  for (std::size_t steps = 0; t < stretch.last && steps < kMaxSteps; ++steps) {
    LD tNext = t + std::min(curve.AccuracyStep(t), stretch.last - t);
    Screen next = screenAt(tNext);
    bool pass = beyond(at, next, deviation(t, tNext));
    if (pass) {
      // Passing over the view's outside: as long a step as stays beyond it, doubled from the last.
      const LD guess = std::min(t + lastPass, stretch.last);
      if (guess > tNext) {
        const Screen guessed = screenAt(guess);
        if (beyond(at, guessed, deviation(t, guess))) tNext = guess, next = guessed;
      }
      while (tNext < stretch.last) {
        const LD tTry = std::min(t + 2 * (tNext - t), stretch.last);
        const Screen tried = screenAt(tTry);
        if (!beyond(at, tried, deviation(t, tTry))) break;
        tNext = tTry;
        next = tried;
      }
    } else {
      // A chord is drawn only between vertices that need no clamping: shorter ones, or none.
      for (int i = 0; i < kMaxHalvings && !pass && !(safe(at) && safe(next)); ++i) {
        tNext = t + (tNext - t) / 2;
        next = screenAt(tNext);
        pass = beyond(at, next, deviation(t, tNext));
      }
      if (!(safe(at) && safe(next))) pass = true;
    }
    if (pass) {
      lastPass = tNext - t;
      if (open) out.runEnds.push_back(std::uint32_t(out.vertices.size()));
      open = false;
    } else {
      lastPass = 0;
      if (!open) {
        if (out.vertices.empty()) fromStart = t == stretch.first;
        out.vertices.push_back(vertex(at));
        open = true;
      }
      out.vertices.push_back(vertex(next));
    }
    if (!(tNext > t)) break;  // a step too small to move on: the parameter has run out of digits
    t = tNext;
    at = next;
  }
  if (open) out.runEnds.push_back(std::uint32_t(out.vertices.size()));
  // An ellipse ends where it began: the very same pixel closes it.
  if (curve.shape == Shape::Ellipse && open && fromStart && t >= stretch.last) out.vertices.back() = out.vertices.front();
  return out;
}

}  // namespace velmoran
