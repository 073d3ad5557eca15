// Notices writes to files without opening or reading them: a reader that polls a file other
// processes change can skip its reads while nothing has been written.
#pragma once

namespace qv {

class FileWatch {
  public:
    virtual ~FileWatch() = default;
    // True when a watched file may have been written, created, replaced or removed since the
    // previous call; the first call is always true. A watch that cannot tell (it could not be
    // set up, the system dropped its events, the folder went away) answers true every time,
    // so a caller that trusts a false answer never misses a change.
    virtual bool takeChanges() = 0;
    // False when the watch cannot tell and answers true on every call.
    virtual bool watching() const { return true; }
    // A file descriptor that becomes readable when a change may be pending, for an event loop
    // to wait on instead of asking on a timer; -1 when the watch offers none.
    virtual int descriptor() const { return -1; }
};

}  // namespace qv
