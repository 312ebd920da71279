// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include "command_line.h"
#include "window/element_store.h"
#include "window/form1.h"
#include "window/qt_texts.h"

int main(int argc, char* argv[]) {
  // --help, --version and usage errors end here, before any display is opened.
  QStringList elementFiles;
  if (const std::optional<int> status = velmoran::AnswerCommandLine(argc, argv, &elementFiles)) return *status;

  QApplication application(argc, argv);
  QApplication::setApplicationName(velmoran::ApplicationTitle());
  QApplication::setApplicationDisplayName(velmoran::ApplicationTitle());
  velmoran::InstallGermanQtTexts(application);

  velmoran::Tform1 window;
  velmoran::form1 = &window;
  window.UseElementStore(velmoran::ElementStore::DefaultFolder());
  window.show();
  if (!elementFiles.isEmpty()) window.LoadElementFiles(elementFiles);
  return application.exec();  // ends when the window is closed
}
