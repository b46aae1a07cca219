// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frame/PageContext.h"

#include <QWidget>

#include <memory>

class HttpClient;
class QAction;

namespace Ui {
class OptionsPage;
}

// The options page with its tabs "Общие" and "Подключение": the option boxes and the
// proxy fields, each written to the settings key the moment it changes, and the
// browser button box. Its middle tab, "Подписи", is a host the window fills, and so are
// the tabs added after "Подключение".
class OptionsPage : public QWidget {
public:
    // client is the HTTP client whose proxy the options put in force.
    OptionsPage(const PageContext& context, HttpClient& client, QWidget* parent);
    ~OptionsPage() override;

    void LoadOptions();
    void ApplyKeyboardLayout();

    // The options the send action reads at the moment it needs them.
    bool logFile() const;
    bool clearAfterSend() const;

    // The empty tab "Подписи".
    QWidget* signaturesTabHost() const;
    // A new empty tab after the others, for the window to fill ("Шлюзы").
    QWidget* addTab(const QString& caption);

private:
    void cbSetLanguageClick();
    void cbClearMsgAfterSendClick();
    void cbLogFileClick();
    void cbRunFromIEClick();
    void aUseProxyExecute();
    void eProxyIPChange();
    void eProxyPortChange();

    std::unique_ptr<Ui::OptionsPage> ui_;
    KeyboardLayout& keyboard_;
    const QString& installDir_;
    HttpClient& IdHTTP1;
    QAction* aUseProxy;  // the click of checkbUseProxy
};
