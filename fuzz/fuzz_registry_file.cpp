// Feeds arbitrary files to the registry's file reader, directly and through the registry calls.
// A text the reader accepts must write back to a text that reads to the same tree and writes to
// the same text again. A file the store refuses must make every call fail with ERROR_BADDB and
// stay byte for byte as it was after an attempted write. Any broken promise aborts.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/win/registry_file.h"
#include "platform/win/winreg.h"

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_registry_file", what);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::RegNode> tree;
    std::string error;
    const bool accepted = platform::ParseRegistryFile(text, &tree, &error);
    Check(accepted || !error.empty(), "a refusal without a reason");
    if (accepted) {
        const std::string written = platform::WriteRegistryFile(tree);
        std::vector<platform::RegNode> again;
        Check(platform::ParseRegistryFile(written, &again, &error), "what was written is refused");
        Check(platform::WriteRegistryFile(again) == written, "the tree changed on the way back");
    }

    const std::string path = fuzz::ScratchFolder("fuzz_registry.") + "registry.dat";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    platform::SetRegistryFile(path);
    const LSTATUS set = RegSetValueA(HKEY_CLASSES_ROOT, "Fuzz\\Key", REG_SZ, "value", 0);
    HKEY key = nullptr;
    const LSTATUS open = RegOpenKeyA(HKEY_CLASSES_ROOT, "Fuzz\\Key", &key);
    if (accepted) {
        Check(set == ERROR_SUCCESS && open == ERROR_SUCCESS, "an accepted file refuses a write");
        char name[256];
        for (DWORD i = 0; RegEnumKeyA(HKEY_CLASSES_ROOT, i, name, sizeof name) == ERROR_SUCCESS;
             ++i) {
        }
        RegCloseKey(key);
    } else {
        Check(set == ERROR_BADDB && open == ERROR_BADDB, "a refused file answers");
        Check(ReadAll(path) == text, "a refused file was changed");
    }
    platform::SetRegistryFile("");
    return 0;
}
