// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a screen reader finds it: every page walked through its accessible
// tree, as an assistive tool walks it, for a control whose text does not reach the
// tree and a button with nothing to read. The walk takes whatever the pages hold, so a
// page or a control added later is checked as well.

#include "platform/Cp1251.h"
#include "platform/MessageBoxDialogs.h"
#include "platform/registry/Registry.h"
#include "support/AddressBookWindow.h"
#include "support/RecordingHelp.h"
#include "support/TypeText.h"
#include "widgets/Memo.h"
#include "widgets/ReportListView.h"
#include "widgets/StatusBar.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// A text as the user reads it: rich text as the words it shows, an access key's "&"
// dropped, runs of white space as one blank.
QString readable(QString text) {
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    text.replace(QStringLiteral("&&"), QChar(0x1)).remove(QLatin1Char('&')).replace(QChar(0x1), QLatin1Char('&'));
    return text.simplified();
}

// The text a control shows: its caption, text, message or title, read through its
// properties so that a kind of control added later needs nothing here; the status
// bar's panels, which it paints itself. A field that hides what is typed shows none.
QStringList shownTexts(const QWidget& control) {
    if (const auto* bar = qobject_cast<const TStatusBar*>(&control)) {
        QStringList panels;
        for (int i = 0; i < bar->panelCount(); ++i) panels.append(readable(bar->panelText(i)));
        return panels;
    }
    const QVariant echoMode = control.property("echoMode");
    if (echoMode.isValid() && echoMode.toInt() != 0) return {};
    for (const char* property : {"text", "plainText", "currentText", "title"}) {
        const QVariant value = control.property(property);
        if (value.typeId() == QMetaType::QString) return {readable(value.toString())};
    }
    return {};
}

// The name and the value a tool reads of the control, and of the parts of it that are
// no controls of their own (a status bar's panels, a list's cells).
void exposedTexts(QAccessibleInterface& element, const QObject* control, QStringList& texts) {
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Value})
        texts.append(readable(element.text(kind)));
    for (int i = 0; i < element.childCount(); ++i) {
        QAccessibleInterface* part = element.child(i);
        if (part && (!part->object() || part->object() == control)) exposedTexts(*part, control, texts);
    }
}

bool isButton(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ButtonDropDown:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropGrid:
            return true;
        default:
            return false;
    }
}

// The control by the names of the widgets it sits in, for a failure to name it.
QString pathOf(const QObject* control) {
    QStringList names;
    for (const QObject* o = control; o; o = o->parent())
        names.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName());
    return names.join(QLatin1Char('/'));
}

// The widget the element belongs to: its own, or that of the nearest element above.
const QObject* ownerOf(QAccessibleInterface* element) {
    for (QAccessibleInterface* e = element; e; e = e->parent())
        if (e->object()) return e->object();
    return nullptr;
}

void walk(QAccessibleInterface* element, QSet<QAccessibleInterface*>& seen, QSet<QString>& faults) {
    if (!element || !element->isValid() || element->state().invisible || seen.contains(element)) return;
    seen.insert(element);
    if (const auto* control = qobject_cast<const QWidget*>(element->object())) {
        QStringList exposed;
        exposedTexts(*element, control, exposed);
        for (const QString& shown : shownTexts(*control)) {
            const bool read = std::any_of(exposed.cbegin(), exposed.cend(),
                                          [&shown](const QString& text) { return text.contains(shown); });
            if (!shown.isEmpty() && !read)
                faults.insert(QStringLiteral("%1 shows \"%2\" but reads \"%3\"")
                                  .arg(pathOf(control), shown, exposed.join(QLatin1Char('|'))));
        }
    }
    if (isButton(element->role()) && readable(element->text(QAccessible::Name)).isEmpty())
        faults.insert(QStringLiteral("%1: a button with no caption and no name").arg(pathOf(ownerOf(element))));
    for (int i = 0; i < element->childCount(); ++i) walk(element->child(i), seen, faults);
}

// A list of texts as one line, for a comparison's failure to show readably.
std::string joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

// What a screen reader misses in the window, or the dialog, as it is shown now.
QSet<QString> unreadable(QWidget& window) {
    QSet<QAccessibleInterface*> seen;
    QSet<QString> faults;
    walk(QAccessible::queryAccessibleInterface(&window), seen, faults);
    return faults;
}

// Every text a tool can read of the window: names and values, all the tree down.
void readAll(QAccessibleInterface* element, QStringList& texts) {
    if (!element) return;
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Value, QAccessible::Description})
        texts.append(element->text(kind));
    for (int i = 0; i < element->childCount(); ++i) readAll(element->child(i), texts);
}

const QString kLog = QStringLiteral("14.11.2002 12:36:59%Мама (79161234567)%Буду в семь\r\n");

}  // namespace

