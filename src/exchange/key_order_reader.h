// A report's reader over one table in one key's order, a record per call: optionally only a
// range of the key (from its first values on, while the records belong to it) and only the
// records a filter keeps. The filter compares records with bound values in C++, so no text
// of the user's ever becomes part of a query.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "exchange/report_run.h"
#include "store/open_table.h"
#include "store/table.h"
#include "store/warnings.h"

namespace qv {

template <class R>
class KeyOrderReader final : public ReportReader {
  public:
    using Key = typename Table<R>::Key;
    KeyOrderReader(Store& store, Key key, std::string label, std::function<ReportRow(const R&)> row)
        : table_(store), key_(key), label_(std::move(label)), row_(std::move(row)) {}

    // Reads from the key values on, and stops at the first record `inRange` refuses.
    void setRange(KeyValues values, std::function<bool(const R&)> inRange) {
        range_ = std::move(values);
        inRange_ = std::move(inRange);
    }
    // Only records `keep` accepts become rows; every record read still counts as progress.
    void setFilter(std::function<bool(const R&)> keep) { keep_ = std::move(keep); }

    bool start(Prompter& prompter) override {
        if (!OpenTable(table_, prompter).ok()) return false;
        if (!position()) {
            StoreWarnings(prompter, &table_.store()).Warning(WarningKind::ViewOpenError, label_);
            return false;
        }
        if (!inRange_) {
            expected_ = table_.count();
            return true;
        }
        // The percentage needs the size of the range: count it first, then read it again.
        StoreCode code;
        while ((code = table_.next()) == StoreCode::Ok && inRange_(table_.record())) ++expected_;
        if (code != StoreCode::Ok && code != StoreCode::NoRecord) {
            StoreWarnings(prompter, &table_.store()).Warning(WarningKind::RecordFetchError, label_);
            return false;
        }
        if (!position()) {
            StoreWarnings(prompter, &table_.store()).Warning(WarningKind::ViewOpenError, label_);
            return false;
        }
        return true;
    }

    std::int64_t expected() override { return expected_; }

    Step next(std::vector<ReportRow>& rows, Prompter& prompter) override {
        const StoreCode code = table_.next();
        if (code == StoreCode::NoRecord) return Step::End;
        if (code != StoreCode::Ok) {
            StoreWarnings(prompter, &table_.store()).Warning(WarningKind::RecordFetchError, label_);
            return Step::Failed;
        }
        if (inRange_ && !inRange_(table_.record())) return Step::End;
        if (!keep_ || keep_(table_.record())) rows.push_back(row_(table_.record()));
        return Step::Record;
    }

  private:
    bool position() {
        const StoreCode code = range_.empty() ? table_.set(key_) : table_.set(key_, range_);
        return code == StoreCode::Ok;
    }

    Table<R> table_;
    Key key_;
    std::string label_;
    std::function<ReportRow(const R&)> row_;
    KeyValues range_;
    std::function<bool(const R&)> inRange_;
    std::function<bool(const R&)> keep_;
    std::int64_t expected_ = 0;
};

}  // namespace qv
