// Files, memory files and archives: the archive's byte format (numbers little-endian, the
// three forms of a string's length prefix), its exceptions, the memory file's growth in steps,
// and the file errors that reach callers as CFileException.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/mfc/archive.h"
#include "platform/mfc/memfile.h"
#include "platform/mfc/stdiofile.h"
#include "platform/win/crtheap.h"

namespace {

std::vector<BYTE> Bytes(CMemFile& file) {
    std::vector<BYTE> out(file.GetLength());
    file.SeekToBegin();
    file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

std::string TempPath(const char* name) {
    return std::string(::testing::TempDir()) + name;
}

TEST(Archive, NumbersAreStoredLittleEndianAtTheirWidths) {
    CMemFile file(128);
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<BYTE>(0x01) << static_cast<WORD>(0x0203) << static_cast<DWORD>(0x04050607)
           << static_cast<LONG>(-2) << 7 << static_cast<short>(-1) << 'z' << 1.5f << 0.25;
        ar.Close();
    }
    const std::vector<BYTE> expected = {0x01, 0x03, 0x02, 0x07, 0x06, 0x05, 0x04, 0xFE, 0xFF, 0xFF,
                                        0xFF, 0x07, 0x00, 0x00, 0x00, 0xFF, 0xFF, 'z',  0x00, 0x00,
                                        0xC0, 0x3F, 0,    0,    0,    0,    0,    0,    0xD0, 0x3F};
    EXPECT_EQ(Bytes(file), expected);

    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    BYTE b;
    WORD w;
    DWORD dw;
    LONG l;
    int i;
    short s;
    char c;
    float f;
    double d;
    in >> b >> w >> dw >> l >> i >> s >> c >> f >> d;
    EXPECT_EQ(b, 1);
    EXPECT_EQ(w, 0x0203);
    EXPECT_EQ(dw, 0x04050607u);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, 0.25);
}

struct PrefixCase {
    int length;
    std::vector<BYTE> prefix;
};

TEST(Archive, StringLengthPrefixTakesOneThreeOrSevenBytes) {
    const PrefixCase cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.length);
        const CString text(static_cast<TCHAR>('a' + c.length % 26), c.length);
        CMemFile file(128);
        {
            CArchive ar(&file, CArchive::store);
            ar << text;
        }
        std::vector<BYTE> bytes = Bytes(file);
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
        file.SeekToBegin();
        CArchive in(&file, CArchive::load);
        CString back;
        in >> back;
        EXPECT_TRUE(back == text);
    }
}

TEST(Archive, ReadingPastTheEndThrowsEndOfFileAndByteReadsComeBackShort) {
    BYTE data[] = {0x01, 0x02, 0x03};
    CMemFile file(data, sizeof data);
    CArchive ar(&file, CArchive::load);
    WORD w = 0;
    ar >> w;
    EXPECT_EQ(w, 0x0201);
    DWORD dw = 0;
    try {
        ar >> dw;
        FAIL() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        e->Delete();
    }
    BYTE rest[4] = {};
    EXPECT_EQ(ar.Read(rest, 4), 1u);
    EXPECT_EQ(rest[0], 0x03);
}

TEST(Archive, DamagedStringLengthIsRefusedBeforeAnythingIsAllocated) {
    // 0xFF 0xFFFF then a length of 2 GB, with three bytes of text behind it.
    BYTE data[] = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 'a', 'b', 'c'};
    CMemFile file(data, sizeof data);
    CArchive ar(&file, CArchive::load);
    CString text("kept");
    try {
        ar >> text;
        FAIL() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        e->Delete();
    }
    EXPECT_TRUE(text == "kept");
}

TEST(Archive, StoringIntoALoadingArchiveAndTheReverseAreRefused) {
    CMemFile file(128);
    CArchive store(&file, CArchive::store);
    WORD w;
    try {
        store >> w;
        FAIL();
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::writeOnly);
        e->Delete();
    }
    store.Abort();
    CArchive load(&file, CArchive::load);
    try {
        load << static_cast<WORD>(1);
        FAIL();
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
        e->Delete();
    }
}

