// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the address book lists and the registry writes.
//   LoadAddressBookList/10000   list, sort and read ten thousand entries
//   PlainQuery/10000            the floor: one SQLite query returning the same rows
//                               (name, phone, code), run on its own connection
//   WriteOneValue               open a key, write a value durably, close
//   PlainDurableCommit          the disk's share of that: one durable commit in plain
//                               SQLite, side by side
// After the runs it prints the ratio of the list to the floor.

#include "AddressBookSample.h"
#include "addressbook/AddressBookStore.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kEntries = 10000;

void LoadAddressBookList(benchmark::State& state) {
    QList<AddressBookRow> rows;
    for (auto _ : state) {
        ::LoadAddressBookList(rows);
        benchmark::DoNotOptimize(rows.data());
    }
    if (rows.size() != kEntries) state.SkipWithError("wrong number of rows");
}

struct FloorRow {
    QString name;
    QString phone;
    int code;
};

sqlite3* openHive() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(Registry::hivePath(RootKey::CurrentUser).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return db;
}

std::int64_t addressBookId(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM keys WHERE fold = 'addressbook'", -1, &stmt, nullptr);
    const std::int64_t id = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    return id;
}

void PlainQuery(benchmark::State& state) {
    sqlite3* db = openHive();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT k.name, p.data, o.data FROM keys k"
                       " LEFT JOIN vals p ON p.key = k.id AND p.fold = 'phone'"
                       " LEFT JOIN vals o ON o.key = k.id AND o.fold = 'operator'"
                       " WHERE k.parent = ?1",
                       -1, &stmt, nullptr);
    sqlite3_bind_int64(stmt, 1, addressBookId(db));
    std::vector<FloorRow> rows;
    for (auto _ : state) {
        rows.clear();
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto text = [stmt](int column) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                         sqlite3_column_bytes(stmt, column));
            };
            rows.push_back({text(0), text(1), sqlite3_column_int(stmt, 2)});
        }
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(rows.data());
    }
    if (rows.size() != kEntries) state.SkipWithError("wrong number of rows");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Keeps the median and the 90th percentile of single runs of one operation.
template <typename Operation>
void timeEach(benchmark::State& state, Operation operation) {
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        operation(++i);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p90_us"] = micros[micros.size() * 9 / 10];
}

// What the disk alone costs: one durable commit of one changed row in plain SQLite
// (write-ahead log, full synchronisation), on a connection of its own.
void PlainDurableCommit(benchmark::State& state) {
    sqlite3* db = openHive();
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "UPDATE vals SET data = ?1 WHERE id = (SELECT max(id) FROM vals)", -1, &stmt, nullptr);
    timeEach(state, [&](int i) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int(stmt, 1, i);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void WriteOneValue(benchmark::State& state) {
    timeEach(state, [](int i) {
        Registry reg;
        reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true);
        reg.writeString(QStringLiteral("ProxyIP"), QStringLiteral("127.0.0.%1").arg(i % 250));
        reg.closeKey();
    });
}

// Keeps the real time of each run so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

BENCHMARK(LoadAddressBookList)->Name("LoadAddressBookList/10000")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PlainQuery)->Name("PlainQuery/10000")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WriteOneValue)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(PlainDurableCommit)->Unit(benchmark::kMicrosecond)->Iterations(2000);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));  // a Russian user's sort order
    QTemporaryDir dir;
    qputenv("ZELVANO_REGISTRY_DIR", dir.path().toUtf8());
    FillSampleAddressBook(kEntries);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double list = reporter.times["LoadAddressBookList/10000"];
    const double floor = reporter.times["PlainQuery/10000"];
    if (list > 0 && floor > 0)
        std::printf("LoadAddressBookList / PlainQuery = %.2f (target: at most 3; list %.2f ms, target under 100 ms)\n",
                    list / floor, list);
    benchmark::Shutdown();
    return 0;
}
