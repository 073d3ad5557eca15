// Private-profile INI files: sections and keys are found without regard to letter case,
// reading a missing key gives the default, writing creates the file, section and key as
// needed, and every other line of the file is kept exactly as it was. A UTF-8 byte-order mark
// is skipped and kept; lines may end in CR LF, LF or a lone CR.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

class IniFile {
  public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // The value of key in section, surrounding blanks removed; `fallback` when absent or
    // when the file cannot be read.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback = {}) const;
    // Reads a leading integer; `fallback` when absent or not a number.
    int readInt(std::string_view section, std::string_view key, int fallback) const;
    // Writes key=value, creating what is missing. Returns false when the file cannot be written,
    // and refuses (false, file untouched) a value holding a line break or a section or key
    // that would not read back as itself (see writable), since either would add lines of its own.
    bool writeString(std::string_view section, std::string_view key, std::string_view value);
    // Removes one key; true when the file holds no such key afterwards.
    bool removeKey(std::string_view section, std::string_view key);
    // Removes a whole section with its keys.
    bool removeSection(std::string_view section);
    // Names of the keys of a section, in file order.
    std::vector<std::string> keys(std::string_view section) const;
    std::vector<std::string> sections() const;

    // Whether a key can be written in the section: neither holds a line break, the section no
    // "]", the key is not blank, holds no "=" and does not start like a section or comment.
    static bool writable(std::string_view section, std::string_view key);

  private:
    std::string path_;
};

}  // namespace qv
