// The clipboard reader speaks the selection protocol itself (ICCCM: ConvertSelection, then
// the owner writes a property and sends SelectionNotify; large answers come in INCR chunks)
// because Qt's own read waits up to five seconds per format on the GUI thread and cannot be
// bounded. Every wait here is bounded by answerWaitMs and happens on the reader's thread.
#include "platform/clipboard/x11_clipboard.h"

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qv {

namespace {

using SteadyClock = std::chrono::steady_clock;

template <class T>
struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeDeleter<T>>;

// What the owner wrote for one request.
struct Answer {
    xcb_atom_t type = XCB_ATOM_NONE;  // NONE: the owner refused the format
    std::string data;
};

// The text formats asked for, best first.
constexpr const char* kTextTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT",
                                        "text/plain"};
// Set by password managers (KeePassXC, KDE's) on a copied password.
constexpr const char* kSecretHint = "x-kde-passwordManagerHint";

}  // namespace

struct X11Clipboard::Reader {
    Reader(std::size_t limitIn, int waitMsIn) : limit(limitIn), waitMs(waitMsIn) {}
    ~Reader() { stopThread(); }

    bool connect();
    void run();
    void stopThread();
    void publish(ClipboardOffer offer);
    ClipboardOffer readOffer();
    std::optional<Answer> convert(xcb_atom_t target, std::size_t keepBytes);
    std::optional<Answer> readIncremental(std::size_t keepBytes);
    // Waits for an event the predicate accepts; other events are noted (an owner change makes
    // the next read due). Null on timeout, on a stop request or a broken connection.
    template <class Accept>
    xcb_generic_event_t* waitFor(Accept accept, SteadyClock::time_point deadline);
    void note(xcb_generic_event_t* event);
    bool waitReadable(int timeoutMs);
    xcb_atom_t intern(const char* name);

    const std::size_t limit;
    const int waitMs;
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t incr = XCB_ATOM_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t secretHint = XCB_ATOM_NONE;
    std::vector<xcb_atom_t> textTargets;
    std::uint8_t xfixesFirstEvent = 0;
    bool hasXfixes = false;
    // The selection may have changed since the last read.
    std::atomic<bool> due{true};
    // When currentOffer() was last called: nothing is read for nobody (a clipboard that is
    // not being saved is left unread).
    std::atomic<std::int64_t> lastAskedMs{-1};
    bool askedRecently() const;
    void wake();
    int wakePipe[2] = {-1, -1};
    std::atomic<bool> stopping{false};
    std::thread thread;

    mutable std::mutex mutex;
    ClipboardOffer offer;
    std::uint64_t reads = 0;
};

bool X11Clipboard::Reader::connect() {
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return false;
    window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    clipboard = intern("CLIPBOARD");
    targets = intern("TARGETS");
    incr = intern("INCR");
    property = intern("QV_CLIPBOARD_READ");
    secretHint = intern(kSecretHint);
    for (const char* name : kTextTargets) textTargets.push_back(intern(name));

    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            connection, xcb_xfixes_query_version(connection, 1, 0), nullptr));
        if (version) {
            hasXfixes = true;
            xfixesFirstEvent = xfixes->first_event;
            xcb_xfixes_select_selection_input(
                connection, window, clipboard,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
    }
    xcb_flush(connection);
    if (::pipe(wakePipe) != 0) return false;
    return !xcb_connection_has_error(connection);
}

xcb_atom_t X11Clipboard::Reader::intern(const char* name) {
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

namespace {
std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               SteadyClock::now().time_since_epoch())
        .count();
}
constexpr std::int64_t kAskedRecentlyMs = 15000;
}  // namespace

bool X11Clipboard::Reader::askedRecently() const {
    const std::int64_t asked = lastAskedMs;
    return asked >= 0 && steadyMs() - asked < kAskedRecentlyMs;
}

void X11Clipboard::Reader::wake() {
    if (wakePipe[1] < 0) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
}

