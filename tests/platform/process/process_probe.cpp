// A program the process tests start: it records how it was started (nice value, folder,
// arguments) and ends with a chosen exit code.
//   QV_PROBE_RECORD  file to write the record to (written whole, then renamed into place)
//   QV_PROBE_EXIT    exit code (default 0)
//   QV_PROBE_SLEEP   milliseconds to stay alive before writing and ending (default 0)
// Record format: "nice=N\n", "cwd=PATH\n", "fds=N\n" (descriptors open besides 0-2),
// "argc=N\n", then every argument after argv[0] followed by a NUL byte.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

// Descriptors this program inherited beyond standard input, output and error.
int inheritedDescriptors() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return -1;
    int count = 0;
    while (dirent* entry = ::readdir(dir)) {
        int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] != '.' && fd > 2 && fd != ::dirfd(dir)) ++count;
    }
    ::closedir(dir);
    return count;
}

int main(int argc, char** argv) {
    const int inherited = inheritedDescriptors();
    const char* sleepMs = std::getenv("QV_PROBE_SLEEP");
    if (sleepMs) ::usleep(static_cast<useconds_t>(std::atoi(sleepMs)) * 1000);
    if (const char* record = std::getenv("QV_PROBE_RECORD")) {
        errno = 0;
        int nice = ::getpriority(PRIO_PROCESS, 0);
        char cwd[4096] = "";
        if (!::getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
        std::string partial = std::string(record) + ".part." + std::to_string(::getpid());
        if (FILE* out = std::fopen(partial.c_str(), "wb")) {
            std::fprintf(out, "nice=%d\ncwd=%s\nfds=%d\nargc=%d\n", nice, cwd, inherited, argc);
            for (int i = 1; i < argc; ++i) {
                std::fputs(argv[i], out);
                std::fputc('\0', out);
            }
            std::fclose(out);
            std::rename(partial.c_str(), record);
        }
    }
    const char* code = std::getenv("QV_PROBE_EXIT");
    return code ? std::atoi(code) : 0;
}
