// What the tests of the file writer share: a file's mode, the umask set for one test, and a line
// appended to a file under the writers' lock.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/win/file_replace.h"

namespace writertest {

// The file's permission bits (through links), 0 when there is no file.
inline mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets the umask for one test and puts the old one back.
class Umask {
  public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

  private:
    mode_t old_;
};

// Appends a line to the file, under the writers' lock.
inline bool AppendLine(const std::string& path, const std::string& line) {
    return platform::UpdateFileContents(
        path, [&](const platform::CurrentFile& current, std::string* contents) {
            *contents = current.contents + line + "\n";
            return platform::FileChange::Write;
        });
}

} // namespace writertest
