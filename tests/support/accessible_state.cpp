/*
 * Walks the accessibility tree from the desktop through the program's windows to one widget, then
 * reads that widget's checked state. Each step holds its node in an owning pointer, so early
 * returns release the references. Errors from the library are not reported separately: a node or
 * text that cannot be read simply fails to match.
 */
#include "accessible_state.h"

#include <atspi/atspi.h>

#include <memory>

namespace qv::test {

namespace {

struct Unref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
using Accessible = std::unique_ptr<AtspiAccessible, Unref>;

// Takes ownership of the string and frees it after copying; null becomes an empty string.
std::string text(gchar* owned) {
    std::string out = owned ? owned : "";
    g_free(owned);
    return out;
}

std::string nameOf(AtspiAccessible* node) {
    return text(atspi_accessible_get_name(node, nullptr));
}

Accessible child(AtspiAccessible* node, int index) {
    return Accessible(atspi_accessible_get_child_at_index(node, index, nullptr));
}

// The first widget below `node`, in tree order, of that role and name.
Accessible find(AtspiAccessible* node, const std::string& role, const std::string& name,
                int& budget) {
    const int count = atspi_accessible_get_child_count(node, nullptr);
    // The budget is shared by the whole recursion and drops by one per child visited, so a start
    // of 4000 allows at most 3999 widgets, however deep or wide the tree. A negative count,
    // returned on error, skips the loop.
    for (int i = 0; i < count && --budget > 0; ++i) {
        Accessible widget = child(node, i);
        if (!widget) continue;
        if (nameOf(widget.get()) == name &&
            text(atspi_accessible_get_role_name(widget.get(), nullptr)) == role)
            return widget;
        if (Accessible found = find(widget.get(), role, name, budget)) return found;
    }
    return nullptr;
}

}  // namespace

bool accessibleChecked(std::int64_t pid, const std::string& title, const std::string& role,
                       const std::string& name) {
    const int status = atspi_init();
    if (status != 0 && status != 1) return false;  // 1: initialised before
    Accessible desktop(atspi_get_desktop(0));
    if (!desktop) return false;
    const int apps = atspi_accessible_get_child_count(desktop.get(), nullptr);
    for (int a = 0; a < apps; ++a) {
        Accessible app = child(desktop.get(), a);
        if (!app || atspi_accessible_get_process_id(app.get(), nullptr) != pid) continue;
        const int windows = atspi_accessible_get_child_count(app.get(), nullptr);
        for (int w = 0; w < windows; ++w) {
            Accessible window = child(app.get(), w);
            // Titles must match exactly; the first window that does settles the answer, even if a
            // later one has the same title.
            if (!window || nameOf(window.get()) != title) continue;
            int budget = 4000;
            Accessible widget = find(window.get(), role, name, budget);
            if (!widget) return false;
            std::unique_ptr<AtspiStateSet, Unref> states(
                atspi_accessible_get_state_set(widget.get()));
            return states && atspi_state_set_contains(states.get(), ATSPI_STATE_CHECKED);
        }
    }
    return false;
}

}  // namespace qv::test
