// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_hints.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace velmoran {

MotifHints WithoutResizing(MotifHints hints) {
  // Where kMotifAll is set, the other bits name what is left out.
  if (hints.flags & kMotifFunctionsGiven) {
    hints.functions = (hints.functions & kMotifAll) ? hints.functions | kMotifResizeFunction
                                                    : hints.functions & ~kMotifResizeFunction;
  } else {
    hints.flags |= kMotifFunctionsGiven;
    hints.functions = kMotifAll | kMotifResizeFunction;
  }
  if (hints.flags & kMotifDecorationsGiven)
    hints.decorations = (hints.decorations & kMotifAll) ? hints.decorations | kMotifResizeHandles
                                                        : hints.decorations & ~kMotifResizeHandles;
  return hints;
}

#if QT_CONFIG(xcb)

namespace {

constexpr std::uint32_t kMotifHintsLength = 5;  // 32-bit fields of the property
const QString kWishName = QStringLiteral("NoResizeWish");  // the watcher, a child of its window

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                                                       &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A property of 32-bit values; nullopt when it is missing or of another format.
std::optional<std::vector<std::uint32_t>> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name) {
  const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(connection, cookie, nullptr),
                                                                        &std::free);
  if (!reply || reply->format != 32 || reply->type == XCB_ATOM_NONE) return std::nullopt;
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

bool Holds(const std::vector<std::uint32_t>& values, xcb_atom_t atom) {
  for (const std::uint32_t value : values)
    if (value == atom) return true;
  return false;
}

// Watches the window manager's list of the window's allowed actions until it either
// offers maximising or the hints have gone back to Qt's.
class NoResizeWish final : public QObject, public QAbstractNativeEventFilter {
 public:
  NoResizeWish(QWidget& window, xcb_connection_t* connection, std::vector<std::uint32_t> qtHints)
      : QObject(&window), connection_(connection), window_(xcb_window_t(window.winId())), qtHints_(std::move(qtHints)) {
    motifHints_ = Atom(connection_, "_MOTIF_WM_HINTS");
    allowedActions_ = Atom(connection_, "_NET_WM_ALLOWED_ACTIONS");
    maximiseHorizontally_ = Atom(connection_, "_NET_WM_ACTION_MAXIMIZE_HORZ");
    maximiseVertically_ = Atom(connection_, "_NET_WM_ACTION_MAXIMIZE_VERT");
    setObjectName(kWishName);
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~NoResizeWish() override {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
  }

  void Write(const std::vector<std::uint32_t>& hints) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, motifHints_, motifHints_, 32,
                        std::uint32_t(hints.size()), hints.data());
    xcb_flush(connection_);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (done_ || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    if (notify->window != window_ || notify->atom != allowedActions_) return false;
    const std::vector<std::uint32_t> actions = Property(connection_, window_, allowedActions_).value_or(std::vector<std::uint32_t>{});
    done_ = true;  // decided on the first list the window manager gives
    if (!Holds(actions, maximiseHorizontally_) && !Holds(actions, maximiseVertically_)) Write(qtHints_);
    return false;  // Qt reads the property too
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t window_;
  std::vector<std::uint32_t> qtHints_;  // as Qt wrote them, resizing included
  xcb_atom_t motifHints_ = XCB_ATOM_NONE;
  xcb_atom_t allowedActions_ = XCB_ATOM_NONE;
  xcb_atom_t maximiseHorizontally_ = XCB_ATOM_NONE;
  xcb_atom_t maximiseVertically_ = XCB_ATOM_NONE;
  bool done_ = false;
};

}  // namespace

void AskWindowManagerForNoResize(QWidget& window) {
  // Only Qt's xcb platform has the window on an X server (the offscreen one may hold an
  // X connection of its own for drawing).
  if (QGuiApplication::platformName() != u"xcb") return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || !window.isWindow() || window.findChild<QObject*>(kWishName, Qt::FindDirectChildrenOnly)) return;
  const auto id = xcb_window_t(window.winId());

  // A window manager that keeps no list of allowed actions could never be asked again.
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const std::optional<std::vector<std::uint32_t>> supported =
      Property(connection, screen->root, Atom(connection, "_NET_SUPPORTED"));
  if (!supported || !Holds(*supported, Atom(connection, "_NET_WM_ALLOWED_ACTIONS"))) return;

  std::optional<std::vector<std::uint32_t>> qtHints = Property(connection, id, Atom(connection, "_MOTIF_WM_HINTS"));
  if (!qtHints || qtHints->size() < 3) return;
  const MotifHints wish = WithoutResizing({(*qtHints)[0], (*qtHints)[1], (*qtHints)[2]});
  std::vector<std::uint32_t> hints = *qtHints;
  hints.resize(kMotifHintsLength, 0);
  hints[0] = wish.flags;
  hints[1] = wish.functions;
  hints[2] = wish.decorations;
  auto* watcher = new NoResizeWish(window, connection, std::move(*qtHints));
  watcher->Write(hints);
}

#else

void AskWindowManagerForNoResize(QWidget&) {}

#endif

}  // namespace velmoran
