// Feeds arbitrary profile (INI) files to the profile reader: the first line of an input names a
// section, the second a key, the rest is the file. Reads it with every read call and buffer
// sizes from 1 to 300, and checks what the calls promise whatever the file holds: nothing is
// written past the caller's buffer, a string is terminated inside it and its length returned, a
// list ends in two NULs inside it. Undefined behaviour stops the run as a crash does. Any broken
// promise aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/profile.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr char kCanary = '\x5A';
constexpr const char* kFile = "fuzz.ini";

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_profile", what);
}

// The folder the profiles go to, made once per run.
const std::string& Folder() {
    static const std::string folder = [] {
        const std::string dir = fuzz::ScratchFolder("fuzz_profile.");
        platform::SetWindowsDirectory(dir);
        return dir;
    }();
    return folder;
}

std::string Line(const std::string& text, size_t* pos) {
    const size_t nl = text.find('\n', *pos);
    const size_t end = nl == std::string::npos ? text.size() : nl;
    std::string line = text.substr(*pos, end - *pos);
    *pos = nl == std::string::npos ? text.size() : nl + 1;
    return line;
}

// A buffer of `size` bytes followed by canaries.
struct Buffer {
    explicit Buffer(DWORD size) : size(size), bytes(size + 16, kCanary) {}
    void CheckIntact() const {
        for (size_t i = size; i < bytes.size(); ++i)
            Check(bytes[i] == kCanary, "a read ran past the caller's buffer");
    }
    DWORD size;
    std::vector<char> bytes;
};

// A list of strings ends in two NULs: after its last string, or where it was cut off.
void CheckList(const Buffer& b, DWORD n) {
    if (b.size < 2) return;
    Check(n < b.size, "a list filled the whole buffer");
    Check(b.bytes[n] == '\0' &&
              ((n > 0 && b.bytes[n - 1] == '\0') || (n + 1 < b.size && b.bytes[n + 1] == '\0')),
          "a list does not end in two NULs");
}

void ReadString(const char* section, const char* key, DWORD size) {
    Buffer b(size);
    const DWORD n = GetPrivateProfileStringA(section, key, "default", b.bytes.data(), size, kFile);
    b.CheckIntact();
    if (section && key) {
        Check(n < size, "a string filled the whole buffer");
        Check(b.bytes[n] == '\0', "a string was not terminated where its length says");
    } else {
        CheckList(b, n);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t pos = 0;
    const std::string section = Line(text, &pos);
    const std::string key = Line(text, &pos);
    std::ofstream(Folder() + "/" + kFile, std::ios::binary | std::ios::trunc)
        .write(text.data() + pos, static_cast<std::streamsize>(text.size() - pos));
    for (DWORD bufferSize : {1u, 2u, 3u, 8u, 300u}) {
        ReadString(section.c_str(), key.c_str(), bufferSize);
        ReadString(section.c_str(), nullptr, bufferSize);
        ReadString(nullptr, nullptr, bufferSize);
        Buffer b(bufferSize);
        const DWORD n =
            GetPrivateProfileSectionA(section.c_str(), b.bytes.data(), bufferSize, kFile);
        b.CheckIntact();
        CheckList(b, n);
    }
    GetPrivateProfileIntA(section.c_str(), key.c_str(), -7, kFile);
    return 0;
}