class AccessibilityTest : public AddressBookWindowTest {
protected:
    // Something in every field a page shows: an address book entry in a group, a sent
    // message.
    void SetUp() override {
        putEntry(QStringLiteral("Мама"), QStringLiteral("79161234567"), 1);
        Registry reg;
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\Groups"), true));
        reg.writeString(QStringLiteral("12"), QStringLiteral("Друзья"));
        QFile log(hives.installDir() + QStringLiteral("/Data/Sent.log"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(Cp1251::fromUnicode(kLog));
    }

    // Checks the window as it is, then each tab of every tab set it shows, one by one.
    void checkEveryTab(QWidget& scope, const QString& where) {
        const QSet<QString> found = unreadable(*window);
        for (const QString& fault : found) faults.insert(where + QStringLiteral(": ") + fault);
        for (QTabWidget* tabs : scope.findChildren<QTabWidget*>()) {
            if (!tabs->isVisible()) continue;
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                idle();
                checkEveryTab(*tabs->widget(i), where + QStringLiteral(" / ") + tabs->tabText(i));
            }
        }
    }

    QSet<QString> faults;
};

TEST_F(AccessibilityTest, EveryPageReadsWhatItShowsAndNamesEveryButton) {
    start();
    // What fills a page before it is checked, by the page's node.
    const std::map<QString, std::function<void()>> fill = {
        {QStringLiteral("Написать новое"),
         [this] {
             openRecipientMenu();
             chooseFromMenu(QStringLiteral("Мама"));
             TypeText(control<TMemo>("mMsg"), QStringLiteral("Буду в семь"));
             idle();
         }},
        {QStringLiteral("Записная книжка"), [this] { clickRow(QStringLiteral("Мама")); }},
        {QStringLiteral("Отправленные"),
         [this] {
             auto* sent = control<TReportListView>("ListView1");
             QTest::mouseClick(sent->viewport(), Qt::LeftButton, {},
                               sent->visualRect(sent->model()->index(0, 0)).center());
             idle();
         }},
    };
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(control<QTreeWidget>("TreeView")); *it; ++it) nodes.append(*it);
    ASSERT_GE(nodes.size(), 6);  // the root, the four pages and the group
    for (const QTreeWidgetItem* node : nodes) {
        const QString caption = node->text(0);
        select(caption);
        if (fill.contains(caption)) fill.at(caption)();
        checkEveryTab(*window, caption);
    }
    select(QStringLiteral("Записная книжка"));
    click(control<QToolButton>("sbAddNumber"));
    ASSERT_TRUE(editorOpen());
    checkEveryTab(*window, QStringLiteral("the address book's editor"));

    QStringList sorted(faults.cbegin(), faults.cend());
    sorted.sort();
    EXPECT_TRUE(sorted.isEmpty()) << sorted.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// The events a screen reader would be sent about the status bar: the kind and the
// panel (-1 for the bar). The program tells a screen reader only while one listens;
// the offscreen platform has none, so the test stands in for it, as Qt's own tests do.
class ScreenReader {
public:
    ScreenReader() {
        told.clear();
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (qobject_cast<TStatusBar*>(event->object())) told.append({event->type(), event->child()});
        });
    }
    ~ScreenReader() {
        QAccessible::installUpdateHandler(nullptr);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    static inline QList<std::pair<QAccessible::Event, int>> told;
};

TEST_F(AccessibilityTest, TheStatusBarReadsEachPanelAsItChanges) {
    const ScreenReader reader;
    auto& told = ScreenReader::told;
    start();
    const auto panelsRead = [this] {
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(&window->statusBar());
        QStringList texts;
        for (int i = 0; i < bar->childCount(); ++i) {
            QAccessibleInterface* panel = bar->child(i);
            EXPECT_EQ(panel->role(), QAccessible::StaticText);
            EXPECT_EQ(panel->parent(), bar);
            EXPECT_EQ(bar->indexOfChild(panel), i);
            EXPECT_EQ(bar->childAt(panel->rect().center().x(), panel->rect().center().y()), panel);
            texts.append(panel->text(QAccessible::Name));
        }
        return texts;
    };

    select(QStringLiteral("Написать новое"));
    EXPECT_EQ(joined(panelsRead()), joined(panelTexts()));
    told.clear();
    TypeText(control<TMemo>("mMsg"), QStringLiteral("Привет"));
    idle();
    EXPECT_EQ(joined(panelsRead()), "Длина сообщения - 6 | Количество СМС - 1");
    EXPECT_TRUE(told.contains({QAccessible::NameChanged, 0}));
    EXPECT_TRUE(told.contains({QAccessible::NameChanged, 1}));

    told.clear();
    select(QStringLiteral("Записная книжка"));
    EXPECT_EQ(joined(panelsRead()), joined(panelTexts()));
    EXPECT_EQ(panelsRead().value(0).toStdString(), "Адресатов - 1");
    EXPECT_TRUE(told.contains({QAccessible::ObjectReorder, -1}));

    select(QStringLiteral("Настройки"));
    EXPECT_EQ(panelsRead(), QStringList{QString()});  // one blank panel
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window->statusBar())->child(1), nullptr);
}

TEST(DialogAccessibilityTest, AMessageDialogAndTheErrorBoxReadTheirMessage) {
    RecordingHelp help;
    MessageBoxDialogs dialogs(QStringLiteral(".: Zelvano :."), help);
    const QString message = QStringLiteral("Сообщение не отправлено: сервер не отвечает.");
    const std::pair<const char*, std::function<void()>> shows[] = {
        {"a message dialog",
         [&] { dialogs.MessageDlg(message, MsgDlgType::Warning, MsgDlgBtn::Yes | MsgDlgBtn::No, 0); }},
        {"the error box", [&] { dialogs.ErrorBox(message); }},
    };
    for (const auto& [what, show] : shows) {
        QStringList texts;
        QSet<QString> faults;
        bool seen = false;
        // Reads the dialog while it is up, then closes it.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            poll.stop();
            seen = true;
            readAll(QAccessible::queryAccessibleInterface(box), texts);
            faults = unreadable(*box);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        poll.start();
        show();
        ASSERT_TRUE(seen) << what;
        EXPECT_TRUE(texts.contains(message)) << what << ": " << texts.join(QLatin1Char('|')).toStdString();
        QStringList sorted(faults.cbegin(), faults.cend());
        EXPECT_TRUE(faults.isEmpty()) << what << ": " << sorted.join(QLatin1Char('\n')).toStdString();
    }
}
