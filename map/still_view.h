// SPDX-License-Identifier: GPL-3.0-or-later
// What a map picture shows that stays while only the date moves on: everything but the
// markers and labels of the ticked bodies. Two pictures of the same still view differ
// only where their markers and labels lie, so a kept picture is brought up to a new date
// by composing it again there alone.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "loaded_bodies.h"

namespace velmoran {

struct ChecklistItem {
  QString name;
  bool ticked = false;
  bool operator==(const ChecklistItem&) const = default;
};

struct StillView {
  int width = 0;                // pixels
  int height = 0;               // pixels
  bool belts = false;
  QList<ChecklistItem> items;   // names and ticks, in list order
  QStringList catalogue;        // the catalogue's lines
  double mapScale = 0.0;        // pixels per AU, compared bit for bit
  QPoint panOffset;             // pixels
  QString decimalSeparator;     // of the scale text
  // The loaded bodies' snapshot, compared by identity: a snapshot never changes once
  // handed to a picture, a changed set of bodies comes as a new one.
  std::shared_ptr<const LoadedBodies> loaded;
  bool operator==(const StillView& other) const;
};

// A picture as its cache keeps it for the next: the pixels and, where it can be brought
// up to date in place, its still view and the region its markers and labels cover.
struct KeptPicture {
  QImage image;
  std::optional<StillView> still;  // none: only composing it whole gives the next
  QRegion moving;                  // pixels of the picture
};

}  // namespace velmoran
