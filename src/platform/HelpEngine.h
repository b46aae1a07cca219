// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The help engine: shows the application's help file, a topic by its context number
// or the contents. What it does with a missing file or topic is its own affair; the
// program asks and looks at no result.
class HelpEngine {
public:
    virtual ~HelpEngine() = default;
    virtual void ShowContents() = 0;
    virtual void ShowTopic(int context) = 0;
};
