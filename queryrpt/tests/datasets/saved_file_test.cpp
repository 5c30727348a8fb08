// Saved dataset files: the streams byte for byte, what olefile and gsf see, reopening, rewriting
// the sort streams, failed and killed saves, and damaged files.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <map>
#include <random>

#include "dataset_fixture.h"
#include "platform/ole/storage.h"
#include "platform/tests/killed_writer.h"
#include "platform/win/fileops.h"

namespace {

// ---- Reading and writing streams of a saved file -------------------------------------------

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The streams of "DATA": name to bytes.
std::map<std::string, std::vector<BYTE>> Streams(const std::string& file) {
    std::map<std::string, std::vector<BYTE>> streams;
    IStorage* root = nullptr;
    IStorage* data = nullptr;
    if (FAILED(StgOpenStorage(Wide(file).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE,
                              nullptr, 0, &root)))
        return streams;
    if (SUCCEEDED(root->OpenStorage(u"DATA", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                    &data))) {
        IEnumSTATSTG* elements = nullptr;
        data->EnumElements(0, nullptr, 0, &elements);
        STATSTG stat;
        std::vector<std::u16string> names;
        while (elements->Next(1, &stat, nullptr) == S_OK) {
            names.push_back(stat.pwcsName);
            CoTaskMemFree(stat.pwcsName);
        }
        elements->Release();
        for (const std::u16string& name : names) {
            IStream* stream = nullptr;
            data->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
            std::vector<BYTE> bytes(1 << 20);
            ULONG read = 0;
            std::vector<BYTE> all;
            while (SUCCEEDED(stream->Read(bytes.data(), ULONG(bytes.size()), &read)) && read > 0)
                all.insert(all.end(), bytes.begin(), bytes.begin() + read);
            stream->Release();
            streams[std::string(name.begin(), name.end())] = all;
        }
        data->Release();
    }
    root->Release();
    return streams;
}

// Replaces (or, with empty bytes and remove set, removes) one stream of "DATA".
void PutStream(const std::string& file, const std::string& name, const std::vector<BYTE>& bytes,
               bool remove = false) {
    IStorage* root = nullptr;
    IStorage* data = nullptr;
    ASSERT_EQ(StgOpenStorage(Wide(file).c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                             nullptr, 0, &root),
              S_OK);
    ASSERT_EQ(root->OpenStorage(u"DATA", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                &data),
              S_OK);
    if (remove) {
        data->DestroyElement(Wide(name).c_str());
    } else {
        IStream* stream = nullptr;
        ASSERT_EQ(data->CreateStream(Wide(name).c_str(),
                                     STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                     &stream),
                  S_OK);
        stream->Write(bytes.data(), ULONG(bytes.size()), nullptr);
        stream->Release();
    }
    data->Release();
    root->Release();
}

// Little-endian bytes for the expected streams.
struct Bytes {
    std::vector<BYTE> b;
    Bytes& u8(unsigned v) {
        b.push_back(BYTE(v));
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& zeros(size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    Bytes& text(const std::string& t) {
        u16(unsigned(t.size()));
        b.insert(b.end(), t.begin(), t.end());
        return *this;
    }
};

std::string Checked(const std::string& file) {
    std::string output;
    FILE* pipe =
        ::popen(("/usr/bin/python3 " CHECK_COMPOUND_SCRIPT " '" + file + "' 2>&1").c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << output;
    return output;
}

std::string GsfList(const std::string& file) {
    std::string output;
    FILE* pipe = ::popen(("gsf list '" + file + "' 2>&1").c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << output;
    return output;
}

std::vector<BYTE> FileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// ---- A small dataset ------------------------------------------------------------------------

// Three rows of Id (LONG) and Name (STRING), and, with blob, a Picture (BLOB).
void BuildNew(CDataSet& dataset, bool blob) {
    CColumnInfo columns;
    std::vector<std::pair<std::string, int>> fields = {{"Id", FIELD_LONG}, {"Name", FIELD_STRING}};
    if (blob) fields.push_back({"Picture", FIELD_BLOB});
    FieldColumns(columns, fields);
    ASSERT_TRUE(dataset.InitNew(&columns, nullptr, -1));
    const char* names[] = {"cherry", "apple", "banana"};
    for (int i = 0; i < 3; ++i) {
        const CDatum id = Long(i + 1);
        const CDatum name = Text(names[i]);
        ASSERT_TRUE(dataset.SetValue(0, &id));
        ASSERT_TRUE(dataset.SetValue(1, &name));
        if (blob) {
            BYTE bytes[] = {BYTE('p'), BYTE('0' + i)};
            CDatumBlobRecord record = {2, bytes};
            const CDatum picture = CDatum::Blob(&record, true);
            ASSERT_TRUE(dataset.SetValue(2, &picture));
        }
        ASSERT_TRUE(dataset.AddRow());
    }
    dataset.EndRows();
}

class SavedFileTest : public DatasetTest {
  protected:
    std::string file_ = scratch_.File("saved.dat");
};

TEST_F(SavedFileTest, StreamsAreLaidOutByteForByte) {
    CDataSet dataset;
    BuildNew(dataset, true);
    ASSERT_TRUE(dataset.SaveDataSet(file_.c_str()));
    EXPECT_EQ(StgIsStorageFile(Wide(file_).c_str()), S_OK);
    auto streams = Streams(file_);

    const Bytes header = Bytes().text("<DAT^ENV>").u8(1).u8(4).u8(0).u8(0).u8(0).u8(1).zeros(256);
    EXPECT_EQ(streams["header"], header.b);
    EXPECT_EQ(streams["header"].size(), 273u);
    // Row records: the lengths, then Id, Name and the blob reference {offset, length}.
    Bytes rows;
    const char* names[] = {"cherry", "apple", "banana"};
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < 3; ++i) {
        offsets.push_back(uint32_t(rows.b.size()));
        rows.u16(4).u16(unsigned(std::strlen(names[i]))).u16(8).u32(i + 1);
        rows.b.insert(rows.b.end(), names[i], names[i] + std::strlen(names[i]));
        rows.u32(2 * i).u32(2);
    }
    EXPECT_EQ(streams["rowdata"], rows.b);
    EXPECT_EQ(streams["blobdata"], (std::vector<BYTE>{'p', '0', 'p', '1', 'p', '2'}));
    Bytes columns = Bytes().u16(3);
    struct Column {
        const char* name;
        unsigned storage, valueType, sourceType, width;
    } expected[] = {{"Id", 4, DATUM_LONG, 4, 8},
                    {"Name", 6, DATUM_STRING, 12, 64},
                    {"Picture", 2, DATUM_BLOB, unsigned(int16_t(-4)) & 0xFFFF, 64}};
    for (const Column& c : expected) {
        columns.u32(0).u32(0).u32(c.storage).u16(c.valueType).u16(c.sourceType).u16(c.width);
        columns.u8(1).u8(0).u8(0).u8(0).zeros(20).text(c.name);
    }
    EXPECT_EQ(streams["columninfo"], columns.b);
    EXPECT_EQ(streams["orig_rowidx"],
              Bytes().u32(3).u32(offsets[0]).u32(offsets[1]).u32(offsets[2]).b);
    EXPECT_EQ(streams.count("orig_sortinfo") + streams.count("sortinfo") + streams.count("rowidx"),
              0u);

    // The independent readers see the same file.
    const std::string listing = Checked(file_);
    EXPECT_NE(listing.find("storage DATA\n"), std::string::npos);
    EXPECT_NE(listing.find("stream DATA/header 273 "), std::string::npos);
    EXPECT_NE(listing.find("stream DATA/blobdata 6 "), std::string::npos);
    EXPECT_NE(GsfList(file_).find("DATA/rowdata"), std::string::npos);

    CDataSet reopened;
    ASSERT_TRUE(reopened.OpenSaved(file_.c_str()));
    EXPECT_TRUE(reopened.IsUnsorted());
    EXPECT_EQ(ColumnValues(reopened, 1), (std::vector<std::string>{"cherry", "apple", "banana"}));
    EXPECT_EQ(ColumnValues(reopened, 2),
              (std::vector<std::string>{"blob:p0", "blob:p1", "blob:p2"}));
    EXPECT_EQ(reopened.GetColumnDisplayWidth(1), 64);
}

TEST_F(SavedFileTest, SortAndFilterStreamsRoundTrip) {
    CDataSet dataset;
    BuildNew(dataset, false);
    // Filtered but not sorted: "sortinfo" without keys, and "rowidx".
    CString error;
    CSortFilterInfo filter;
    MakeRequest(filter, {}, "Id <> 2", true, true);
    ASSERT_TRUE(dataset.ApplySortFilter(&filter, error, nullptr, 0));
    ASSERT_TRUE(dataset.SaveDataSet(file_.c_str()));
    auto streams = Streams(file_);
    EXPECT_EQ(streams.count("blobdata"), 0u);
    EXPECT_EQ(streams["header"][16], 0); // has-blob
    EXPECT_EQ(streams["header"][15], 1); // has-sort
    EXPECT_EQ(streams["sortinfo"], Bytes().u16(0).u8(1).u8(1).zeros(7).text("Id <> 2").b);
    {
        CDataSet reopened;
        ASSERT_TRUE(reopened.OpenSaved(file_.c_str()));
        EXPECT_FALSE(reopened.IsUnsorted());
        EXPECT_EQ(ColumnValues(reopened, 0), std::vector<std::string>{"2"});
        EXPECT_EQ(reopened.GetOrigRecordCount(), 3);
    }

    // A column key and a formula key.
    CSortFilterInfo sort;
    MakeRequest(sort, {{1, false, false, true}, {0}});
    sort.Key(1)->isFormula = 1;
    sort.Key(1)->formula = "Id * 2";
    ASSERT_TRUE(dataset.ApplySortFilter(&sort, error, nullptr, 0))
        << static_cast<const char*>(error);
    ASSERT_TRUE(dataset.SaveDataSet(file_.c_str()));
    streams = Streams(file_);
    EXPECT_EQ(streams["sortinfo"], Bytes()
                                       .u16(2)
                                       .u8(0)
                                       .u16(1)
                                       .u8(0)
                                       .u8(0)
                                       .u8(1)
                                       .zeros(16)
                                       .text("")
                                       .u8(1)
                                       .u16(0xFFFF)
                                       .u8(1)
                                       .u8(1)
                                       .u8(0)
                                       .zeros(16)
                                       .text("Id * 2")
                                       .u8(0)
                                       .u8(0)
                                       .zeros(7)
                                       .text("")
                                       .b);
    CDataSet reopened;
    ASSERT_TRUE(reopened.OpenSaved(file_.c_str()));
    EXPECT_EQ(ColumnValues(reopened, 1), (std::vector<std::string>{"cherry", "banana", "apple"}));
    EXPECT_EQ(reopened.GetSortKeyCount(), 2);
    EXPECT_EQ(reopened.GetSortKeyColumn(0), 1);
    EXPECT_EQ(reopened.GetSortKeyOrder(0), 2);
    EXPECT_EQ(reopened.GetSortKeyCaseSensitive(0), 0);
    EXPECT_TRUE(reopened.IsSortKeyFormula(1));
    EXPECT_EQ(reopened.GetSortKeyColumn(1), 0xFFFF);
    EXPECT_STREQ(reopened.GetSortKeyFormula(1), "Id * 2");
}

// Saving under its own name rewrites only the sort streams, in place; removing the order and the
// filter removes them and resets the flag.
TEST_F(SavedFileTest, SavingUnderItsOwnNameRewritesTheSortStreams) {
    {
        CDataSet dataset;
        BuildNew(dataset, false);
        ASSERT_TRUE(dataset.SaveDataSet(file_.c_str()));
    }
    CDataSet dataset;
    ASSERT_TRUE(dataset.OpenSaved(file_.c_str()));
    const auto before = Streams(file_);
    CString error;
    CSortFilterInfo sort;
    MakeRequest(sort, {{1, true, true, true}}, "Id > 0");
    ASSERT_TRUE(dataset.ApplySortFilter(&sort, error, nullptr, 0));
    ASSERT_TRUE(dataset.SaveDataSet(file_.c_str()));
    ASSERT_TRUE(dataset.SaveDataSet(nullptr)); // twice, and with no name
    auto after = Streams(file_);
    EXPECT_EQ(after["rowdata"], before.at("rowdata"));
    EXPECT_EQ(after["columninfo"], before.at("columninfo"));
    EXPECT_EQ(after["header"][15], 1);
    EXPECT_EQ(after["rowidx"].size(), 16u);
    Checked(file_);
    {
        CDataSet reopened;
        ASSERT_TRUE(reopened.OpenSaved(file_.c_str()));
        EXPECT_EQ(ColumnValues(reopened, 1),
                  (std::vector<std::string>{"apple", "banana", "cherry"}));
    }
    // A shorter filter over the longer streams: they are overwritten from their start.
    CSortFilterInfo narrower;
    MakeRequest(narrower, {{1, true, true, true}}, "Id = 3");
    ASSERT_TRUE(dataset.ApplySortFilter(&narrower, error, nullptr, 0));
    ASSERT_TRUE(dataset.SaveDataSet(file_.c_str()));
    after = Streams(file_);
    EXPECT_EQ(after["rowidx"].size(), 16u); // not shortened
    {
        CDataSet reopened;
        ASSERT_TRUE(reopened.OpenSaved(file_.c_str()));
        EXPECT_EQ(ColumnValues(reopened, 1), std::vector<std::string>{"banana"});
    }
    CSortFilterInfo none;
    MakeRequest(none, {});
    ASSERT_TRUE(dataset.ApplySortFilter(&none, error, nullptr, 0));
    ASSERT_TRUE(dataset.SaveDataSet(file_.c_str()));
    after = Streams(file_);
    EXPECT_EQ(after.count("sortinfo") + after.count("rowidx"), 0u);
    EXPECT_EQ(after["header"][15], 0);
    Checked(file_);
    // Under another name (the same spelled in another case counts as another): a whole new file.
    const std::string other = scratch_.File("SAVED.dat");
    ASSERT_TRUE(dataset.SaveDataSet(other.c_str()));
    EXPECT_EQ(Streams(other)["rowdata"], before.at("rowdata"));
}

TEST_F(SavedFileTest, AnySignatureOpensAndAFailedSaveKeepsTheOldFile) {
    {
        CDataSet dataset;
        BuildNew(dataset, false);
        ASSERT_TRUE(dataset.SaveDataSet(file_.c_str()));
    }
    auto header = Streams(file_)["header"];
    header[2] = 'X';
    header[3] = 'Y';
    PutStream(file_, "header", header);
    {
        CDataSet reopened;
        ASSERT_TRUE(reopened.OpenSaved(file_.c_str()));
        EXPECT_EQ(reopened.GetRecordCount(), 3);
    }

    // The new file cannot be put in place (a folder stands under the writer's temporary name),
    // nor written into a folder that is missing.
    const std::vector<BYTE> old = FileBytes(file_);
    ASSERT_EQ(::mkdir((file_ + ".writing").c_str(), 0700), 0);
    {
        CDataSet other;
        BuildNew(other, true);
        EXPECT_FALSE(other.SaveDataSet(file_.c_str()));
        EXPECT_FALSE(other.SaveDataSet(scratch_.File("no/folder.dat").c_str()));
    }
    EXPECT_EQ(FileBytes(file_), old);
    EXPECT_EQ(scratch_.Files(), (std::vector<std::string>{"saved.dat", "saved.dat.writing"}));
}

// A save killed after any step of the file writer, a whole one (save as) or one that rewrites
// the sort streams (save under its own name), leaves the old file or the new one, whole and
// readable; the next save succeeds and leaves nothing of the writer's beside the file.
TEST_F(SavedFileTest, AKillAfterEachStepLeavesTheOldFileOrTheNew) {
    for (const bool streams : {false, true}) {
        for (const platform::WriteStep step : platform_test::kWriterSteps) {
            const std::string how = std::string(streams ? "sort streams" : "save as") +
                                    " killed at " + platform_test::StepName(step);
            std::remove(file_.c_str());
            {
                CDataSet dataset;
                BuildNew(dataset, false);
                ASSERT_TRUE(dataset.SaveDataSet(file_.c_str())) << how;
            }
            CDataSet dataset;
            if (streams) {
                ASSERT_TRUE(dataset.OpenSaved(file_.c_str())) << how;
                CString error;
                CSortFilterInfo sort;
                MakeRequest(sort, {{1, true, true, true}}, "Id > 1");
                ASSERT_TRUE(dataset.ApplySortFilter(&sort, error, nullptr, 0)) << how;
            } else {
                BuildNew(dataset, true);
            }
            ASSERT_TRUE(platform_test::KilledAt(step, [&] { dataset.SaveDataSet(file_.c_str()); }))
                << how;
            const bool renamed = step == platform::WriteStep::Renamed;
            auto streamsNow = Streams(file_);
            if (streams)
                EXPECT_EQ(streamsNow["header"][15], renamed ? 1 : 0) << how;
            else
                EXPECT_EQ(streamsNow.count("blobdata"), renamed ? 1u : 0u) << how;
            {
                CDataSet reopened;
                ASSERT_TRUE(reopened.OpenSaved(file_.c_str())) << how;
                EXPECT_EQ(reopened.GetRecordCount(), renamed && streams ? 2 : 3) << how;
            }
            ASSERT_TRUE(dataset.SaveDataSet(file_.c_str())) << how;
            // The engine's work files ("TQB...", the temporary folder is this one here) are the
            // datasets' own and what the killed process left; nothing else stands beside the file.
            std::vector<std::string> files = scratch_.Files();
            std::erase_if(files, [](const std::string& f) { return f.rfind("TQB", 0) == 0; });
            EXPECT_EQ(files, std::vector<std::string>{"saved.dat"}) << how;
        }
    }
}

// A saved dataset is the user's file: a new one gets 0666 less the umask, and one saved over keeps
// the mode it had, shared or private.
TEST_F(SavedFileTest, ASavedFileKeepsItsModeAndANewOneTakesTheUmask) {
    const auto modeOf = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
    };
    const mode_t old = ::umask(022);
    {
        CDataSet dataset;
        BuildNew(dataset, false);
        EXPECT_TRUE(dataset.SaveDataSet(file_.c_str()));
    }
    EXPECT_EQ(modeOf(file_), 0644u);
    for (const mode_t kept : {0644, 0664, 0600}) {
        ASSERT_EQ(::chmod(file_.c_str(), kept), 0);
        CDataSet dataset;
        BuildNew(dataset, true);
        EXPECT_TRUE(dataset.SaveDataSet(file_.c_str()));
        EXPECT_EQ(modeOf(file_), kept) << std::oct << kept;
    }
    ::umask(old);
    EXPECT_EQ(scratch_.Files(), std::vector<std::string>{"saved.dat"});
}

// A saved dataset that is a symbolic link is written through it: the link stays and the file it
// names holds the dataset, with its mode.
TEST_F(SavedFileTest, ASavedFileThatIsALinkIsWrittenThroughIt) {
    const std::string real = scratch_.File("real.dat");
    ASSERT_EQ(::symlink("real.dat", file_.c_str()), 0);
    {
        CDataSet dataset;
        BuildNew(dataset, false);
        ASSERT_TRUE(dataset.SaveDataSet(file_.c_str()));
    }
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    {
        CDataSet dataset;
        BuildNew(dataset, true);
        ASSERT_TRUE(dataset.SaveDataSet(file_.c_str()));
    }
    struct stat st {};
    ASSERT_EQ(::lstat(file_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_FALSE(Streams(real)["blobdata"].empty()); // the second save's
    EXPECT_EQ(scratch_.Files(), (std::vector<std::string>{"real.dat", "saved.dat"}));
    CDataSet reopened;
    ASSERT_TRUE(reopened.OpenSaved(file_.c_str()));
    EXPECT_EQ(reopened.GetRecordCount(), 3);
}

// Opening reads: a reader that keeps the file open does not stop another from opening it.
TEST_F(SavedFileTest, OpeningIsReadOnly) {
    {
        CDataSet dataset;
        BuildNew(dataset, false);
        ASSERT_TRUE(dataset.SaveDataSet(file_.c_str()));
    }
    IStorage* holder = nullptr;
    ASSERT_EQ(StgOpenStorage(Wide(file_).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE,
                             nullptr, 0, &holder),
              S_OK);
    CDataSet dataset;
    EXPECT_TRUE(dataset.OpenSaved(file_.c_str()));
    holder->Release();
}

TEST_F(SavedFileTest, LongTextColumnsFromASourceKeepTheirBlobFile) {
    std::vector<RawRow> rows = {{RawText(std::string(5000, 'x'))}, {RawText("short")}};
    CDataSet dataset;
    ASSERT_TRUE(dataset.OpenDriver(new MemoryDriver({{"Memo", SQL_LONGVARCHAR}}, rows, 2), 1));
    EXPECT_EQ(dataset.GetColumnDatumType(0), DATUM_STRING);
    CBufferedFile* blobs = nullptr;
    dataset.GetRowFiles(nullptr, &blobs);
    ASSERT_NE(blobs, nullptr);
    EXPECT_EQ(dataset.GetRowValue(1, 0)->GetType(), DATUM_BLOB);
    ASSERT_TRUE(dataset.SaveDataSet(file_.c_str()));
    EXPECT_EQ(Streams(file_)["blobdata"].size(), 5005u);
    CDataSet reopened;
    ASSERT_TRUE(reopened.OpenSaved(file_.c_str()));
    EXPECT_EQ(Show(*reopened.GetRowValue(1, 0)), "blob:short");
}

// Damage in the streams is refused with the file-error text; nothing is read past a stream.
TEST_F(SavedFileTest, DamagedFilesAreRefused) {
    {
        CDataSet dataset;
        BuildNew(dataset, true);
        CString error;
        CSortFilterInfo sort;
        MakeRequest(sort, {{1}}, "Id > 1");
        ASSERT_TRUE(dataset.ApplySortFilter(&sort, error, nullptr, 0));
        ASSERT_TRUE(dataset.SaveDataSet(file_.c_str()));
    }
    const auto good = Streams(file_);
    const std::vector<BYTE> goodFile = FileBytes(file_);
    auto with = [&](const std::string& name, std::vector<BYTE> bytes, bool remove = false) {
        std::ofstream(file_, std::ios::binary)
            .write(reinterpret_cast<const char*>(goodFile.data()),
                   std::streamsize(goodFile.size()));
        PutStream(file_, name, bytes, remove);
        CDataSet dataset;
        const bool opened = dataset.OpenSaved(file_.c_str());
        if (!opened) {
            EXPECT_EQ(
                std::string(static_cast<const char*>(dataset.GetErrorText())),
                "A file error occurred. The file may not exist or be the wrong internal format.");
        }
        return opened;
    };
    auto patched = [&](const std::string& name, size_t at, std::vector<BYTE> value) {
        std::vector<BYTE> bytes = good.at(name);
        std::copy(value.begin(), value.end(), bytes.begin() + long(at));
        return bytes;
    };
    EXPECT_FALSE(with("rowidx", {}, true));       // a required stream missing
    EXPECT_FALSE(with("header", {0x09, 0, '<'})); // cut short
    EXPECT_FALSE(
        with("columninfo", patched("columninfo", 0, {0xFF, 0xFF})));      // more columns than bytes
    EXPECT_FALSE(with("columninfo", patched("columninfo", 14, {14, 0}))); // no such value type
    EXPECT_FALSE(with("columninfo", patched("columninfo", 44, {0xFF, 0x7F}))); // name past the end
    EXPECT_FALSE(with("orig_rowidx", patched("orig_rowidx", 0, {0xFF, 0xFF, 0xFF, 0x0F})));
    EXPECT_FALSE(
        with("orig_rowidx", patched("orig_rowidx", 4, {0xF0, 0xFF, 0, 0})));      // past rowdata
    EXPECT_FALSE(with("rowidx", patched("rowidx", 0, {0xFF, 0xFF, 0xFF, 0xFF}))); // negative count
    EXPECT_FALSE(
        with("sortinfo", patched("sortinfo", 3, {9, 0}))); // a key column that does not exist
    EXPECT_FALSE(with("sortinfo", patched("sortinfo", 0, {0xFF, 0x7F})));
    EXPECT_TRUE(with("columninfo", good.at("columninfo"))); // the original opens again

    // Random damage inside the streams: the dataset opens and reads every row, or it refuses.
    std::mt19937 random(11);
    const std::vector<std::string> names = {"header",   "rowdata", "columninfo", "orig_rowidx",
                                            "sortinfo", "rowidx",  "blobdata"};
    for (int round = 0; round < 150; ++round) {
        const std::string& name = names[random() % names.size()];
        std::vector<BYTE> bytes = good.at(name);
        if (random() % 4 == 0) bytes.resize(random() % (bytes.size() + 1));
        for (int k = 0; k < 3 && !bytes.empty(); ++k)
            bytes[random() % bytes.size()] = BYTE(random());
        std::ofstream(file_, std::ios::binary)
            .write(reinterpret_cast<const char*>(goodFile.data()),
                   std::streamsize(goodFile.size()));
        PutStream(file_, name, bytes);
        CDataSet dataset;
        if (!dataset.OpenSaved(file_.c_str())) continue;
        for (int32_t row = 0; row < dataset.GetRecordCount(); ++row)
            for (uint16_t column = 0; column < dataset.GetColumnCount(); ++column)
                dataset.GetRowValue(row, column);
    }
}

} // namespace
