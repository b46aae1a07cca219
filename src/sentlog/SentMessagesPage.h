// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frame/PageContext.h"

#include <QWidget>

#include <memory>

class QModelIndex;
class SentLogModel;

namespace Ui {
class SentMessagesPage;
}

// The sent messages page: the sent log as a list, and the time stamp, recipient and
// message of the row the user picks.
class SentMessagesPage : public QWidget {
public:
    SentMessagesPage(const PageContext& context, QWidget* parent);
    ~SentMessagesPage() override;

    // Rebuilds the list from the log file; the navigation calls it each time it shows
    // the page.
    void LoadSentLog();

private:
    void ListView1Change(const QModelIndex& item);

    std::unique_ptr<Ui::SentMessagesPage> ui_;
    Dialogs& dialogs_;
    const QString& installDir_;
    SentLogModel* rows_;
};
