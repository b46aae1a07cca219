// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HelpWindow.h"

#include "platform/ZelvanoError.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Shows the help in a window of its own, loading the file afresh at each request. HelpWindowEngine
// creates the window when first needed, finds and parses the file and sends HelpBrowser to a page
// address. The browser then calls loadResource, which builds the HTML from the file or message it
// holds at that moment, so setHelpFile or setMessage must come before go.
const QUrl kContentsPage(QStringLiteral("help:contents"));
const QUrl kMessagePage(QStringLiteral("help:message"));

QUrl topicPage(int context) { return QUrl(QStringLiteral("topic:%1").arg(context)); }

}  // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("HelpBrowser"));
    // A link that leads out of the help is not passed to the desktop but reaches loadResource,
    // which answers with a notice.
    setOpenExternalLinks(false);
}

void HelpBrowser::setHelpFile(HelpFile file) {
    file_ = std::move(file);
    // Back and Forward start afresh with each file that is loaded.
    clearHistory();
}

void HelpBrowser::go(const QUrl& page) {
    // setSource does not load an address again that is already showing. Two failures in a row both
    // use the message page, and without reload the second would still show the first text.
    if (source() == page)
        reload();
    else
        setSource(page);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    // Images and style sheets a topic's body may ask for are not supplied.
    if (type != QTextDocument::HtmlResource) return QVariant();
    if (name == kMessagePage) return QStringLiteral("<p>%1</p>").arg(message_.toHtmlEscaped());
    if (name == kContentsPage) return file_.contentsHtml();
    if (name.scheme() == QStringLiteral("topic")) {
        bool isNumber = false;
        // In "topic:1010" the path is "1010". A path that is no number ends in the same notice as
        // an unknown topic.
        const int context = name.path().toInt(&isNumber);
        if (const HelpTopic* topic = isNumber ? file_.topic(context) : nullptr) return file_.topicHtml(*topic);
        return QStringLiteral("<p>В файле справки нет раздела %1.</p>").arg(name.path().toHtmlEscaped());
    }
    return QStringLiteral("<p>Эта ссылка ведёт за пределы справки.</p>");
}

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window), browser_(new HelpBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Справка"));
    setAttribute(Qt::WA_QuitOnClose, false);  // closing the main window still ends the program
    resize(520, 440);

    auto* contents = new QPushButton(QStringLiteral("Содержание"), this);
    auto* back = new QPushButton(QStringLiteral("Назад"), this);
    auto* forward = new QPushButton(QStringLiteral("Вперёд"), this);
    // Nothing has been visited yet; later the browser's signals switch both buttons.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QPushButton::clicked, browser_, [this] { browser_->go(kContentsPage); });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);

    // Esc closes it, as it closes a dialog.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
}

HelpWindowEngine::HelpWindowEngine(QString fileName, std::function<QStringList()> directories)
    : fileName_(std::move(fileName)), directories_(std::move(directories)) {}

// The pointer is null if the owner has already deleted the window, so it is not deleted twice.
HelpWindowEngine::~HelpWindowEngine() { delete window_; }

void HelpWindowEngine::setOwner(QWidget* owner) {
    owner_ = owner;
    // Qt::Window has to be given again, or the help would become a child area inside the owner.
    // Changing the parent also hides the window until the next show.
    if (window_) window_->setParent(owner, Qt::Window);
}

void HelpWindowEngine::ShowContents() { show(kContentsPage); }

void HelpWindowEngine::ShowTopic(int context) { show(topicPage(context)); }

void HelpWindowEngine::show(const QUrl& page) {
    if (!window_) window_ = new HelpWindow(owner_);
    HelpBrowser* browser = window_->browser();
    const QStringList directories = directories_();
    const QString path = FindHelpFile(fileName_, directories);
    if (path.isEmpty()) {
        browser->setMessage(QStringLiteral("Не найден файл справки %1. Он ищется в каталогах: %2.")
                                .arg(fileName_, directories.join(QStringLiteral(", "))));
        browser->go(kMessagePage);
    } else {
        try {
            // Parsing finishes before the browser is touched, so a damaged file leaves the earlier
            // one in place behind the message.
            HelpFile file = LoadHelpFile(path);
            window_->setWindowTitle(file.title.isEmpty() ? fileName_ : file.title);
            browser->setHelpFile(std::move(file));
            browser->go(page);
        } catch (const ZelvanoError& e) {
            browser->setMessage(e.message());
            browser->go(kMessagePage);
        }
    }
    // Reached after a failure too, so the user sees the message; raising brings forward a window
    // that was already open.
    window_->show();
    window_->raise();
    window_->activateWindow();
}
