// A scratch table file for the tests: open for reading and writing, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win/files.h"

class ScratchFile {
  public:
    ScratchFile() {
        static int counter = 0;
        path_ = ::testing::TempDir() + "rtm_file_" + std::to_string(getpid()) + "_" +
                std::to_string(counter++);
        file_ = _lcreat(path_.c_str(), 0);
    }
    ~ScratchFile() {
        _lclose(file_);
        std::remove(path_.c_str());
    }
    HFILE Handle() const { return file_; }
    LONG Position() const { return _llseek(file_, 0, FILE_CURRENT); }
    void Rewind() const { _llseek(file_, 0, FILE_BEGIN); }
    std::vector<uint8_t> Bytes() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Replace(const std::vector<uint8_t>& bytes) const {
        _lclose(_lcreat(path_.c_str(), 0));
        _llseek(file_, 0, FILE_BEGIN);
        _lwrite(file_, reinterpret_cast<const char*>(bytes.data()),
                static_cast<UINT>(bytes.size()));
        Rewind();
    }

  private:
    std::string path_;
    HFILE file_;
};