TEST(Archive, BlocksLargerThanTheBufferPassThroughInOrder) {
    std::vector<BYTE> block(10000);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<BYTE>(i * 7);
    CMemFile file(128);
    {
        CArchive ar(&file, CArchive::store, 512);
        ar << static_cast<WORD>(3);
        ar.Write(block.data(), static_cast<UINT>(block.size()));
        ar << static_cast<WORD>(4);
    }
    EXPECT_EQ(file.GetLength(), 10004u);
    file.SeekToBegin();
    CArchive in(&file, CArchive::load, 512);
    WORD a = 0, b = 0;
    std::vector<BYTE> back(block.size());
    in >> a;
    EXPECT_EQ(in.Read(back.data(), static_cast<UINT>(back.size())), back.size());
    in >> b;
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(back, block);
}

TEST(MemFile, GrowsInWholeStepsAndDetachHandsOutTheBlock) {
    CMemFile file(128);
    EXPECT_EQ(file.GetBufferSize(), 0u);
    BYTE one = 1;
    file.Write(&one, 1);
    EXPECT_EQ(file.GetBufferSize(), 128u);
    std::vector<BYTE> many(300, 2);
    file.Write(many.data(), 300);
    EXPECT_EQ(file.GetBufferSize(), 384u); // 301 rounded up to three steps
    EXPECT_EQ(file.GetLength(), 301u);
    file.Seek(10, CFile::end);
    file.Write(&one, 1);
    EXPECT_EQ(file.GetLength(), 312u);
    const DWORD length = file.GetLength();
    BYTE* block = file.Detach();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[length - 1], 1);
    EXPECT_GE(crt_msize(block), length);
    crt_free(block);
}

TEST(MemFile, ACallersBufferCannotGrowAndStaysTheCallers) {
    BYTE data[4] = {9, 9, 9, 9};
    {
        CMemFile file(data, sizeof data);
        EXPECT_EQ(file.GetLength(), 4u);
        BYTE two[2] = {1, 2};
        file.Write(two, 2);
        file.Seek(3, CFile::begin);
        try {
            file.Write(two, 2);
            FAIL();
        } catch (CMemoryException* e) {
            e->Delete();
        }
        try {
            file.Seek(-1, CFile::begin);
            FAIL();
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_cause, CFileException::badSeek);
            e->Delete();
        }
    }
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[2], 9);
}

TEST(File, OpenFailuresReportTheirCauseAndOperationsThrow) {
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(TempPath("no/such/dir/file").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(file.Open(TempPath("").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    try {
        CFile missing(TempPath("missing.bin").c_str(), CFile::modeRead);
        FAIL();
    } catch (CFileException* e) {
        char text[200];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        EXPECT_NE(std::string(text).find("missing.bin' was not found."), std::string::npos);
        e->Delete();
    }
}

TEST(File, WritesSeeksAndLengthsOnADiskFile) {
    const std::string path = TempPath("cfile.bin");
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite);
        file.Write("abcdef", 6);
        EXPECT_EQ(file.GetLength(), 6u);
        file.Seek(2, CFile::begin);
        file.Write("XY", 2);
        EXPECT_EQ(file.GetPosition(), 4u);
        file.Close();
    }
    CFile file(path.c_str(), CFile::modeRead);
    char buffer[10] = {};
    EXPECT_EQ(file.Read(buffer, 10), 6u);
    EXPECT_STREQ(buffer, "abXYef");
    EXPECT_EQ(file.GetFileName(), CString("cfile.bin"));
    file.Close();
    CFile::Rename(path.c_str(), (path + ".2").c_str());
    CFile::Remove((path + ".2").c_str());
    try {
        CFile::Remove((path + ".2").c_str());
        FAIL();
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

TEST(File, AFullDeviceGivesDiskFullThroughTheArchive) {
    CFile file;
    ASSERT_TRUE(file.Open("/dev/full", CFile::modeWrite));
    CArchive ar(&file, CArchive::store);
    ar << static_cast<DWORD>(1);
    try {
        ar.Close();
        FAIL();
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::diskFull);
        e->Delete();
    }
}

TEST(StdioFile, TextModeWritesAndReadsCarriageReturnLineEnds) {
    const std::string path = TempPath("lines.txt");
    {
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString("first\nsecond\n");
        file.WriteString("third");
    }
    {
        CFile raw(path.c_str(), CFile::modeRead);
        char bytes[32] = {};
        EXPECT_EQ(raw.Read(bytes, sizeof bytes), 20u);
        EXPECT_STREQ(bytes, "first\r\nsecond\r\nthird");
    }
    CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeText);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_TRUE(line == "first");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_TRUE(line == "second");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_TRUE(line == "third");
    EXPECT_FALSE(file.ReadString(line));
    CFile::Remove(path.c_str());
}

} // namespace
