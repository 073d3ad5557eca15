// The entries of a paged form: all shown, the visible page's written.
#include "store/ui/form/paged_fields.h"

#include <QtGlobal>
#include <string>

namespace qv {

const FieldDescriptor& PagedFields::fieldNamed(std::string_view name) const {
    const int index = table_.fieldIndex(name);
    // A form naming a field its table lacks is a programming error caught by its first test.
    if (index < 0) qFatal("no field %s in %s", std::string(name).c_str(), table_.name.c_str());
    return table_.fields[static_cast<std::size_t>(index)];
}

void PagedFields::load(const void* record) const {
    for (const Entry& entry : entries_) entry.field->load(record);
}

bool PagedFields::save(void* record, StoreWarnings& warnings) const {
    for (BoundField* field : currentEntries())
        if (!field->save(record, warnings)) return false;
    return true;
}

std::vector<BoundField*> PagedFields::currentEntries() const {
    std::vector<BoundField*> shown;
    for (const Entry& entry : entries_)
        if (entry.page == current_) shown.push_back(entry.field.get());
    return shown;
}

}  // namespace qv
