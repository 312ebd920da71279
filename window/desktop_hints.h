// SPDX-License-Identifier: GPL-3.0-or-later
// What the window asks of an X window manager: to be moved, minimised, maximised and
// closed, but not resized by dragging, through the Motif hints that Qt writes on its
// windows. Window managers that tie maximising to resizing (openbox among them) then
// offer no maximising at all: when the one running lists no maximise action for the
// window, the hints go back to what Qt wrote, resizing included, and the window undoes
// a resize itself. Elsewhere than on X nothing is asked.
#pragma once

class QWidget;

namespace velmoran {

// For a top-level window whose native window exists and is not yet mapped (from its
// showEvent); asks once per window.
void AskWindowManagerForNoResize(QWidget& window);

// The Motif hints' function and decoration bits (in the order of the property's first
// three 32-bit fields: flags, functions, decorations).
struct MotifHints {
  unsigned flags = 0;
  unsigned functions = 0;
  unsigned decorations = 0;
  bool operator==(const MotifHints&) const = default;
};
inline constexpr unsigned kMotifFunctionsGiven = 1u << 0;    // flags: functions holds a wish
inline constexpr unsigned kMotifDecorationsGiven = 1u << 1;  // flags: decorations holds one
inline constexpr unsigned kMotifAll = 1u << 0;               // functions and decorations: all but those set
inline constexpr unsigned kMotifResizeFunction = 1u << 1;    // functions: resizing
inline constexpr unsigned kMotifResizeHandles = 1u << 2;     // decorations: the frame's resize handles
// hints without resizing, whether they list what is allowed or (with kMotifAll) what is not.
MotifHints WithoutResizing(MotifHints hints);

}  // namespace velmoran
