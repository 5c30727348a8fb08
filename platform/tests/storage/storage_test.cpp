// Compound files: what we write is read by olefile and libgsf, what libgsf writes is read by us,
// elements are created, overwritten, resized and destroyed, and damaged files are refused.
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <random>

#include "storage_fixture.h"

namespace {

const std::string kPython = "/usr/bin/python3";

std::string Check(const std::string& file) {
    return RunCommand(kPython + " " + CHECK_COMPOUND_SCRIPT + " '" + file + "'");
}

std::string Line(const std::string& path, const std::vector<uint8_t>& bytes) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", Crc32(bytes));
    return "stream " + path + " " + std::to_string(bytes.size()) + " " + crc + "\n";
}

HRESULT WriteStream(IStorage* storage, const std::string& name, const std::vector<uint8_t>& bytes,
                    DWORD extra = 0) {
    Com<IStream> stream;
    HRESULT hr = storage->CreateStream(
        W(name).c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | extra, 0, 0, &stream);
    if (FAILED(hr)) return hr;
    // In pieces, as the engine copies its files.
    for (size_t at = 0; at < bytes.size(); at += 32768) {
        const ULONG n = ULONG(std::min<size_t>(32768, bytes.size() - at));
        ULONG written = 0;
        if (FAILED(hr = stream->Write(bytes.data() + at, n, &written))) return hr;
    }
    return S_OK;
}

std::vector<uint8_t> ReadStream(IStorage* storage, const std::string& name) {
    Com<IStream> stream;
    EXPECT_EQ(
        storage->OpenStream(W(name).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream),
        S_OK)
        << name;
    std::vector<uint8_t> bytes;
    if (!stream) return bytes;
    STATSTG stat;
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    bytes.resize(size_t(stat.cbSize.QuadPart));
    ULONG read = 0;
    EXPECT_EQ(stream->Read(bytes.data(), ULONG(bytes.size()), &read), S_OK);
    EXPECT_EQ(read, bytes.size());
    return bytes;
}

off_t SizeOf(const std::string& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_size;
}

std::vector<uint8_t> FileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void PutFileBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class StorageTest : public ::testing::Test {
  protected:
    ScratchDir dir_;
};

TEST_F(StorageTest, FilesWeWriteAreReadByOlefileAndGsf) {
    const std::string file = dir_.File("made.stg");
    const auto small = Bytes(100, 1), exact = Bytes(4096, 2), below = Bytes(4095, 3),
               large = Bytes(300000, 4), header = Bytes(273, 5), rows = Bytes(50000, 6);
    {
        Com<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(W(file).c_str(),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
                  S_OK);
        ASSERT_EQ(WriteStream(root.get(), "small", small), S_OK);
        ASSERT_EQ(WriteStream(root.get(), "exact", exact), S_OK);
        ASSERT_EQ(WriteStream(root.get(), "below", below), S_OK);
        ASSERT_EQ(WriteStream(root.get(), "large", large), S_OK);
        Com<IStorage> data;
        ASSERT_EQ(root->CreateStorage(u"DATA", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &data),
                  S_OK);
        ASSERT_EQ(WriteStream(data.get(), "header", header), S_OK);
        ASSERT_EQ(WriteStream(data.get(), "rowdata", rows), S_OK);
        for (int i = 0; i < 20; ++i) // enough children for a tree of several levels
            ASSERT_EQ(
                WriteStream(data.get(), "s" + std::to_string(i * 7 % 20), Bytes(size_t(i), 9)),
                S_OK);
        Com<IStorage> inner;
        ASSERT_EQ(
            data->CreateStorage(u"Inner", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &inner),
            S_OK);
        ASSERT_EQ(WriteStream(inner.get(), "empty", {}), S_OK);
    }
    EXPECT_EQ(StgIsStorageFile(W(file).c_str()), S_OK);
    std::string expected = "storage DATA\nstorage DATA/Inner\n" + Line("DATA/Inner/empty", {}) +
                           Line("DATA/header", header) + Line("DATA/rowdata", rows);
    std::map<std::string, std::string> sorted;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "s" + std::to_string(i * 7 % 20);
        sorted[name] = Line("DATA/" + name, Bytes(size_t(i), 9));
    }
    for (const auto& [name, line] : sorted)
        expected += line;
    expected +=
        Line("below", below) + Line("exact", exact) + Line("large", large) + Line("small", small);
    EXPECT_EQ(Check(file), expected);

    const std::string listing = RunCommand("gsf list '" + file + "'");
    for (const char* path : {"DATA/rowdata", "DATA/Inner/empty", "large", "small"})
        EXPECT_NE(listing.find(path), std::string::npos) << path << "\n" << listing;
    const std::string cat = RunCommand("gsf cat '" + file + "' DATA/rowdata");
    EXPECT_EQ(std::vector<uint8_t>(cat.begin(), cat.end()), rows);
    const std::string small2 = RunCommand("gsf cat '" + file + "' small");
    EXPECT_EQ(std::vector<uint8_t>(small2.begin(), small2.end()), small);
}

