// Shared by the exchange tests: the fixture files that make_fixtures.py builds, scratch folders,
// the message boxes the desk recorded, and a limit on file sizes that makes writes fail as a
// full disk does.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "exchange/proc2data.h"
#include "platform/desk/desk.h"
#include "platform/win/fileops.h"
#include "platform/win/msgbox.h"

namespace exchange_test {

using Bytes = std::vector<uint8_t>;

inline std::string Fixture(const std::string& name) {
    return std::string(EXCHANGE_FIXTURES) + "/" + name;
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

struct ModelDeleter {
    void operator()(zlx_model* m) const { flush_zlx(m); }
};
using Model = std::unique_ptr<zlx_model, ModelDeleter>;

// A fresh folder per test with the desk quiet and cleared; everything is undone afterwards.
class ExchangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        dir_ = ::testing::TempDir() + "exchange_" + std::to_string(::getpid()) + "_" +
               std::to_string(counter++);
        std::filesystem::create_directories(dir_);
        desk::Reset();
        desk::SetQuiet(true);
    }
    void TearDown() override {
        platform::SetFileCallFault(nullptr, nullptr);
        desk::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // A copy of a fixture in the scratch folder.
    std::string Copy(const std::string& fixture, const std::string& name) const {
        WriteBytes(Path(name), ReadBytes(Fixture(fixture)));
        return Path(name);
    }
    Model Read(const std::string& path) { return Model(read_zlx(nullptr, path.c_str())); }

    // The texts of the message boxes shown since the last call, each checked to carry the
    // caption and the OK button with the exclamation icon.
    std::vector<std::string> Messages(const char* caption = "ZLtoKD.DLL") {
        std::vector<std::string> texts;
        for (const desk::MessageBoxEvent& box : desk::MessageBoxes()) {
            EXPECT_EQ(box.caption, caption);
            EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
            texts.push_back(box.text);
        }
        desk::Reset();
        desk::SetQuiet(true);
        return texts;
    }

    std::string dir_;
};

// While it lives, a write that would make a file larger than `bytes` writes only up to the limit
// and then fails, as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t previous_ = SIG_DFL;
};

} // namespace exchange_test
