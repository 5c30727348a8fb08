// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class ScratchFolder {
  public:
    ScratchFolder() : ScratchFolder(::testing::TempDir()) {}
    explicit ScratchFolder(const std::string& parent) {
        static int counter = 0;
        path_ = parent + (parent.empty() || parent.back() == '/' ? "" : "/") + "kernelfiles_" +
                std::to_string(::getpid()) + "_" + std::to_string(counter++);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  private:
    std::string path_;
};
