# SPDX-License-Identifier: GPL-3.0-or-later
"""The constants of the argument reduction in orbital/trigonometry.cpp, from π to 200 digits.

π/2 is split into three parts, P1 + P2 + P3: P1 and P2 with few enough significant bits
that n·P1 and n·P2 are exact in a 53-bit significand for every |n| < 2^21, P3 the rest
rounded to 113 bits (binary128; the compiler rounds it further for narrower types).
The script checks those bit counts and prints the parts and 2/π as hex-float literals.

    python3 orbital/reference/half_pi_parts.py

Run by hand only: neither the build nor the tests need Python.
"""

import mpmath

mpmath.mp.prec = 700  # bits, far beyond every part and their sum's error

HALF_PI = mpmath.pi / 2
TWO_OVER_PI = 2 / mpmath.pi
N_BITS = 21   # |n| < 2^21
DOUBLE = 53   # the narrowest significand the products must fit


def round_to_bits(x, bits):
    """x rounded to nearest with the given number of significant bits."""
    m, e = mpmath.frexp(x)  # x = m * 2^e, 0.5 <= |m| < 1
    return mpmath.ldexp(mpmath.nint(mpmath.ldexp(m, bits)), e - bits)


def truncate_to_bits(x, bits):
    """x cut toward zero to the given number of significant bits."""
    m, e = mpmath.frexp(x)
    return mpmath.ldexp(mpmath.floor(mpmath.ldexp(m, bits)), e - bits)


def significant_bits(x):
    """Bits from the leading one to the last one of a dyadic rational x."""
    m, e = mpmath.frexp(abs(x))
    bits = 0
    while mpmath.ldexp(m, bits) != mpmath.floor(mpmath.ldexp(m, bits)):
        bits += 1
    return bits


def hex_literal(x):
    """C++ hex-float literal of a dyadic rational x, with the L suffix."""
    sign = "-" if x < 0 else ""
    m, e = mpmath.frexp(abs(x))
    m, e = m * 2, e - 1  # 1 <= m < 2
    bits = significant_bits(x) - 1
    digits = (bits + 3) // 4
    fraction = int(mpmath.ldexp(m - 1, 4 * digits))
    text = f"{fraction:0{digits}x}".rstrip("0") if digits else ""
    return f"{sign}0x1{'.' + text if text else ''}p{e:+d}L"


# P1: π/2 cut to 33 bits (its last two are zeros); P2: the rest rounded to 30 bits, so
# that its last bit is no finer than 2^-63. The asserts are what the exactness needs.
P1 = truncate_to_bits(HALF_PI, 33)
P2 = round_to_bits(HALF_PI - P1, 30)
P3 = round_to_bits(HALF_PI - P1 - P2, 113)
assert significant_bits(P1) + N_BITS <= DOUBLE, "n * P1 exact"
assert significant_bits(P2) + N_BITS <= DOUBLE, "n * P2 exact"
# For |x| > π/4 and 64 or more bits, x - n * P1 is a multiple of 2^-64; so is n * P2,
# whose last bit lies at or above 2^-63; their difference is below 1, hence exact.
assert mpmath.frexp(P2)[1] - significant_bits(P2) >= -63, "P2 on the grid of 2^-63"
assert abs(HALF_PI - P1 - P2 - P3) < mpmath.ldexp(1, -175), "three parts to 175 bits"

print("P1     ", hex_literal(P1), f"({significant_bits(P1)} significant bits)")
print("P2     ", hex_literal(P2), f"({significant_bits(P2)} significant bits)")
print("P3     ", hex_literal(P3), f"({significant_bits(P3)} significant bits)")
print("2/pi   ", hex_literal(round_to_bits(TWO_OVER_PI, 113)))
print("pi/4   ", hex_literal(round_to_bits(HALF_PI / 2, 113)))
print("rest   ", mpmath.nstr(HALF_PI - P1 - P2 - P3, 5))
