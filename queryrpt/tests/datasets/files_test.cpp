// The work files: the head-in-memory buffered file and the windowed file under it.
#include <random>
#include <vector>

#include "dataset_fixture.h"
#include "queryrpt/buffered_file.h"
#include "queryrpt/new_buffered_file.h"
#include "queryrpt/work_memory.h"

namespace {

std::vector<BYTE> Pattern(size_t n, unsigned seed) {
    std::vector<BYTE> bytes(n);
    std::mt19937 random(seed);
    for (BYTE& b : bytes)
        b = BYTE(random());
    return bytes;
}

TEST_F(DatasetTest, BufferedFileSpillsPastItsHeadAndPullsTheRestBack) {
    CBufferedFile file;
    ASSERT_TRUE(file.OpenTemp());
    EXPECT_EQ(file.HeadSize(), CBufferedFile::kDefaultHeadSize);
    const std::vector<BYTE> data = Pattern(70000, 1);
    file.Write(data.data(), 40000);
    EXPECT_FALSE(file.HasDiskFile());
    EXPECT_TRUE(scratch_.Files().empty());
    file.Write(data.data() + 40000, 30000);
    ASSERT_TRUE(file.HasDiskFile());
    // The platform's temporary name: prefix, the pinned clock's tick count, ".TMP".
    ASSERT_EQ(scratch_.Files().size(), 1u);
    EXPECT_EQ(scratch_.Files()[0].substr(0, 3), "TQB");
    EXPECT_EQ(scratch_.Files()[0].substr(scratch_.Files()[0].size() - 4), ".TMP");
    EXPECT_EQ(file.Contiguous(65000, 100), nullptr);

    std::vector<BYTE> back(70000);
    file.Seek(0, CFile::begin);
    ASSERT_EQ(file.Read(back.data(), 70000), 70000u);
    EXPECT_EQ(back, data);
    BYTE past[4];
    EXPECT_EQ(file.Read(past, 4), 0u); // nothing past the data

    ASSERT_TRUE(file.FitBuffer(true, false));
    const BYTE* whole = file.Contiguous(0, 70000);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::vector<BYTE>(whole, whole + 70000), data);
    file.Close();
    EXPECT_TRUE(scratch_.Files().empty()); // the spill file is deleted on close
}

TEST_F(DatasetTest, AGrowingHeadStaysInMemoryUpToItsLimit) {
    CBufferedFile file;
    file.SetBufferSize(1024);
    file.SetGrowLimit(200000);
    ASSERT_TRUE(file.OpenTemp());
    const std::vector<BYTE> data = Pattern(300000, 2);
    for (size_t at = 0; at < 180000; at += 1000)
        file.Write(data.data() + at, 1000);
    EXPECT_FALSE(file.HasDiskFile());
    EXPECT_GE(file.HeadSize(), 180000u);
    file.Write(data.data() + 180000, 120000); // past the limit: the rest goes to disk
    EXPECT_TRUE(file.HasDiskFile());
    EXPECT_EQ(file.HeadSize(), 200000u);
    std::vector<BYTE> back(300000);
    file.Seek(0, CFile::begin);
    ASSERT_EQ(file.Read(back.data(), 300000), 300000u);
    EXPECT_EQ(back, data);

    CBufferedFile small;
    small.SetBufferSize(100000);
    ASSERT_TRUE(small.OpenTemp());
    small.Write(data.data(), 1000);
    ASSERT_TRUE(small.FitBuffer(false, true)); // more than 15360 bytes unused: shrunk
    EXPECT_EQ(small.HeadSize(), 1000u);
}

// Random writes, seeks and reads against a plain byte array: both file classes must agree with it
// at every step, whatever the window or the head does underneath.
TEST_F(DatasetTest, FilesAgreeWithAByteArrayUnderRandomUse) {
    std::mt19937 random(7);
    std::vector<BYTE> written;
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        CBufferedFile buffered;
        CNewBufferedFile windowed;
        CFile* file = nullptr;
        if (kind == 2) {
            ASSERT_TRUE(windowed.Open(scratch_.File("windowed.bin").c_str(),
                                      CFile::modeCreate | CFile::modeReadWrite));
            file = &windowed;
        } else {
            buffered.SetBufferSize(kind == 0 ? 5000 : 0);
            ASSERT_TRUE(buffered.OpenTemp());
            file = &buffered;
        }
        std::vector<BYTE> model;
        DWORD position = 0;
        for (int step = 0; step < 3000; ++step) {
            const int what = int(random() % 3);
            if (what == 0) {
                const size_t n = random() % 3000;
                const std::vector<BYTE> bytes = Pattern(n, unsigned(step));
                file->Write(bytes.data(), UINT(n));
                if (model.size() < position + n) model.resize(position + n);
                std::copy(bytes.begin(), bytes.end(), model.begin() + position);
                position += DWORD(n);
            } else if (what == 1) {
                const DWORD target = model.empty() ? 0 : DWORD(random() % (model.size() + 1));
                ASSERT_EQ(file->Seek(LONG(target), CFile::begin), LONG(target));
                position = target;
            } else {
                const size_t n = random() % 4000;
                std::vector<BYTE> bytes(n);
                const UINT got = file->Read(bytes.data(), UINT(n));
                const size_t expected =
                    position >= model.size() ? 0 : std::min(n, model.size() - position);
                ASSERT_EQ(got, expected) << "step " << step;
                ASSERT_TRUE(
                    std::equal(bytes.begin(), bytes.begin() + got, model.begin() + position))
                    << "step " << step << " pos " << position << " n " << n << " size "
                    << model.size() << " first diff "
                    << (std::mismatch(bytes.begin(), bytes.begin() + got, model.begin() + position)
                            .first -
                        bytes.begin());
                position += got;
            }
            ASSERT_EQ(file->GetPosition(), position);
        }
        std::vector<BYTE> whole(model.size());
        file->Seek(0, CFile::begin);
        ASSERT_EQ(file->Read(whole.data(), UINT(whole.size())), UINT(model.size()));
        EXPECT_EQ(whole, model);
        file->Close();
        written = model;
    }
    // The windowed file wrote the same bytes to disk.
    CNewBufferedFile reread;
    ASSERT_TRUE(reread.Open(scratch_.File("windowed.bin").c_str(), CFile::modeRead));
    ASSERT_EQ(reread.GetDataLength(), written.size());
    std::vector<BYTE> onDisk(written.size());
    ASSERT_EQ(reread.Read(onDisk.data(), UINT(onDisk.size())), UINT(written.size()));
    EXPECT_EQ(onDisk, written);
    reread.Close();
}

} // namespace
