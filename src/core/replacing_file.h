// Writing a file so the old one survives any failure: the new content goes to a temporary
// file beside it (owner-only for a new file; a file replaced keeps the permissions its owner
// gave it), is flushed to the disk, and only a complete file is
// renamed over the old one; the folder is flushed too, so the rename outlives a crash.
// Every failure is an errno; systemErrorText() gives the reason a user reads.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The permissions of every file the program creates: its owner's alone.
inline constexpr unsigned kOwnerOnlyMode = 0600;

class ReplacingFile {
  public:
    ReplacingFile() = default;
    ~ReplacingFile();  // discards an uncommitted temporary
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary beside `path` (beside the file a symbolic link names). False
    // with error() set when it cannot be created.
    bool open(const std::string& path);
    // Appends bytes; false with error() set when they could not all be written, and then
    // none of them are kept: the same bytes may be written again (Retry). commit() refuses
    // while the last write failed.
    bool write(std::string_view bytes);
    // Flushes, closes and renames the temporary over the target, then flushes the folder.
    // False with error() set; the old file is then untouched and the temporary gone.
    bool commit();
    // Removes the temporary; the old file stays as it was.
    void discard();

    bool isOpen() const { return fd_ >= 0; }
    int error() const { return error_; }
    const std::string& target() const { return target_; }

  private:
    int fd_ = -1;
    int error_ = 0;
    std::string target_;
    std::string temporary_;
};

// The whole of `data` as the file at `path`, through a ReplacingFile. 0 or the errno.
int writeFileReplacing(const std::string& path, std::string_view data);

// Puts a complete temporary file written by someone else (a database, a PDF writer) in place
// of `path`: gives it the permissions above, flushes it, renames it and flushes the folder. On
// failure the temporary is removed and `path` untouched. 0 or the errno.
int replaceWithTemporary(const std::string& temporary, const std::string& path);

// A temporary file's name beside `path` that nothing else uses, created empty and
// owner-only (for writers that want a path rather than bytes). Empty with `error` set when
// the folder cannot take it.
std::string createTemporaryBeside(const std::string& path, int& error);

// The reason behind an errno in words ("No space left on device").
std::string systemErrorText(int error);

}  // namespace qv
