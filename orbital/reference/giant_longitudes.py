# SPDX-License-Identifier: GPL-3.0-or-later
"""Reference longitudes of the four giant planets, evaluated afresh in plain double precision.

An evaluation independent of the C++ code (it neither calls nor mirrors it): the Julian Day,
the mean elements, Kepler's equation, the projection onto the ecliptic, precession to J2000.0
and the periodic correction of the giants, each written out from its definition. It checks
itself against worked figures, then prints the rows of the table in
orbital/longitude_test.cpp (HeliocentricLongitude.AddsTheCorrectionForTheGiantPlanets).

    python3 orbital/reference/giant_longitudes.py

Run by hand only: neither the build nor the tests need Python.
"""

import math

J2000 = 2451545.0        # d, Julian Day of J2000.0 (2000 January 1, 12 h)
DAYS_PER_CENTURY = 36525.0  # d, days per Julian century
DAYS_PER_YEAR = 365.25   # d, days per Julian year
PRECESSION = 0.01396     # degrees per Julian year, general precession in longitude
RAD = math.pi / 180.0    # rad/deg
DEG = 180.0 / math.pi    # deg/rad


def trunc(x):
    """Integer part toward zero, as a float: trunc(-365.25) = -365."""
    return float(math.trunc(x))


def julian_day(year, month, day):
    """Julian Day of 0 h UT on the date, less 1/24 d; Julian calendar before 1582-10-15."""
    if month > 2:
        y, m = year + 4712, month + 1
    else:
        y, m = year + 4711, month + 13
    if year * 10000 + month * 100 + day < 15821015:
        b = -63.5
    else:
        a = trunc((y + 88) / 100)
        b = -63.5 + 38 - a + trunc(0.25 * a)
    return trunc(365.25 * y) + trunc(30.6001 * m) + day + b - 1.0 / 24


# Mean elements, linear in T (Julian centuries since J2000.0), each as (constant, rate per century).
# The inner planets' mean anomaly is (whole turns * T + constant) + rest * T, summed in that order.
# name       e                        i (deg)                node (deg)              perihelion (deg)          M (deg): (turns, constant, rest)
ELEMENTS = {
    "Merkur":  ((0.205632,   2.0406e-5), (7.004986, 0.0018215), (48.330893, 1.186189),  (77.456119, 1.5564775),  (149400.0, 174.7948, 72.5157)),
    "Venus":   ((0.00677188, -4.7766e-5), (3.394662, 0.0010037), (76.67992, 0.901119),  (131.563707, 1.4022188), (58320.0, 50.4161, 197.8108)),
    "Erde":    ((0.01670862, -4.2037e-5), (0.0, 0.0),            (0.0, 0.0),            (102.937348, 1.7195269), (35640.0, 357.5291, 359.0503)),
    "Mars":    ((0.09340062, 9.0483e-5),  (1.849726, -6.01e-4),  (49.558093, 0.7720923), (336.060234, 1.8410331), (19080.0, 19.373, 59.8554)),
    "Jupiter": ((0.048495,   1.63e-4),    (1.3033, -0.0055),     (100.464, 1.021),      (14.3313, 1.6126),       (None, 20.0202, 3034.69015)),
    "Saturn":  ((0.055509,  -3.47e-4),    (2.4889, -0.0037),     (113.666, 0.877),      (93.0568, 1.9638),       (None, 317.0207, 1221.54725)),
    "Uranus":  ((0.046296,  -2.7e-5),     (0.7732, 8e-4),        (74.006, 0.521),       (173.0052, 1.4864),      (None, 141.0499, 428.37768)),
    "Neptun":  ((0.008988,   6e-6),       (1.77, -0.0093),       (131.784, 1.102),      (48.1237, 1.4263),       (None, 256.225, 218.45704)),
}


def elements(name, t):
    """e, i, node, perihelion and mean anomaly (degrees, 0 <= M < 360) at t Julian centuries."""
    (e0, e1), (i0, i1), (n0, n1), (p0, p1), (turns, m0, m1) = ELEMENTS[name]
    if turns is None:
        m = m1 * t + m0
    else:
        m = (turns * t + m0) + m1 * t
    m = m - trunc(m / 360.0) * 360.0
    if m < 0:
        m += 360.0
    return e0 + e1 * t, i0 + i1 * t, n0 + n1 * t, p0 + p1 * t, m


def kepler(m, e):
    """Eccentric anomaly (rad) by E = M + e sin E from E0 = 0: first step below 1e-7 rad, or E39."""
    big_e = 0.0
    for _ in range(39):
        following = math.sin(big_e) * e + m
        close = abs(following - big_e) < 1e-7
        big_e = following
        if close:
            break
    return big_e


