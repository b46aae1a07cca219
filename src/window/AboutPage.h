// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frame/PageContext.h"

#include <QString>
#include <QWidget>

#include <memory>

class QAction;
struct ProductSettings;

namespace Ui {
class AboutPage;
class HelpLinksTab;
class LicenceTab;
class SignUpTab;
}  // namespace Ui

// The about page with its four tabs (the program, the licence, the sign-up form, the
// help links), and the links to the makers: the feedback letter, the home page and
// the sign-up letter. The tab "О программе" is shown at start; the other three are
// built the first time they are shown.
class AboutPage : public QWidget {
public:
    AboutPage(const PageContext& context, QWidget* parent);
    ~AboutPage() override;

    void setVersionText(const QString& text);
    // The product's contact address and home page: the links show them and open them.
    void showContactLinks(const ProductSettings& product);

private:
    void Label30Click();
    void Label31Click();
    void Label32Click();
    void Label33Click();
    void Label34Click();
    void lblProgHintClick();
    void SpeedButton6Click();
    void aSendLetterExecute();
    void aVisitHomeSiteExecute();
    void SpeedButton5Click();

    // Builds the tab's form the first time it is shown.
    void buildTab(int index);
    void buildLicenceTab(QWidget* tab);
    void buildSignUpTab(QWidget* tab);
    void buildHelpLinksTab(QWidget* tab);

    std::unique_ptr<Ui::AboutPage> ui_;
    std::unique_ptr<Ui::LicenceTab> licence_;
    std::unique_ptr<Ui::SignUpTab> signUp_;
    std::unique_ptr<Ui::HelpLinksTab> helpLinks_;
    PlatformServices services_;
    EventGuard guard_;
    // On no button: the page's labels run them.
    QAction* aSendLetter;
    QAction* aVisitHomeSite;
    QString contactEmail_;
    QString homePage_;
};
