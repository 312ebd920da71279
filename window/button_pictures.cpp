// SPDX-License-Identifier: GPL-3.0-or-later
#include "button_pictures.h"

namespace velmoran {

namespace {

// S1, enlarge: black on a transparent ground.
const char* const kEnlargeXpm[] = {
    "20 20 2 1",
    "0 c #000000",
    "f c None",
    "ffffffffffffffffffff",
    "f0000fffffffff00000f",
    "f00ffffffffffffff00f",
    "f0f0ffffffffffff0f0f",
    "f0ff0ffffffffff0ff0f",
    "fffff0ffffffff0fffff",
    "ffffff0ffffff0ffffff",
    "fffffff0ffff0fffffff",
    "ffffffff0ff0ffffffff",
    "ffffffffffffffffffff",
    "ffffffffffffffffffff",
    "ffffffff0ff0ffffffff",
    "fffffff0ffff0fffffff",
    "ffffff0ffffff0ffffff",
    "fffff0ffffffff0fffff",
    "f0ff0ffffffffff0ff0f",
    "f0f0ffffffffffff0f0f",
    "f00ffffffffffffff00f",
    "f0000ffffffffff0000f",
    "ffffffffffffffffffff",
};

// S3, reduce: black on a transparent ground.
const char* const kReduceXpm[] = {
    "20 20 2 1",
    "0 c #000000",
    "f c None",
    "ffffffffffffffffffff",
    "f0ffffffffffffffff0f",
    "ff0ffffffffffffff0ff",
    "fff0ffffffffffff0fff",
    "ffff0ff0ffff0ff0ffff",
    "fffff0f0ffff0f0fffff",
    "ffffff00ffff00ffffff",
    "ffff0000ffff0000ffff",
    "ffffffffffffffffffff",
    "ffffffffffffffffffff",
    "ffffffffffffffffffff",
    "ffffffffffffffffffff",
    "ffff0000ffff0000ffff",
    "ffffff00ffff00ffffff",
    "fffff0f0ffff0f0fffff",
    "ffff0ff0ffff0ff0ffff",
    "fff0ffffffffffff0fff",
    "ff0ffffffffffffff0ff",
    "f0ffffffffffffffff0f",
    "ffffffffffffffffffff",
};

// S2, reset: dark blue with grey shading on a transparent ground.
const char* const kResetXpm[] = {
    "16 16 3 1",
    "4 c #0000BF",
    "7 c None",
    "8 c #808080",
    "7777777777777777",
    "7777777777777777",
    "7777777777777777",
    "7777777777777777",
    "7777777744448777",
    "7747774477774877",
    "7744747777777477",
    "7744477777777477",
    "7744447777777477",
    "7744444777774877",
    "7777777777784777",
    "7777777777777777",
    "7777777777777777",
    "7777777777777777",
    "7777777777777777",
    "7777777777777777",
};

}  // namespace

QImage EnlargePicture() { return QImage(kEnlargeXpm); }
QImage ReducePicture() { return QImage(kReduceXpm); }
QImage ResetPicture() { return QImage(kResetXpm); }

}  // namespace velmoran
