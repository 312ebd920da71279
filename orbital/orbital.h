// Orbital computation: calendar dates, planet mean elements, Kepler's equation,
// heliocentric longitudes and the periodic corrections of the giant planets.
// Pure arithmetic, no state, no allocation.
#pragma once

#include "orbital/calendar.h"
#include "orbital/planet_elements.h"
#include "orbital/longitude.h"
#include "orbital/kepler_motion.h"
#include "orbital/perturbations.h"
