// SPDX-License-Identifier: GPL-3.0-or-later
// Orbital computation: calendar dates, planet mean elements, Kepler's equation,
// heliocentric longitudes and the periodic corrections of the giant planets;
// the shared constants, the rounding rule and sine and cosine. Pure arithmetic, no state, no allocation.
#pragma once

#include "orbital/calendar.h"
#include "orbital/constants.h"
#include "orbital/planet_elements.h"
#include "orbital/longitude.h"
#include "orbital/kepler_motion.h"
#include "orbital/perturbations.h"
#include "orbital/rounding.h"
#include "orbital/trigonometry.h"
