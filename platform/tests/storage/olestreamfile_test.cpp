// COleStreamFile: archives over streams of a compound file, and its errors as file exceptions.
#include "platform/mfc/archive.h"
#include "platform/mfc/file_exception.h"
#include "platform/ole/olestreamfile.h"
#include "storage_fixture.h"

namespace {

TEST(OleStreamFile, ArchivesOverStreams) {
    ScratchDir dir;
    const std::string file = dir.File("archive.stg");
    Com<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(W(file).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                               0, &root),
              S_OK);
    {
        COleStreamFile stream;
        ASSERT_TRUE(stream.CreateStream(root.get(), "numbers"));
        CArchive ar(&stream, CArchive::store);
        for (LONG i = 0; i < 5000; ++i)
            ar << i;
        ar << CString("end");
        ar.Close();
        EXPECT_EQ(stream.GetLength(), 5000u * 4 + 4);
        stream.Close();
    }
    {
        COleStreamFile stream;
        ASSERT_TRUE(
            stream.OpenStream(root.get(), "numbers", CFile::modeRead | CFile::shareExclusive));
        EXPECT_EQ(stream.Seek(4 * 4999, CFile::begin), 4 * 4999);
        CArchive ar(&stream, CArchive::load);
        LONG last = 0;
        CString end;
        ar >> last >> end;
        EXPECT_EQ(last, 4999);
        EXPECT_EQ(end, CString("end"));
        // A stream opened for reading refuses writes with a file exception.
        bool thrown = false;
        try {
            stream.Write("x", 1);
        } catch (CFileException* e) {
            thrown = e->m_cause == CFileException::accessDenied;
            e->Delete();
        }
        EXPECT_TRUE(thrown);
    }
    COleStreamFile missing;
    CFileException error;
    EXPECT_FALSE(missing.OpenStream(root.get(), "nothing", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    COleStreamFile replaced;
    ASSERT_TRUE(replaced.CreateStream(root.get(), "numbers")); // modeCreate replaces it
    EXPECT_EQ(replaced.GetLength(), 0u);
    replaced.Write("abc", 3);
    replaced.SetLength(2);
    EXPECT_EQ(replaced.GetLength(), 2u);
    IStream* raw = replaced.Detach();
    EXPECT_EQ(replaced.GetStream(), nullptr);
    raw->Release();
}

} // namespace
