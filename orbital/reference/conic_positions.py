# SPDX-License-Identifier: GPL-3.0-or-later
"""Reference positions on ellipses, parabolas and hyperbolas, in 60-digit decimal arithmetic.

An evaluation independent of the C++ code (which solves one equation in universal
variables): each conic here has its own classical equation, solved at 60 digits.

- ellipse, e < 1: a = q/(1 − e), n = k·a^(-3/2), E − e·sin E = M with M = n·(t − T) reduced
  into [−π, π], by Newton's method inside a bisection bracket; x = a(cos E − e),
  y = a·√(1 − e²)·sin E;
- parabola, e = 1: Barker's equation D + D³/3 = k·(t − T)/√(2q³) for D = tan(ν/2), solved
  by Cardano's formula; x = q(1 − D²), y = 2qD;
- hyperbola, e > 1: a = q/(e − 1), n = k·a^(-3/2), e·sinh H − H = M, Newton inside a
  bracket; x = a(e − cosh H), y = a·√(e² − 1)·sinh H;

then the point (x, y, 0) of the orbit's plane is turned by the matrix product
Rz(Ω)·Rx(i)·Rz(ω) into the ecliptic of J2000. Every element is taken as the exact value of
the double the C++ test passes (Decimal(float) is exact), the Julian Day as the double
T + (t − T). π comes from Machin's formula, sin and cos from their series, sinh and cosh from
Decimal's exp, the cube root from Newton's method. The script checks each solution (the residual of its equation, and
r·(1 + e·cos ν) = q(1 + e) from the position), then prints the rows of the table in
orbital/conic_motion_test.cpp (ConicPosition.MatchesReferencePositions).

    python3 orbital/reference/conic_positions.py

Run by hand only: neither the build nor the tests need Python.
"""

from decimal import Decimal, getcontext

getcontext().prec = 60
K = Decimal("0.01720209895")  # AU^(3/2)/d, Gaussian gravitational constant
TINY = Decimal(10) ** -56     # the solvers' last step, in radians


def atan_inverse(k):
    """atan(1/k) by its Taylor series."""
    x = Decimal(1) / k
    x2, power, total, n, sign = x * x, x, Decimal(0), 1, 1
    while power > TINY * TINY:
        total += sign * power / n
        power *= x2
        n += 2
        sign = -sign
    return total


PI = 16 * atan_inverse(5) - 4 * atan_inverse(239)
DEGREE = PI / 180


def sin_cos(x):
    """sin x and cos x: x brought into [−π, π], then the Taylor series."""
    x -= 2 * PI * (x / (2 * PI)).to_integral_value()
    sine, cosine = Decimal(0), Decimal(0)
    term, n = Decimal(1), 0   # x^n/n!
    while abs(term) > TINY * TINY or n < 2:
        if n % 4 == 0:
            cosine += term
        elif n % 4 == 1:
            sine += term
        elif n % 4 == 2:
            cosine -= term
        else:
            sine -= term
        n += 1
        term = term * x / n
    return sine, cosine


def sinh_cosh(x):
    grow = x.exp()
    shrink = 1 / grow
    return (grow - shrink) / 2, (grow + shrink) / 2


def cube_root(x):
    """The real cube root, by Newton's method from the float's."""
    if x == 0:
        return x
    y = Decimal(abs(float(x)) ** (1.0 / 3.0)).copy_sign(x)
    for _ in range(200):
        step = (y * y * y - x) / (3 * y * y)
        y -= step
        if abs(step) <= abs(y) * TINY:
            break
    return y


def solve(f, df, low, high, start):
    """The root of an increasing f in [low, high]: Newton, bisecting where it would leave."""
    x = start
    for _ in range(1000):
        value = f(x)
        if value == 0:
            return x
        if value < 0:
            low = x
        else:
            high = x
        following = x - value / df(x)
        if not low <= following <= high:
            following = (low + high) / 2
        step = following - x
        x = following
        if abs(step) <= TINY:
            return x
    raise ArithmeticError("no convergence")


def orbit_plane(q, e, days):
    """(x, y) in AU in the orbit's plane, x toward perihelion, `days` after perihelion."""
    if e < 1:
        a = q / (1 - e)
        m = K * days / (a * a.sqrt())
        m -= 2 * PI * (m / (2 * PI)).to_integral_value()  # into [−π, π]
        big_e = solve(lambda E: E - e * sin_cos(E)[0] - m,
                      lambda E: 1 - e * sin_cos(E)[1], -PI, PI, m)
        s, c = sin_cos(big_e)
        assert abs(big_e - e * s - m) < Decimal(10) ** -50
        return a * (c - e), a * (1 - e * e).sqrt() * s
    if e == 1:
        w = K * days / (2 * q * q * q).sqrt()           # D + D³/3 = w
        half = 3 * abs(w) / 2                           # D³ + 3D = 2·half for |D|
        y = cube_root(half + (half * half + 1).sqrt())  # Cardano: D = Y − 1/Y
        d = (y - 1 / y).copy_sign(w)
        assert abs(d + d * d * d / 3 - w) < Decimal(10) ** -45 * max(1, abs(w))
        return q * (1 - d * d), 2 * q * d
    a = q / (e - 1)
    m = K * days / (a * a.sqrt())
    # (e − 1)·sinh|H| <= |M| since sinh|H| >= |H|; Newton from that bound comes down one-sidedly.
    ratio = abs(m) / (e - 1)
    bound = (ratio + (ratio * ratio + 1).sqrt()).ln()
    big_h = solve(lambda H: e * sinh_cosh(H)[0] - H - m,
                  lambda H: e * sinh_cosh(H)[1] - 1, -bound, bound, bound.copy_sign(m))
    s, c = sinh_cosh(big_h)
    assert abs(e * s - big_h - m) < Decimal(10) ** -50 * max(1, abs(m))
    return a * (e - c), a * (e * e - 1).sqrt() * s