# Periodic correction of the giants, arcminutes: a constant and terms in sin k*a, cos k*a.
# None: the series has no such term.
# function  k   Jupiter  Saturn  Uranus  Neptun
TERMS = [
    (None,     0,   +3.0,   -8.4,  -46.5,  +32.4),
    (math.sin, 1,   +5.3,  -14.0,   +6.7,   -2.4),
    (math.cos, 1,   -0.3,   -2.5,   -3.1,   +0.5),
    (math.sin, 2,   +1.2,   +6.2,   +1.9,   -0.6),
    (math.cos, 2,   -1.5,   -1.2,   -0.8,   +0.3),
    (math.sin, 3,   -1.0,   +0.8,   +0.9,   -0.2),
    (math.cos, 3,   None,   +0.4,   -0.3,   +0.2),
    (math.sin, 4,   None,   -0.2,   -0.6,   -0.4),
    (math.cos, 4,   -1.8,   None,   +0.4,   +0.4),
    (math.sin, 5,   -1.9,   None,   -0.2,   None),
    (math.cos, 5,   +3.0,   -0.3,   +0.3,   +0.2),
    (math.sin, 6,   +0.4,   -0.2,   -0.2,   -0.2),
    (math.cos, 6,   -1.3,   +0.4,   +0.3,   +0.2),
    (math.sin, 7,   None,   None,   -0.2,   None),
    (math.cos, 7,   -0.4,   +0.2,   +0.3,   None),
    (math.sin, 8,   None,   None,   -0.2,   -0.2),
    (math.cos, 8,   +0.2,   None,   +0.3,   None),
    (math.sin, 9,   -0.2,   None,   None,   None),
    (math.cos, 9,   None,   None,   +0.2,   None),
    (math.sin, 10,  +0.2,   None,   None,   None),
]
GIANTS = ("Jupiter", "Saturn", "Uranus", "Neptun")


def correction(name, jd):
    """Longitude correction of a giant, arcminutes; a turns once in 19200 d, 0 at JD 2438000.5."""
    a = math.pi * (jd - 2438000.5) / 9600.0
    column = 2 + GIANTS.index(name)
    total = 0.0
    for row in TERMS:
        function, k, coefficient = row[0], row[1], row[column]
        if coefficient is not None:
            total += coefficient if function is None else coefficient * function(k * a)
    return total


def longitude(name, jd):
    """Heliocentric ecliptic longitude (degrees, equinox J2000.0, not reduced to 0..360)."""
    t = (jd - J2000) / DAYS_PER_CENTURY
    e, i, node, perihelion, m = elements(name, t)
    big_e = kepler(m * RAD, e)
    v = 2.0 * math.atan(math.sqrt(abs((1.0 + e) / (1.0 - e))) * math.sin(big_e / 2) / math.cos(big_e / 2))
    u = (v * DEG + perihelion - node) * RAD  # argument of latitude
    result = node + math.atan(math.sin(u) * math.cos(i * RAD) / math.cos(u)) * DEG
    if math.cos(u) < 0:
        result += 180.0  # the arctangent lost the quadrant
    if result < 0:
        result += 360.0
    result += (J2000 - jd) * PRECESSION / DAYS_PER_YEAR  # from the equinox of the date to J2000.0
    if name in GIANTS:
        result += correction(name, jd) / 60.0
    return result


def require(holds, what):
    """Stops the script, before any row is printed, where a check fails (also under python3 -O)."""
    if not holds:
        raise SystemExit(f"giant_longitudes.py: {what} is wrong")


def check_worked_figures():
    """The evaluation must meet the published worked figures before its rows are trusted."""
    require(abs(julian_day(2000, 1, 1) - (2451544.5 - 1.0 / 24)) < 1e-9, "JD of 2000-01-01")
    require(julian_day(1582, 10, 15) - julian_day(1582, 10, 4) == 1.0, "the calendar switch")
    require(abs(julian_day(-4712, 1, 1) - (0.5 - 1.0 / 24)) < 1e-9, "JD of -4712-01-01")  # cut toward zero
    require(abs(elements("Erde", -0.01)[4] - 357.538597) < 5e-7, "M of the Earth at T = -0.01")
    e, _, _, _, m = elements("Mars", 0.0)
    require(abs(m * RAD - 0.3381226) < 5e-8, "M of Mars at J2000.0")
    require(abs(kepler(m * RAD, e) - 0.3720787) < 5e-8, "E of Mars at J2000.0")
    for name, degrees in (("Merkur", 253.7835), ("Venus", 182.6076), ("Erde", 100.3821), ("Mars", 359.4319)):
        require(abs(longitude(name, J2000) - degrees) < 5e-5, f"longitude of {name} at J2000.0")
    require(abs(longitude("Erde", 2462767.5) - -0.4011) < 5e-5, "longitude of the Earth at JD 2462767.5")
    for jd, wanted in ((2438000.5, (0.9, -11.4, -48.9, 34.2)), (2447600.5, (-3.7, -7.0, -43.7, 32.4))):
        for name, arcminutes in zip(GIANTS, wanted):
            require(abs(correction(name, jd) - arcminutes) < 1e-9, f"correction of {name} at JD {jd}")


# The days of the table: as the test writes each one, its value, and the same day from the calendar.
DAYS = [
    ("kJ2000", 2451545.0, J2000),                                                # T = 0: no precession
    ("2438000.5", 2438000.5, julian_day(1962, 12, 2) + 1.0 / 24),                # 0 h on 2 December 1962: a = 0
    ("2460310.5 - 1.0 / 24", 2460310.5 - 1.0 / 24, julian_day(2024, 1, 1)),      # 1 January 2024, as the program dates it
    ("2305447.5", 2305447.5, julian_day(1600, 1, 1) + 1.0 / 24),                 # 0 h on 1 January 1600 (Gregorian)
]


def main():
    check_worked_figures()
    for text, written, jd in DAYS:
        require(jd == written, f"the day written {text}")
        for name in GIANTS:
            print(f'      {{"{name}", {text}, {longitude(name, jd):.12f}}},')


if __name__ == "__main__":
    main()
