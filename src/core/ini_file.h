// Private-profile INI files: sections and keys are found without regard to letter case,
// reading a missing key gives the default, writing creates the file, section and key as
// needed, and every other line of the file is kept exactly as it was.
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
    // Writes key=value, creating what is missing. Returns false when the file cannot be written.
    bool writeString(std::string_view section, std::string_view key, std::string_view value);
    // Removes one key; true when the file holds no such key afterwards.
    bool removeKey(std::string_view section, std::string_view key);
    // Removes a whole section with its keys.
    bool removeSection(std::string_view section);
    // Names of the keys of a section, in file order.
    std::vector<std::string> keys(std::string_view section) const;
    std::vector<std::string> sections() const;

  private:
    std::string path_;
};

}  // namespace qv
