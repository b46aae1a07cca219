#include "platform/DesktopPlatform.h"

DesktopPlatform::DesktopPlatform(const QString& applicationTitle, const QString& helpFile)
    : help_(helpFile), dialogs_(applicationTitle, help_) {}
