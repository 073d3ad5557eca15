// INI files: any file content reads without harm; a write that is accepted reads back as
// written (blanks around the value aside), and a refused write leaves the file as it was.
// Input: file content, then after a 0 byte the section, key and value separated by 0 bytes.
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "core/ini_file.h"
#include "fuzz_check.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string_view nextPart(std::string_view& rest) {
    const std::size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static const std::string path = [] {
        char name[] = "/tmp/qv-fuzz-ini-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0) ::close(fd);
        return std::string(name);
    }();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view content = nextPart(rest);
    const std::string section(nextPart(rest)), key(nextPart(rest)), value(nextPart(rest));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;

    qv::IniFile ini(path);
    for (const std::string& name : ini.sections())
        for (const std::string& k : ini.keys(name)) ini.readString(name, k);
    const bool accepted = ini.writeString(section, key, value);
    const bool writable =
        qv::IniFile::writable(section, key) && value.find_first_of("\r\n") == std::string::npos;
    QV_FUZZ_CHECK(accepted == writable);
    if (accepted) {
        QV_FUZZ_CHECK(ini.readString(section, key, "\x01missing") == trim(value));
    } else {
        QV_FUZZ_CHECK(slurp(path) == content);
    }
    return 0;
}
