// The bound entries of a form that shows one page of several at a time, each page with its
// own entries, where one record field may have an entry on more than one page (a script
// item's command is the program of one action and the file of another). Every page shows the
// record; only the visible page's entries are written back, so a field takes the value of the
// entry the user could see.
//
//   PagedFields fields(scriptingTable());
//   fields.bind<TextField>(programPage, "SCR:Command", parent);
//   fields.bind<TextField>(closePage, "SCR:Command", parent);
//   fields.setCurrentPage(programPage);
//   fields.load(&record);            // every entry
//   fields.save(&record, warnings);  // the program page's entries only
#pragma once

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "store/table_descriptor.h"
#include "store/ui/form/record_fields.h"

namespace qv {

class StoreWarnings;

class PagedFields {
  public:
    // `table` describes the records the entries show; it must outlive this.
    explicit PagedFields(const TableDescriptor& table) : table_(table) {}

    // Creates the entry of type F for the named field on `page`: F(field, args...).
    template <class F, class... A>
    F* bind(int page, std::string_view name, A&&... args) {
        auto entry = std::make_unique<F>(fieldNamed(name), std::forward<A>(args)...);
        F* raw = entry.get();
        entries_.push_back({page, std::move(entry)});
        return raw;
    }

    // The table's field of that name (for an entry the form keeps apart).
    const FieldDescriptor& fieldNamed(std::string_view name) const;

    void setCurrentPage(int page) { current_ = page; }
    int currentPage() const { return current_; }

    // Shows the record in the entries of every page.
    void load(const void* record) const;
    // Writes the visible page's entries into the record; false (the record keeps the rest)
    // when an entry refuses its value.
    bool save(void* record, StoreWarnings& warnings) const;
    // The visible page's entries, in the order they were bound.
    std::vector<BoundField*> currentEntries() const;

  private:
    struct Entry {
        int page;
        std::unique_ptr<BoundField> field;
    };
    const TableDescriptor& table_;
    std::vector<Entry> entries_;
    int current_ = -1;
};

}  // namespace qv
