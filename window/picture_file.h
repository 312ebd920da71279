// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the map's picture: the file name proposed from the date fields, the German
// save dialog, and a PNG written to a temporary file that is renamed into place, so that
// a failure leaves no half-written file and an older file of that name as it was.
#pragma once

#include <QString>

class QImage;
class QWidget;

namespace velmoran {

// "velmoran-YYYY-MM-DD.png" from the texts of the day, month and year fields: the year
// with at least four digits, month and day with at least two, a minus sign before any
// negative number; "velmoran.png" when a field holds no integer.
QString ProposedPictureName(const QString& dayText, const QString& monthText, const QString& yearText);

// Asks where to save a PNG picture, proposing fileName in the user's picture folder (or
// the home folder); the chosen path, or an empty string when the user cancels.
QString AskPicturePath(QWidget* parent, const QString& fileName);

// Writes picture to path as PNG; an empty string, or the German report of the failure.
QString SavePicturePng(const QImage& picture, const QString& path);

}  // namespace velmoran