TEST_F(StorageTest, FilesGsfWritesAreReadByUs) {
    ::mkdir(dir_.File("tree").c_str(), 0755);
    ::mkdir(dir_.File("tree/sub").c_str(), 0755);
    const std::map<std::string, std::vector<uint8_t>> files = {
        {"tree/a.txt", Bytes(6, 1)},
        {"tree/big.bin", Bytes(10000, 2)},
        {"tree/sub/inner.bin", Bytes(5000, 3)},
        {"tree/sub/tiny", Bytes(1, 4)},
    };
    for (const auto& [name, bytes] : files)
        PutFileBytes(dir_.File(name), bytes);
    const std::string file = dir_.File("gsf.ole");
    RunCommand("cd '" + dir_.Path() + "' && gsf createole gsf.ole tree");
    EXPECT_EQ(StgIsStorageFile(W(file).c_str()), S_OK);

    Com<IStorage> root, tree, sub;
    ASSERT_EQ(StgOpenStorage(W(file).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                             0, &root),
              S_OK);
    ASSERT_EQ(
        root->OpenStorage(u"tree", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &tree),
        S_OK);
    EXPECT_EQ(ReadStream(tree.get(), "a.txt"), files.at("tree/a.txt"));
    EXPECT_EQ(ReadStream(tree.get(), "BIG.BIN"), files.at("tree/big.bin")); // case does not matter
    ASSERT_EQ(
        tree->OpenStorage(u"sub", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub),
        S_OK);
    EXPECT_EQ(ReadStream(sub.get(), "inner.bin"), files.at("tree/sub/inner.bin"));
    EXPECT_EQ(ReadStream(sub.get(), "tiny"), files.at("tree/sub/tiny"));

    Com<IEnumSTATSTG> elements;
    ASSERT_EQ(tree->EnumElements(0, nullptr, 0, &elements), S_OK);
    std::vector<std::string> names;
    STATSTG stat;
    ULONG fetched = 0;
    while (elements->Next(1, &stat, &fetched) == S_OK) {
        names.push_back(
            std::string(stat.pwcsName,
                        stat.pwcsName + std::char_traits<char16_t>::length(stat.pwcsName)) +
            (stat.type == STGTY_STORAGE ? "/" : ":" + std::to_string(stat.cbSize.QuadPart)));
        CoTaskMemFree(stat.pwcsName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"sub/", "a.txt:6", "big.bin:10000"}));
}

// More than 109 FAT sectors: the rest of the FAT's locations go to DIFAT sectors.
TEST_F(StorageTest, LargeFilesKeepTheirFatInDifatSectors) {
    const std::string file = dir_.File("large.stg");
    const auto bytes = Bytes(9 * 1024 * 1024, 11);
    {
        Com<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(W(file).c_str(),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
                  S_OK);
        ASSERT_EQ(WriteStream(root.get(), "big", bytes), S_OK);
        ASSERT_EQ(WriteStream(root.get(), "little", Bytes(10, 1)), S_OK);
    }
    const std::vector<uint8_t> head = FileBytes(file);
    EXPECT_GT(head[72] | head[73] << 8, 0); // DIFAT sectors in use
    EXPECT_EQ(Check(file), Line("big", bytes) + Line("little", Bytes(10, 1)));
    Com<IStorage> root;
    ASSERT_EQ(StgOpenStorage(W(file).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                             0, &root),
              S_OK);
    EXPECT_EQ(ReadStream(root.get(), "big"), bytes);
}

