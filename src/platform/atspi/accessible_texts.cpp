// AT-SPI walk: desktop -> application (by process id) -> window (by title) -> widgets.
#include "platform/atspi/accessible_texts.h"

#include <atspi/atspi.h>
#include <unistd.h>

#include <mutex>

namespace qv::atspi {

namespace {

// A hung program must not hold the script runner for the library's default 25 s.
constexpr int kCallTimeoutMs = 1500;
// Walks cost about a millisecond per widget; a window larger than this is read in part.
constexpr int kMaxWidgets = 4000;

// Owns one reference to a GObject and releases it at the end of the scope; null is allowed.
// Copying is disabled because two owners would release the same reference twice.
template <typename T>
struct GObjectRef {
    T* object;
    explicit GObjectRef(T* o) : object(o) {}
    ~GObjectRef() {
        if (object) g_object_unref(object);
    }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
};

// Takes ownership of a string allocated by GLib, copies it and frees it. Null, which the calls
// give on failure, becomes an empty string.
std::string takeString(gchar* text) {
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

bool ensureInitialised() {
    static std::once_flag once;
    static bool ready = false;
    // The outcome is kept for the life of the process, so a failed start is not tried again.
    // call_once also makes later threads wait until `ready` is set.
    std::call_once(once, [] {
        const int status = atspi_init();
        ready = status == 0 || status == 1;  // 1: already initialised by someone else
        if (ready) atspi_set_timeout(kCallTimeoutMs, kCallTimeoutMs);
    });
    return ready;
}

// Adds the texts of everything below `node`, each widget before its children. The budget is passed
// by reference, so it limits the whole walk and not each level. The error is cleared after each
// call because GLib expects a null error on entry to the next one.
void walk(AtspiAccessible* node, std::vector<ChildText>& out, int& budget) {
    GError* error = nullptr;
    // A failed call gives -1, so the loop below does not run.
    const int count = atspi_accessible_get_child_count(node, &error);
    g_clear_error(&error);
    for (int i = 0; i < count && budget > 0; ++i) {
        GObjectRef<AtspiAccessible> child(atspi_accessible_get_child_at_index(node, i, &error));
        g_clear_error(&error);
        if (!child.object) continue;
        --budget;
        ChildText entry;
        entry.className = takeString(atspi_accessible_get_role_name(child.object, &error));
        g_clear_error(&error);
        entry.text = takeString(atspi_accessible_get_name(child.object, &error));
        g_clear_error(&error);
        // Editable and static texts carry their contents apart from their name.
        GObjectRef<AtspiText> textIface(atspi_accessible_get_text_iface(child.object));
        std::string contents;
        // A widget without the text interface gives null here and is described by its name alone.
        if (textIface.object) {
            const int length = atspi_text_get_character_count(textIface.object, &error);
            g_clear_error(&error);
            if (length > 0) {
                contents = takeString(atspi_text_get_text(textIface.object, 0, length, &error));
                g_clear_error(&error);
            }
        }
        // A name "City" with contents "Rome" gives two entries, "Rome" and then "City". Equal
        // texts give one entry, a missing name is replaced by the contents, and with neither the
        // entry is "<>".
        if (entry.text.empty())
            entry.text = contents.empty() ? "<>" : contents;
        else if (!contents.empty() && contents != entry.text)
            out.push_back({entry.className, contents});
        out.push_back(std::move(entry));
        walk(child.object, out, budget);
    }
}

// Returns a reference that the caller must release, or null. An exact title match wins. Otherwise
// a program's sole window is accepted, while a program with two windows, neither of them matching,
// gives null.
AtspiAccessible* findWindow(AtspiAccessible* app, const std::string& title) {
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(app, &error);
    g_clear_error(&error);
    AtspiAccessible* only = nullptr;
    for (int i = 0; i < count; ++i) {
        AtspiAccessible* window = atspi_accessible_get_child_at_index(app, i, &error);
        g_clear_error(&error);
        if (!window) continue;
        if (takeString(atspi_accessible_get_name(window, &error)) == title) {
            g_clear_error(&error);
            if (only) g_object_unref(only);
            return window;
        }
        g_clear_error(&error);
        if (count == 1) {
            only = window;
        } else {
            g_object_unref(window);
        }
    }
    // A program with a single window may name it differently from its X11 title.
    return only;
}

}  // namespace

std::optional<std::vector<ChildText>> readAccessibleTexts(std::int64_t pid,
                                                          const std::string& title) {
    // The process id is compared first, so a request for this process returns before the bus is
    // even initialised.
    if (pid == static_cast<std::int64_t>(getpid()) || !ensureInitialised()) return std::nullopt;
    GObjectRef<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop.object) return std::nullopt;
    GError* error = nullptr;
    const int apps = atspi_accessible_get_child_count(desktop.object, &error);
    g_clear_error(&error);
    for (int i = 0; i < apps; ++i) {
        GObjectRef<AtspiAccessible> app(
            atspi_accessible_get_child_at_index(desktop.object, i, &error));
        g_clear_error(&error);
        if (!app.object) continue;
        const auto appPid =
            static_cast<std::int64_t>(atspi_accessible_get_process_id(app.object, &error));
        g_clear_error(&error);
        // Needed when pid is 0, where the check at the top does not exclude this process from the
        // search.
        if (appPid == static_cast<std::int64_t>(getpid())) continue;
        if (pid != 0 && appPid != pid) continue;
        GObjectRef<AtspiAccessible> window(findWindow(app.object, title));
        if (!window.object) continue;
        // With no process id to go by, only a title match counts.
        if (pid == 0 && takeString(atspi_accessible_get_name(window.object, &error)) != title) {
            g_clear_error(&error);
            continue;
        }
        g_clear_error(&error);
        std::vector<ChildText> out;
        int budget = kMaxWidgets;
        // The window's own title is not listed, only what lies below it. A window without children
        // gives an empty list, which differs from nullopt for no window found.
        walk(window.object, out, budget);
        return out;
    }
    return std::nullopt;
}

}  // namespace qv::atspi
