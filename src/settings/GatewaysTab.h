// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frame/PageContext.h"

#include <QWidget>

#include <memory>

class QAction;
class QMenu;
struct UserGateway;

namespace Ui {
class GatewaysTab;
}

// The "Шлюзы" tab of the options page: the user's gateways with their states, their
// secrets, their folder and the shipped examples. The list is filled when the tab is
// first shown (a state reads the keyring, which start-up leaves alone) and after each
// change the tab makes.
class GatewaysTab : public QWidget {
public:
    GatewaysTab(const PageContext& context, QWidget* parent);
    ~GatewaysTab() override;

    // Refills the list from the catalogue as it stands, with each gateway's state.
    void ShowGateways();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sbKeysClick();
    void sbOpenFolderClick();
    void sbReloadClick();
    void pmExamplesPopup();
    void pmExamplesClick(const QAction* item);
    void lvGatewaysChange();
    // The line that says the keyring is out of use, shown while it is.
    void ShowKeyringState();
    // The loaded gateway of the selected row; null for none or a broken file.
    const UserGateway* selectedGateway() const;

    std::unique_ptr<Ui::GatewaysTab> ui_;
    PlatformServices services_;
    EventGuard guard_;
    LoadedGateways& gateways_;
    QMenu* pmExamples;
    bool filled_ = false;
};
