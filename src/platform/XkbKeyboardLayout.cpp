// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XkbKeyboardLayout.h"

#include "platform/XkbGroups.h"

#include <QGuiApplication>

// After Qt: Xlib defines macros (None, Bool, Status) that clash with Qt's names.
#include <X11/XKBlib.h>

#include <memory>

namespace {

// The symbols name of the core keyboard, such as "pc+us+ru:2+inet(evdev)"; empty when
// the server has no XKB or names none.
QString SymbolsName(Display* display) {
    const std::unique_ptr<XkbDescRec, void (*)(XkbDescPtr)> keyboard(XkbAllocKeyboard(),
                                                                     [](XkbDescPtr k) { XkbFreeKeyboard(k, 0, True); });
    if (!keyboard) return {};
    keyboard->device_spec = XkbUseCoreKbd;
    if (XkbGetNames(display, XkbSymbolsNameMask, keyboard.get()) != Success || !keyboard->names ||
        keyboard->names->symbols == 0)
        return {};
    char* name = XGetAtomName(display, keyboard->names->symbols);
    if (!name) return {};
    const QString symbols = QString::fromLatin1(name);
    XFree(name);
    return symbols;
}

}  // namespace

void XkbKeyboardLayout::ActivateRussianLayout() noexcept {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return;
    const std::optional<int> group = RussianXkbGroup(SymbolsName(display));
    if (!group) return;
    XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(*group));
    XFlush(display);
}
