// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/HelpEngine.h"

#include <QStringList>

// A HelpEngine double that records the requests: "contents" or "topic <context>".
class RecordingHelp : public HelpEngine {
public:
    void ShowContents() override { requests.append(QStringLiteral("contents")); }
    void ShowTopic(int context) override { requests.append(QStringLiteral("topic %1").arg(context)); }

    QStringList requests;
};
