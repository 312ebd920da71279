// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velmoran {

bool InstallGermanQtTexts(QCoreApplication& application) {
  // Parented to application, so it lives until the application ends; a failed load deletes it at
  // once rather than leaving it unused until exit.
  auto* translator = new QTranslator(&application);
  // Searches Qt's own installed translations directory for the qtbase file of German as spoken in
  // Germany.
  if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace velmoran