def rotation_z(angle):
    s, c = sin_cos(angle * DEGREE)
    return [[c, -s, 0], [s, c, 0], [0, 0, 1]]


def rotation_x(angle):
    s, c = sin_cos(angle * DEGREE)
    return [[1, 0, 0], [0, c, -s], [0, s, c]]


def product(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(3)) for c in range(3)] for r in range(3)]


def position(q, e, i, node, peri, perihelion_jd, jd):
    """Heliocentric ecliptic x, y, z in AU, and the check r·(1 + e·cos ν) = q(1 + e)."""
    q, e, i, node, peri = (Decimal(v) for v in (q, e, i, node, peri))
    x, y = orbit_plane(q, e, Decimal(jd) - Decimal(perihelion_jd))
    r = (x * x + y * y).sqrt()
    assert abs(r + e * x - q * (1 + e)) < Decimal(10) ** -45 * max(1, r)  # e·x = e·r·cos ν
    turn = product(product(rotation_z(node), rotation_x(i)), rotation_z(peri))
    return [turn[row][0] * x + turn[row][1] * y for row in range(3)]


# One orbit per group; each row a time after perihelion (days). T is a double with few bits,
# so that T + (t − T) is exact.
# name                     q (AU)    e          i (deg)  Ω (deg)  ω (deg)  T (JD)      t − T (d)
CASES = [
    ("circle",             1.0,      0.0,       0.0,     0.0,     0.0,     2451545.0,  [100.0, -1e6]),
    ("Ceres-like",         2.5577,   0.076,     10.6,    80.3,    73.6,    2460000.5,  [0.0, 100.0, -1e4, 1e6]),
    ("Halley-like",        0.586,    0.967,     162.2,   58.4,    111.3,   2446470.5,  [1.0, -100.0, 1e4, -1e6]),
    ("e = 0.9999",         1.2,      0.9999,    30.0,    10.0,    200.0,   2460100.5,  [1.0, -1.0, 100.0, -1e4, 1e6]),
    ("parabola",           1.2,      1.0,       30.0,    10.0,    200.0,   2460100.5,  [1.0, -1.0, 100.0, -1e4, 1e6]),
    ("e = 1.0001",         1.2,      1.0001,    30.0,    10.0,    200.0,   2460100.5,  [1.0, -1.0, 100.0, -1e4, 1e6]),
    ("'Oumuamua-like",     0.2556,   1.2011,    122.7,   24.6,    241.8,   2458006.0,  [1.0, -100.0, 1e4, -1e4]),
    ("e = 3",              2.0,      3.0,       45.0,    300.0,   30.0,    2455000.5,  [100.0, 1e6, -1e6]),
    ("ecliptic, i = 0",    0.5,      0.5,       0.0,     40.0,    50.0,    2452000.25, [37.25, -1e4]),
    ("reversed, i = 180",  1.5,      0.3,       180.0,   70.0,    20.0,    2453000.75, [500.0]),
    ("retrograde, e=1.05", 3.0,      1.05,      120.0,   200.0,   330.0,   2457000.5,  [1e6]),
    ("sungrazer",          0.005,    0.99995,   144.0,   0.5,     80.0,    2460300.5,  [0.1, -1.0]),
]


def days(offset):
    """t − T as the name of a row: 100, -1e4, 1e6."""
    return f"{offset:g}".replace("e+0", "e").replace(".0", "")


def coordinate(value):
    """28 significant digits; a zero of the exact solution below the arithmetic's noise as 0."""
    return "0.0" if abs(value) < Decimal(10) ** -50 else f"{value:.27e}"


def main():
    print("      // name, q (AU), e, i, Ω, ω (deg), T (JD), jd; x, y, z (AU)")
    for name, q, e, i, node, peri, perihelion_jd, offsets in CASES:
        for offset in offsets:
            jd = perihelion_jd + offset
            x, y, z = position(q, e, i, node, peri, perihelion_jd, jd)
            label = f"{name}, t - T = {days(offset)}"
            coordinates = ", ".join(coordinate(v) for v in (x, y, z))
            print(f'      {{"{label}", {q!r}, {e!r}, {i!r}, {node!r}, {peri!r}, {perihelion_jd!r}, '
                  f"{jd!r}, {coordinates}}},")


if __name__ == "__main__":
    main()
