// SPDX-License-Identifier: GPL-3.0-or-later
// The loaded element sets kept between runs in the user's data folder: one file per set
// (its stored columns) and one small state file (the sets in order, their switches and
// ticks). Every write goes to a temporary file that is then renamed (QSaveFile). A file
// that cannot be read back is set aside under a name ending in ".beschädigt", never deleted.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

#include "map/loaded_bodies.h"

namespace velmoran {

class ElementStore {
 public:
  explicit ElementStore(QString folder);  // created when first written
  static QString DefaultFolder();         // QStandardPaths::AppDataLocation + "/Bahnelemente"
  const QString& Folder() const { return folder_; }

  struct Restored {
    LoadedBodies bodies;
    QStringList problems;  // German, one per file set aside
    QByteArray browserGeometry;  // the browser's size and place when it was last shown
  };
  // Reads the state and every set it names; safe on any thread, but not while Save runs.
  Restored Restore();

  // Writes the sets not yet written as they are now, then the state; removes the files of
  // sets no longer loaded. false with a German reason when a write failed.
  bool Save(const LoadedBodies& bodies, QString* error);

  // The browser's size and place, written when the window closes after it was shown.
  bool SaveBrowserGeometry(const QByteArray& geometry);

  static constexpr const char* kStateFile = "zustand.json";
  static constexpr const char* kBrowserFile = "browser.geometrie";
  static constexpr const char* kDamagedSuffix = ".besch\u00E4digt";

 private:
  QString DataFileOf(const QString& path) const;  // the set file's name for a loaded file's path
  QString SetAside(const QString& fileName);      // renames to a free name ending in kDamagedSuffix

  QString folder_;
  // What each set file holds now: the set's bodies as they were written.
  QHash<QString, std::shared_ptr<const elements::ElementSet>> written_;
};

}  // namespace velmoran
