#include <QApplication>

#include "window/form1.h"
#include "window/qt_texts.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(velmoran::ApplicationTitle());
  QApplication::setApplicationDisplayName(velmoran::ApplicationTitle());
  velmoran::InstallGermanQtTexts(application);

  velmoran::Tform1 window;
  velmoran::form1 = &window;
  window.show();
  return application.exec();  // ends when the window is closed
}
