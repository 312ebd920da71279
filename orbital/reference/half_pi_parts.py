# SPDX-License-Identifier: GPL-3.0-or-later
"""The constants of the argument reduction in orbital/trigonometry.h, from π to 700 bits.

π comes from Machin's formula, π = 16·atan(1/5) − 4·atan(1/239), in whole numbers scaled
by 2^760. π/2 is split into three parts, P1 + P2 + P3: P1 and P2 with few enough
significant bits that n·P1 and n·P2 are exact in a 53-bit significand for every
|n| < 2^21, P3 the rest rounded to 113 bits (binary128; the compiler rounds it further
for narrower types). The script checks those bit counts and prints the parts, 2/π and π/4
as hex-float literals.

    python3 orbital/reference/half_pi_parts.py

Run by hand only: neither the build nor the tests need Python.
"""

from fractions import Fraction

GUARD = 760   # bits of the fixed-point arithmetic
N_BITS = 21   # |n| < 2^21
DOUBLE = 53   # the narrowest significand the products must fit


def atan_inverse(k):
    """atan(1/k) * 2^GUARD, by its Taylor series; off by far less than 2^-700 in all."""
    power = (1 << GUARD) // k
    total, term, sign = 0, 1, 1
    while power:
        total += sign * (power // term)
        power //= k * k
        term += 2
        sign = -sign
    return total


PI = Fraction(16 * atan_inverse(5) - 4 * atan_inverse(239), 1 << GUARD)
assert abs(PI - Fraction(314159265358979323846264338327950288419716939937510, 10**50)) < Fraction(1, 10**49)
HALF_PI = PI / 2


def exponent(x):
    """e with 2^e <= |x| < 2^(e+1)."""
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    return e if Fraction(2) ** e <= x else e - 1


def to_bits(x, bits, nearest):
    """x with the given number of significant bits: rounded to nearest (ties to even) or cut."""
    unit = Fraction(2) ** (exponent(x) - bits + 1)
    q = x / unit
    whole = q.numerator // q.denominator
    if nearest and (q - whole > Fraction(1, 2) or (q - whole == Fraction(1, 2) and whole % 2)):
        whole += 1
    return whole * unit


def significant_bits(x):
    """Bits from the leading one to the last one of a dyadic rational x."""
    m = abs(x) / Fraction(2) ** exponent(x)
    bits = 1
    while m.denominator != 1:
        m *= 2
        bits += 1
    return bits


def last_bit(x):
    """e of the lowest one bit, 2^e, of a dyadic rational x."""
    return exponent(x) - significant_bits(x) + 1


def hex_literal(x):
    """C++ hex-float literal of a dyadic rational x, with the L suffix."""
    sign = "-" if x < 0 else ""
    e = exponent(x)
    fraction_bits = significant_bits(x) - 1
    digits = (fraction_bits + 3) // 4
    fraction = abs(x) / Fraction(2) ** e - 1
    text = f"{int(fraction * 16**digits):0{digits}x}".rstrip("0") if digits else ""
    return f"{sign}0x1{'.' + text if text else ''}p{e:+d}L"


# P1: π/2 cut to 33 bits (its last two are zeros); P2: the rest rounded to 30 bits, so
# that its last bit is no finer than 2^-63. The asserts are what the exactness needs.
P1 = to_bits(HALF_PI, 33, nearest=False)
P2 = to_bits(HALF_PI - P1, 30, nearest=True)
P3 = to_bits(HALF_PI - P1 - P2, 113, nearest=True)
assert significant_bits(P1) + N_BITS <= DOUBLE, "n * P1 exact"
assert significant_bits(P2) + N_BITS <= DOUBLE, "n * P2 exact"
# For |x| > π/4 and 64 or more bits, x - n * P1 is a multiple of 2^-64; so is n * P2,
# whose last bit lies at or above 2^-63; their difference is below 1, hence exact.
assert last_bit(P2) >= -63, "P2 on the grid of 2^-63"
assert abs(HALF_PI - P1 - P2 - P3) < Fraction(2) ** -179, "three parts to 179 bits"

print("P1   ", hex_literal(P1), f"({significant_bits(P1)} significant bits)")
print("P2   ", hex_literal(P2), f"({significant_bits(P2)} significant bits)")
print("P3   ", hex_literal(P3), f"({significant_bits(P3)} significant bits)")
print("2/pi ", hex_literal(to_bits(1 / HALF_PI, 113, nearest=True)))
print("pi/4 ", hex_literal(to_bits(HALF_PI / 2, 113, nearest=True)))
