// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in German: the file dialog's buttons and columns, the context menus of
// the edits, the message boxes' buttons, from Qt's installed translations.
#pragma once

class QCoreApplication;

namespace velmoran {

// Installs Qt's German translation into application (which owns it); false when Qt's
// translations are not installed, and Qt's texts then stay English.
bool InstallGermanQtTexts(QCoreApplication& application);

}  // namespace velmoran
