// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_file.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "canvas/conversions.h"

namespace velmoran {

namespace {

// At least the given number of digits, the sign in front.
QString Padded(std::int32_t value, int digits) {
  // The magnitude is taken in 64 bits so that INT32_MIN's 2147483648 fits. Padding applies to the
  // magnitude and the sign goes in front, so −5 with four digits gives "-0005" while 12345 stays
  // "12345".
  const std::int64_t magnitude = std::llabs(std::int64_t{value});
  return (value < 0 ? QStringLiteral("-") : QString()) + QStringLiteral("%1").arg(magnitude, digits, 10, QLatin1Char('0'));
}

// Maps the save file's error code to a German reason; any other code gets the unknown-error text.
QString Reason(QFileDevice::FileError error) {
  switch (error) {
    case QFileDevice::OpenError:
      return QStringLiteral("Die Datei l\u00E4sst sich dort nicht anlegen.");
    case QFileDevice::PermissionsError:
      return QStringLiteral("Der Zugriff wurde verweigert.");
    case QFileDevice::WriteError:
      return QStringLiteral("Beim Schreiben trat ein Fehler auf.");
    case QFileDevice::ResourceError:
      return QStringLiteral("Auf dem Datentr\u00E4ger ist kein Platz mehr.");
    case QFileDevice::RenameError:
      return QStringLiteral("Die fertige Datei lie\u00DF sich nicht an ihren Platz bringen.");
    default:
      return QStringLiteral("Ein unbekannter Fehler trat auf.");
  }
}

QString Failure(const QString& path, const QString& reason) {
  // The message shows the path in native separators, then a blank line, then the reason.
  return QStringLiteral("Das Bild konnte nicht gespeichert werden:\n%1\n\n%2").arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

QString ProposedPictureName(const QString& dayText, const QString& monthText, const QString& yearText) {
  const std::optional<std::int32_t> year = StrToInt(yearText);
  const std::optional<std::int32_t> month = StrToInt(monthText);
  const std::optional<std::int32_t> day = StrToInt(dayText);
  // If StrToInt cannot turn any one of the fields into a number, the plain name is used.
  if (!year || !month || !day) return QStringLiteral("velmoran.png");
  // The year comes first even though the fields are given day first: "7", "3" and "2025" give
  // "velmoran-2025-03-07.png".
  return QStringLiteral("velmoran-%1-%2-%3.png").arg(Padded(*year, 4), Padded(*month, 2), Padded(*day, 2));
}

QString AskPicturePath(QWidget* parent, const QString& fileName) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // When Qt reports no pictures location, or that folder does not exist, the dialog falls back to
  // the home folder.
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();

  QFileDialog dialog(parent, QStringLiteral("Bild speichern"));
  dialog.setObjectName(QStringLiteral("PictureSaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("PNG-Bilder (*.png)"));
  // A name typed without a suffix gets ".png" appended by the dialog.
  dialog.setDefaultSuffix(QStringLiteral("png"));
  dialog.setDirectory(folder);
  dialog.selectFile(fileName);
  // Qt's own dialog in German, whether or not Qt's translations are installed.
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Speichern"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
  // Cancelling, or accepting with no file selected, returns the empty string that means the user
  // cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString SavePicturePng(const QImage& picture, const QString& path) {
  // QSaveFile writes to a temporary file, and only commit puts it at path; a file left uncommitted
  // is discarded.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return Failure(path, Reason(file.error()));
  if (!picture.save(&file, "PNG")) {
    // The device error is read before cancelWriting. If there is none, it was the PNG encoder that
    // failed, not the file.
    const QFileDevice::FileError error = file.error();
    file.cancelWriting();
    return Failure(path, error != QFileDevice::NoError ? Reason(error)
                                                       : QStringLiteral("Das Bild lie\u00DF sich nicht als PNG schreiben."));
  }
  // Commit can still fail while finishing or renaming the file; its error then supplies the
  // reason.
  if (!file.commit()) return Failure(path, Reason(file.error()));
  return {};
}

}  // namespace velmoran