TEST_F(StorageTest, StreamsAreOverwrittenInPlaceResizedAndDestroyed) {
    const std::string file = dir_.File("edit.stg");
    const auto first = Bytes(3000, 1), second = Bytes(200000, 2), third = Bytes(200000, 3);
    {
        Com<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(W(file).c_str(),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
                  S_OK);
        ASSERT_EQ(WriteStream(root.get(), "grows", first), S_OK);
        ASSERT_EQ(WriteStream(root.get(), "second", second), S_OK);
        ASSERT_EQ(WriteStream(root.get(), "third", third), S_OK);
    }
    const off_t before = SizeOf(file);
    std::vector<uint8_t> grows = first;
    {
        Com<IStorage> root;
        ASSERT_EQ(StgOpenStorage(W(file).c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                 nullptr, 0, &root),
                  S_OK);
        Com<IStream> stream;
        ASSERT_EQ(
            root->OpenStream(u"grows", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stream),
            S_OK);
        // Overwriting the start keeps the length and the rest.
        const auto head = Bytes(10, 7);
        ASSERT_EQ(stream->Write(head.data(), 10, nullptr), S_OK);
        std::copy(head.begin(), head.end(), grows.begin());
        // Past the mini stream cutoff and back, keeping the bytes.
        LARGE_INTEGER end{};
        ASSERT_EQ(stream->Seek(end, STREAM_SEEK_END, nullptr), S_OK);
        const auto more = Bytes(5000, 8);
        ASSERT_EQ(stream->Write(more.data(), ULONG(more.size()), nullptr), S_OK);
        grows.insert(grows.end(), more.begin(), more.end());
        stream.Reset();
        EXPECT_EQ(ReadStream(root.get(), "grows"), grows);
        ASSERT_EQ(
            root->OpenStream(u"grows", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stream),
            S_OK);
        ULARGE_INTEGER size{};
        size.QuadPart = 1000;
        ASSERT_EQ(stream->SetSize(size), S_OK);
        grows.resize(1000);
        // A seek past the end and a write leave zeros between.
        LARGE_INTEGER at{};
        at.QuadPart = 1500;
        ASSERT_EQ(stream->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
        ASSERT_EQ(stream->Write("xyz", 3, nullptr), S_OK);
        grows.resize(1500, 0);
        grows.insert(grows.end(), {'x', 'y', 'z'});
        stream.Reset();
        ASSERT_EQ(root->DestroyElement(u"SECOND"), S_OK);
        EXPECT_EQ(root->DestroyElement(u"second"), STG_E_FILENOTFOUND);
    }
    EXPECT_EQ(Check(file), Line("grows", grows) + Line("third", third));
    {
        Com<IStorage> root;
        ASSERT_EQ(StgOpenStorage(W(file).c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                 nullptr, 0, &root),
                  S_OK);
        ASSERT_EQ(WriteStream(root.get(), "again", second), S_OK); // takes the freed sectors
    }
    EXPECT_LE(SizeOf(file), before + 4096);
    EXPECT_EQ(Check(file), Line("again", second) + Line("grows", grows) + Line("third", third));
}

TEST_F(StorageTest, ModesNamesAndSharing) {
    const std::string file = dir_.File("rules.stg");
    Com<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(W(file).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                               0, &root),
              S_OK);
    Com<IStorage> other;
    EXPECT_EQ(StgOpenStorage(W(file).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                             0, &other),
              STG_E_SHAREVIOLATION);
    EXPECT_EQ(StgCreateDocfile(W(file).c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &other),
              STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(StgCreateDocfile(W(file).c_str(), STGM_TRANSACTED | STGM_READWRITE, 0, &other),
              STG_E_INVALIDFLAG);
    ASSERT_EQ(WriteStream(root.get(), "One", Bytes(5, 1)), S_OK);
    EXPECT_EQ(WriteStream(root.get(), "ONE", Bytes(5, 2)), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(WriteStream(root.get(), "one", Bytes(7, 3), STGM_CREATE), S_OK);
    for (const char* name : {"a/b", "a\\b", "a:b", "a!b", "", "0123456789012345678901234567890123"})
        EXPECT_EQ(WriteStream(root.get(), name, Bytes(1, 1)), STG_E_INVALIDNAME) << name;
    Com<IStream> once, twice;
    ASSERT_EQ(root->OpenStream(u"one", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &once), S_OK);
    EXPECT_EQ(root->OpenStream(u"one", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &twice),
              STG_E_ACCESSDENIED);
    EXPECT_EQ(root->DestroyElement(u"one"), STG_E_ACCESSDENIED); // open
    EXPECT_EQ(once->Write("x", 1, nullptr), STG_E_ACCESSDENIED); // opened for reading
    once.Reset();
    EXPECT_EQ(root->RenameElement(u"one", u"two"), S_OK);
    EXPECT_EQ(ReadStream(root.get(), "TWO"), Bytes(7, 3));
    root.Reset();

    // Readers that deny writing share the file; a read-only file refuses writes.
    Com<IStorage> reader1, reader2;
    ASSERT_EQ(StgOpenStorage(W(file).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                             0, &reader1),
              S_OK);
    ASSERT_EQ(StgOpenStorage(W(file).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                             0, &reader2),
              S_OK);
    EXPECT_EQ(WriteStream(reader1.get(), "new", Bytes(1, 1)), STG_E_ACCESSDENIED);
    EXPECT_EQ(StgOpenStorage(W(file).c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                             nullptr, 0, &other),
              STG_E_SHAREVIOLATION);

    PutFileBytes(dir_.File("plain.txt"), Bytes(600, 1));
    EXPECT_EQ(StgIsStorageFile(W(dir_.File("plain.txt")).c_str()), S_FALSE);
    EXPECT_EQ(StgIsStorageFile(W(dir_.File("missing")).c_str()), STG_E_FILENOTFOUND);
    EXPECT_EQ(
        StgOpenStorage(W(dir_.File("plain.txt")).c_str(), nullptr, STGM_READ, nullptr, 0, &other),
        STG_E_INVALIDHEADER);
    EXPECT_EQ(
        StgOpenStorage(W(dir_.File("missing")).c_str(), nullptr, STGM_READ, nullptr, 0, &other),
        STG_E_FILENOTFOUND);
}

// Damage in the tables is refused; damage anywhere else never makes a reader go past the file.
TEST_F(StorageTest, DamagedFilesAreRefusedOrReadWithinBounds) {
    const std::string file = dir_.File("good.stg");
    {
        Com<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(W(file).c_str(),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
                  S_OK);
        Com<IStorage> data;
        ASSERT_EQ(root->CreateStorage(u"DATA", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &data),
                  S_OK);
        ASSERT_EQ(WriteStream(data.get(), "rows", Bytes(20000, 1)), S_OK);
        ASSERT_EQ(WriteStream(data.get(), "head", Bytes(300, 2)), S_OK);
    }
    const std::vector<uint8_t> good = FileBytes(file);
    const std::string bad = dir_.File("bad.stg");
    auto openBad = [&](const std::vector<uint8_t>& bytes) {
        PutFileBytes(bad, bytes);
        Com<IStorage> root;
        return StgOpenStorage(W(bad).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                              0, &root);
    };
    auto put32 = [](std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    const uint32_t fatSector = good[76] | good[77] << 8 | good[78] << 16 | good[79] << 24;
    const uint32_t dirSector = good[48] | good[49] << 8 | good[50] << 16 | good[51] << 24;
    {
        std::vector<uint8_t> bytes = good;
        put32(bytes, 512 * (fatSector + 1) + 4 * dirSector, dirSector); // the directory loops
        EXPECT_EQ(openBad(bytes), STG_E_DOCFILECORRUPT);
    }
    {
        std::vector<uint8_t> bytes = good;
        put32(bytes, 44, 100000); // more FAT sectors than the file has
        EXPECT_EQ(openBad(bytes), STG_E_DOCFILECORRUPT);
    }
    {
        std::vector<uint8_t> bytes = good;
        put32(bytes, 512 * (dirSector + 1) + 76, 0); // the root is its own child
        EXPECT_EQ(openBad(bytes), STG_E_DOCFILECORRUPT);
    }
    {
        std::vector<uint8_t> bytes = good;
        bytes[30] = 10; // a sector size the format does not have
        EXPECT_EQ(openBad(bytes), STG_E_INVALIDHEADER);
        bytes.resize(300);
        EXPECT_EQ(openBad(bytes), STG_E_INVALIDHEADER);
    }
    // Random damage: whatever opens must read every stream without leaving the file.
    std::mt19937 random(5);
    int opened = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> bytes = good;
        for (int k = 0; k < 1 + int(random() % 4); ++k)
            bytes[random() % bytes.size()] = uint8_t(random());
        PutFileBytes(bad, bytes);
        Com<IStorage> root, data;
        if (FAILED(StgOpenStorage(W(bad).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE,
                                  nullptr, 0, &root)))
            continue;
        ++opened;
        if (FAILED(root->OpenStorage(u"DATA", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                     &data)))
            continue;
        for (const char16_t* name : {u"rows", u"head"}) {
            Com<IStream> stream;
            if (FAILED(
                    data->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
                continue;
            std::vector<uint8_t> buffer(65536);
            ULONG read = 0;
            while (SUCCEEDED(stream->Read(buffer.data(), ULONG(buffer.size()), &read)) &&
                   read > 0) {
            }
        }
    }
    EXPECT_GT(opened, 0);
}

} // namespace
