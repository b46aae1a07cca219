// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the address book page and the recipient menu open with ten thousand
// entries, in the real window on the offscreen platform.
//
//   address_book_page_bench [rounds]
//
//   showing the page   from the click on the tree's "Записная книжка" (coming from the
//                      about page) to the window painted: the status bar layout, the
//                      refill of the list from the registry and the paint
//   opening the menu   from the click on " Выберите адресата" to the menu painted: the
//                      menu rebuilt from the registry, laid out and drawn; first the
//                      first opening, then the book unchanged since the last opening,
//                      then one entry added before the others since then (every item
//                      below the first shows another name, so the menu is laid out anew)
//   sorting by phone   one click on the header "Телефон" and the list painted
//
// Prints the median and the minimum of the rounds (targets: under 300 ms for the
// page, under 60 ms for the menu's first opening), and the median of the processor
// time the step took, which a busy machine inflates far less than the clock.

#include "AddressBookSample.h"
#include "addressbook/AddressBookStore.h"
#include "app/Installation.h"
#include "frame/Main.h"
#include "platform/registry/Registry.h"
#include "support/BenchPlatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kEntries = 10000;

// Any dialog would mean the run did not go as measured: say so and go on.

// The window's control of this name, on whichever page it is.
template <typename T>
T* control(const TFrmMain& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
}

void clickNode(const TFrmMain& window, const QString& text) {
    auto* tree = control<QTreeWidget>(window, "TreeView");
    QTreeWidgetItem* item = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

void clickHeader(const QTableView& list, int column) {
    QHeaderView* header = list.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    std::vector<double> ms;
    std::vector<double> processorMs;
    double median() const { return medianOf(ms); }
    double minimum() const { return *std::min_element(ms.begin(), ms.end()); }
    double processorMedian() const { return medianOf(processorMs); }
};

double threadProcessorMs() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

// Times the step that ends with `painted` drawn, after `prepare` (not timed).
Figures timeRounds(int rounds, const std::function<void()>& prepare, const std::function<QWidget*()>& step) {
    Figures figures;
    for (int i = 0; i < rounds; ++i) {
        prepare();
        QApplication::processEvents();
        const double processorStart = threadProcessorMs();
        QElapsedTimer clock;
        clock.start();
        QWidget* painted = step();
        painted->repaint();
        figures.ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        figures.processorMs.push_back(threadProcessorMs() - processorStart);
    }
    return figures;
}

void print(const char* what, const Figures& f, const char* target) {
    std::printf("  %-20s %8.1f ms %8.1f ms %8.1f ms   %s\n", what, f.median(), f.minimum(), f.processorMedian(),
                target);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));  // a Russian user's sort order
    QTemporaryDir dir;
    qputenv("ZELVANO_REGISTRY_DIR", (dir.path() + QStringLiteral("/hkcu")).toUtf8());
    qputenv("ZELVANO_MACHINE_REGISTRY_DIR", (dir.path() + QStringLiteral("/hklm")).toUtf8());
    Install(dir.path() + QStringLiteral("/install"), {});
    FillSampleAddressBook(kEntries);

    BenchPlatform platform("address_book_page_bench");
    TFrmMain window(platform.services());
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowExposed(&window)) return 1;

    const Figures page = timeRounds(
        rounds, [&] { clickNode(window, QStringLiteral("Zelvano")); },
        [&]() -> QWidget* {
            clickNode(window, QStringLiteral("Записная книжка"));
            return &window;
        });
    auto* list = control<QTableView>(window, "ListView3");
    if (list->model()->rowCount() != kEntries) std::fprintf(stderr, "wrong number of rows\n");

    const Figures sort = timeRounds(
        rounds, [&] { clickHeader(*list, 0); },
        [&]() -> QWidget* {
            clickHeader(*list, 1);
            return list;
        });

    clickNode(window, QStringLiteral("Написать новое"));
    auto* picker = control<QToolButton>(window, "RxSpeedButton1");
    auto* pmNumbers = control<QMenu>(window, "pmNumbers");
    const auto openMenu = [&]() -> QWidget* {
        QTest::mouseClick(picker, Qt::LeftButton);
        return pmNumbers;
    };
    const Figures firstMenu = timeRounds(
        1, [] {}, openMenu);
    const Figures menu = timeRounds(
        rounds, [&] { pmNumbers->hide(); }, openMenu);
    int added = 0;
    const Figures changedMenu = timeRounds(
        rounds,
        [&] {
            pmNumbers->hide();
            Registry reg;
            reg.openKey(AddressBookEntryKey(QStringLiteral("0 новый %1").arg(added++, 3, 10, QLatin1Char('0'))), true);
            reg.writeString(kPhoneValue, QStringLiteral("79110000000"));
            reg.writeInteger(kOperatorValue, 1);
        },
        openMenu);
    if (pmNumbers->actions().size() != kEntries + added + 4) std::fprintf(stderr, "wrong number of menu items\n");

    std::printf("%d entries, %d rounds (offscreen)\n", kEntries, rounds);
    std::printf("  %-20s %11s %11s %11s\n", "", "median", "minimum", "processor");
    print("showing the page", page, "(target: under 300 ms)");
    print("opening the menu", firstMenu, "(first opening; target: under 60 ms)");
    print("  again", menu, "(the book unchanged)");
    print("  again", changedMenu, "(an entry added at the top)");
    print("sorting by phone", sort, "");
    return 0;
}
