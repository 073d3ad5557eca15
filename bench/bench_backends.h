// The store backends a benchmark measures side by side in one run: SQLite in a file of its own,
// and PostgreSQL in a database of its own on the server given by "--server CONNECTION" or by
// QV_TEST_PG (scripts/test-desktop exports it), created for the figure and dropped afterwards.
// Without a server only the SQLite figures are printed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "pg_test_database.h"
#include "store/store.h"
#include "store/store_location.h"

namespace qv::bench {

// Takes "--server CONNECTION" out of the arguments; the connection then stands for QV_TEST_PG.
inline void takeServerArgument(int& argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--server") != 0) continue;
        setenv("QV_TEST_PG", argv[i + 1], 1);
        for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
        argc -= 2;
        return;
    }
}

inline bool serverGiven() {
    return !qv::test::testServerConnection().empty();
}

// One store to measure: where it lives, and its removal when the figure is taken.
class BenchStore {
  public:
    // A fresh SQLite store in `folder` (created; removed afterwards).
    static std::unique_ptr<BenchStore> sqlite(const std::string& folder) {
        auto out = std::unique_ptr<BenchStore>(new BenchStore("SQLite"));
        std::filesystem::create_directories(folder);
        out->folder_ = folder;
        out->location_.file = mainStorePath(folder);
        return out;
    }
    // A fresh database on the server; null (and the reason printed) when there is none.
    static std::unique_ptr<BenchStore> postgres() {
        auto out = std::unique_ptr<BenchStore>(new BenchStore("PostgreSQL"));
        out->database_ = std::make_unique<qv::test::PgTestDatabase>();
        if (!out->database_->ok()) {
            std::printf("PostgreSQL: not measured (%s)\n", out->database_->error().c_str());
            return nullptr;
        }
        out->location_.server = out->database_->connection();
        return out;
    }
    ~BenchStore() {
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    const char* name() const { return name_; }
    const StoreLocation& location() const { return location_; }
    StoreCode open(Store& store) const { return store.open(location_, StoreFileKind::Main); }

  private:
    explicit BenchStore(const char* name) : name_(name) {}
    const char* name_;
    StoreLocation location_;
    std::string folder_;
    std::unique_ptr<qv::test::PgTestDatabase> database_;
};

// "label: SQLite 1.20 us, PostgreSQL 3.10 us, PostgreSQL/SQLite 2.58 (target: ...)"; a negative
// PostgreSQL figure means it was not measured.
inline void printPair(const char* label, double sqlite, double postgres, const char* unit,
                      const char* target) {
    if (postgres < 0) {
        std::printf("%s: SQLite %.2f %s (target: %s)\n", label, sqlite, unit, target);
        return;
    }
    std::printf("%s: SQLite %.2f %s, PostgreSQL %.2f %s, PostgreSQL/SQLite %.2f (target: %s)\n",
                label, sqlite, unit, postgres, unit, sqlite > 0 ? postgres / sqlite : 0.0, target);
}

}  // namespace qv::bench
