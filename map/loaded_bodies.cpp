// SPDX-License-Identifier: GPL-3.0-or-later
// The loaded bodies' places among all sets, and the classes their points are coloured by.
#include "loaded_bodies.h"

#include <array>
#include <cmath>

namespace velmoran {

std::size_t LoadedBodies::BodyCount() const { return FirstPlaceOf(sets.size()); }

std::size_t LoadedBodies::FirstPlaceOf(std::size_t set) const {
  std::size_t place = 0;
  for (std::size_t s = 0; s < set && s < sets.size(); ++s)
    if (sets[s].bodies) place += sets[s].bodies->size();
  return place;
}

namespace {

// clang-format off
// The bounds of the classes, as the usual dynamical groups draw them.
constexpr double kNearEarthPerihelionAu   = 1.3;   // AU: q below it comes near the Earth's orbit
constexpr double kMainBeltInnerAu         = 2.0;   // AU, semi-major axis
constexpr double kMainBeltOuterAu         = 3.3;   // AU
constexpr double kHildaInnerAu            = 3.7;   // AU: the 3:2 resonance with Jupiter
constexpr double kHildaOuterAu            = 4.2;   // AU
constexpr double kTrojanInnerAu           = 5.05;  // AU: Jupiter's own distance, at its L4 and L5
constexpr double kTrojanOuterAu           = 5.35;  // AU
constexpr double kResonantEccentricityMax = 0.3;   // none: Hildas and Trojans move on near-circles
constexpr double kCentaurPerihelionAu     = 5.2;   // AU: q beyond Jupiter's orbit
constexpr double kNeptuneAu               = 30.1;  // AU: the centaurs' outer and the TNOs' inner bound
// clang-format on

// One colour per class, 0x00BBGGRR, bright enough on black and apart from the Sun's
// yellow and from each other.
// clang-format off
constexpr std::array<Color, 8> kClassColors{
    //              class            red  green blue
    0x003C64FF,  // NearEarth        255  100   60   orange red
    0x00FFB45A,  // MainBelt          90  180  255   sky blue
    0x0000C8FF,  // Hilda            255  200    0   amber
    0x0028FF46,  // JupiterTrojan     70  255   40   green
    0x00FF50FF,  // Centaur          255   80  255   magenta
    0x00FFFF00,  // TransNeptunian     0  255  255   cyan
    0x00FFFFFF,  // Comet            255  255  255   white
    0x00A0A0A0,  // Other            160  160  160   grey
};
// clang-format on

}  // namespace

BodyClass ClassOf(elements::BodyKind kind, double perihelionAu, double eccentricity) {
  if (kind == elements::BodyKind::Comet) return BodyClass::Comet;
  // An open orbit, or elements that make none, belongs to no group of the closed orbits.
  if (!(eccentricity >= 0.0 && eccentricity < 1.0) || !(perihelionAu > 0.0) || !std::isfinite(perihelionAu))
    return BodyClass::Other;
  if (perihelionAu < kNearEarthPerihelionAu) return BodyClass::NearEarth;
  const double a = double(static_cast<long double>(perihelionAu) / (1.0L - eccentricity));  // AU
  const bool nearCircle = eccentricity < kResonantEccentricityMax;
  if (a >= kMainBeltInnerAu && a <= kMainBeltOuterAu) return BodyClass::MainBelt;
  if (a >= kHildaInnerAu && a <= kHildaOuterAu && nearCircle) return BodyClass::Hilda;
  if (a >= kTrojanInnerAu && a <= kTrojanOuterAu && nearCircle) return BodyClass::JupiterTrojan;
  if (perihelionAu > kCentaurPerihelionAu && a < kNeptuneAu) return BodyClass::Centaur;
  if (a > kNeptuneAu) return BodyClass::TransNeptunian;
  return BodyClass::Other;
}

Color ClassColor(BodyClass bodyClass) {
  const auto index = std::size_t(bodyClass);
  return index < kClassColors.size() ? kClassColors[index] : kClassColors.back();
}

}  // namespace velmoran
