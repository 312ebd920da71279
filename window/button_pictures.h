// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the three speed buttons, as XPM: "None" is the transparent colour.
#pragma once

#include <QImage>

namespace velmoran {

QImage EnlargePicture();  // S1: arrows out to the four corners, 20 × 20 pixels
QImage ReducePicture();   // S3: arrows in from the four corners, 20 × 20 pixels
QImage ResetPicture();    // S2: a circular arrow, 16 × 16 pixels

}  // namespace velmoran