void X11Clipboard::Reader::stopThread() {
    stopping = true;
    wake();
    if (thread.joinable()) thread.join();
    if (connection) {
        if (window != XCB_NONE) xcb_destroy_window(connection, window);
        xcb_disconnect(connection);
        connection = nullptr;
    }
    for (int& fd : wakePipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void X11Clipboard::Reader::publish(ClipboardOffer latest) {
    std::lock_guard lock(mutex);
    offer = std::move(latest);
    ++reads;
}

bool X11Clipboard::Reader::waitReadable(int timeoutMs) {
    pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeoutMs);
    if (ready > 0 && fds[1].revents != 0) {
        char drained[16];
        [[maybe_unused]] const ssize_t got = ::read(wakePipe[0], drained, sizeof drained);
        return false;
    }
    return ready > 0;
}

void X11Clipboard::Reader::note(xcb_generic_event_t* event) {
    if (hasXfixes &&
        (event->response_type & 0x7f) == xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        due = true;
    }
}

template <class Accept>
xcb_generic_event_t* X11Clipboard::Reader::waitFor(Accept accept,
                                                   SteadyClock::time_point deadline) {
    while (!stopping && !xcb_connection_has_error(connection)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if (accept(event)) return event;
            note(event);
            std::free(event);
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0) return nullptr;
        waitReadable(static_cast<int>(left.count()) + 1);
    }
    return nullptr;
}

std::optional<Answer> X11Clipboard::Reader::convert(xcb_atom_t target, std::size_t keepBytes) {
    xcb_delete_property(connection, window, property);
    xcb_convert_selection(connection, window, clipboard, target, property, XCB_CURRENT_TIME);
    xcb_flush(connection);
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(waitMs);
    xcb_generic_event_t* event = waitFor(
        [this, target](xcb_generic_event_t* e) {
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
            auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(e);
            return notify->requestor == window && notify->target == target;
        },
        deadline);
    if (!event) return std::nullopt;
    const xcb_atom_t answered = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property;
    std::free(event);
    if (answered == XCB_ATOM_NONE) return Answer{};

    // Ask for a little more than is kept: the cut is made on a character boundary later.
    const std::uint32_t words = static_cast<std::uint32_t>(keepBytes / 4 + 2);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, words),
        nullptr));
    if (!reply) return std::nullopt;
    if (reply->type == incr) return readIncremental(keepBytes);
    Answer answer;
    answer.type = reply->type;
    const int length = xcb_get_property_value_length(reply.get());
    answer.data.assign(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(length));
    return answer;
}

// The owner sends the answer in chunks: each deletion of the property asks for the next one,
// an empty chunk ends it. Chunks past what is kept are read and dropped so that the owner's
// transfer ends normally.
std::optional<Answer> X11Clipboard::Reader::readIncremental(std::size_t keepBytes) {
    Answer answer;
    for (;;) {
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(waitMs);
        xcb_generic_event_t* event = waitFor(
            [this](xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
                auto* changed = reinterpret_cast<xcb_property_notify_event_t*>(e);
                return changed->window == window && changed->atom == property &&
                       changed->state == XCB_PROPERTY_NEW_VALUE;
            },
            deadline);
        if (!event) return answer.data.empty() ? std::nullopt : std::optional<Answer>(answer);
        std::free(event);
        XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 1, window, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1fffffff),
                                   nullptr));
        xcb_flush(connection);
        if (!reply) return std::nullopt;
        const int length = xcb_get_property_value_length(reply.get());
        if (length == 0) return answer;
        answer.type = reply->type;
        if (answer.data.size() < keepBytes + 8) {
            answer.data.append(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               static_cast<std::size_t>(length));
        }
    }
}

