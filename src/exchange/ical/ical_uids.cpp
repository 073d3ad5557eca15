// The side table of imported UIDs.
#include "exchange/ical/ical_uids.h"

#include <charconv>
#include <cstdio>
#include <random>

namespace qv::ical {
namespace {

const char* kindName(UidKind kind) {
    return kind == UidKind::Task ? "task" : "todo";
}

std::string newMark() {
    std::random_device random;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", random(), random());
    return text;
}

}  // namespace

StoreCode ImportedUids::prepare() {
    return table_.prepare(newMark(), mark_);
}

std::string ImportedUids::uidOfTask(std::int32_t id) {
    if (std::string uid = table_.uidOf(kindName(UidKind::Task), id); !uid.empty()) return uid;
    return "task-" + std::to_string(id) + "@" + (mark_.empty() ? "" : mark_ + ".") + "quillvane";
}

std::optional<ImportedRecord> ImportedUids::find(const std::string& uid, UidKind kind) {
    // What an earlier import made of it wins: a task this store exported and then lost may
    // have come back under another identity.
    if (const auto found = table_.find(uid, kindName(kind)))
        return ImportedRecord{found->record, found->text};
    // "task-<id>@<mark>.quillvane" of this store's own export
    const std::string own = "@" + mark_ + ".quillvane";
    if (kind == UidKind::Task && !mark_.empty() && uid.rfind("task-", 0) == 0 &&
        uid.size() > own.size() && uid.compare(uid.size() - own.size(), own.size(), own) == 0) {
        std::int64_t id = 0;
        const char* end = uid.data() + uid.size() - own.size();
        const auto [stop, error] = std::from_chars(uid.data() + 5, end, id);
        if (error == std::errc() && stop == end) return ImportedRecord{id, std::nullopt};
    }
    return std::nullopt;
}

StoreCode ImportedUids::remember(const std::string& uid, UidKind kind, std::int64_t record,
                                 const std::string& text) {
    return table_.remember(uid, kindName(kind), record, text);
}

}  // namespace qv::ical