ClipboardOffer X11Clipboard::Reader::readOffer() {
    ClipboardOffer result;
    XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, clipboard), nullptr));
    if (!owner) return result;
    if (owner->owner == XCB_NONE) {
        result.kind = ClipboardOffer::Kind::Empty;
        return result;
    }
    const std::optional<Answer> offered = convert(targets, 4096);
    if (!offered) return result;  // the owner did not answer in time
    std::vector<xcb_atom_t> formats(offered->data.size() / sizeof(xcb_atom_t));
    if (!formats.empty()) std::memcpy(formats.data(), offered->data.data(), formats.size() * 4);
    auto offers = [&formats](xcb_atom_t atom) {
        return atom != XCB_ATOM_NONE &&
               std::find(formats.begin(), formats.end(), atom) != formats.end();
    };

    if (offers(secretHint)) {
        const std::optional<Answer> hint = convert(secretHint, 64);
        if (!hint) return result;
        std::string value = hint->data;
        while (!value.empty() && (value.back() == '\0' || value.back() == '\n')) value.pop_back();
        if (value == "secret") {
            result.kind = ClipboardOffer::Kind::Secret;
            return result;
        }
    }

    // An owner that lists no formats at all may still answer a text request.
    xcb_atom_t chosen = formats.empty() ? textTargets.front() : xcb_atom_t{XCB_ATOM_NONE};
    for (xcb_atom_t candidate : textTargets) {
        if (chosen == XCB_ATOM_NONE && offers(candidate)) chosen = candidate;
    }
    if (chosen == XCB_ATOM_NONE) {
        result.kind = ClipboardOffer::Kind::NotText;
        return result;
    }
    const std::optional<Answer> text = convert(chosen, limit);
    if (!text) return result;
    if (text->type == XCB_ATOM_NONE) {
        result.kind = ClipboardOffer::Kind::NotText;
        return result;
    }
    std::string raw = text->data;
    if (const std::size_t nul = raw.find('\0'); nul != std::string::npos) raw.resize(nul);
    // Latin-1 for STRING; UTF-8 otherwise, with malformed sequences replaced so the store
    // only ever holds valid text.
    const QString decoded =
        text->type == XCB_ATOM_STRING
            ? QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()))
            : QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    result.kind = ClipboardOffer::Kind::Text;
    result.text = cutOnCharacter(decoded.toStdString(), limit);
    return result;
}

void X11Clipboard::Reader::run() {
    while (!stopping && !xcb_connection_has_error(connection)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            note(event);
            std::free(event);
        }
        if (due && askedRecently()) {
            due = false;
            publish(readOffer());
            continue;  // an owner change seen during the read makes another read due
        }
        // Without XFixes nobody tells of a new owner: look again every second.
        if (!waitReadable(hasXfixes ? -1 : 1000) && !stopping && !hasXfixes) due = true;
    }
    if (!stopping) publish(ClipboardOffer{});
}

X11Clipboard::X11Clipboard(std::size_t limitBytes, int answerWaitMs, bool reading)
    : reader_(std::make_unique<Reader>(limitBytes, answerWaitMs)) {
    if (!reading || !reader_->connect()) {
        reader_->stopThread();
        return;
    }
    reader_->thread = std::thread([reader = reader_.get()] { reader->run(); });
}

X11Clipboard::~X11Clipboard() = default;

ClipboardOffer X11Clipboard::currentOffer() {
    reader_->lastAskedMs = steadyMs();
    // A change not read yet (or not read because nobody asked): read it now, and until then
    // the offer is not known.
    if (reader_->due) {
        reader_->wake();
        return ClipboardOffer{};
    }
    std::lock_guard lock(reader_->mutex);
    return reader_->offer;
}

bool X11Clipboard::setText(const std::string& text) {
    if (!qGuiApp) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
    return true;
}

bool X11Clipboard::connected() const {
    return reader_->thread.joinable();
}

std::uint64_t X11Clipboard::readCount() const {
    std::lock_guard lock(reader_->mutex);
    return reader_->reads;
}

}  // namespace qv
