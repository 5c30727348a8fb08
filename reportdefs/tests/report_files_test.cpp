// Report files and blocks: writing and reading back, the files of versions 1, 2 and 3, damaged
// and newer files, and a save that fails part way.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bytes.h"
#include "fixture.h"
#include "platform/win/crtheap.h"
#include "reportdefs/report_files.h"
#include "reportdefs/report_lists.h"

namespace {

using namespace reports_test;
namespace fs = std::filesystem;

// Gives each test an open model and a scratch folder of its own process, removed again in
// TearDown. Tests either save a list with SaveReports and look at the bytes, or write bytes by
// hand and pass them to LoadReports. A list made by a test or returned by LoadReports is handed to
// DeleteReportList at the end, so pointers obtained from it through Get are used only before that.
class ReportFiles : public ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        Open("bank.json");
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir_ = fs::path(::testing::TempDir()) / ("reports_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        ModelFixture::TearDown();
    }
    std::string Path(const char* name) { return (dir_ / name).string(); }
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test loads the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::vector<uint8_t> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that can't be opened reads as an empty vector, not as an error.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    CReport* Get(CMapStringToPtr* list, const char* name) {
        void* value = nullptr;
        return list->Lookup(name, value) ? static_cast<CReport*>(value) : nullptr;
    }
    fs::path dir_;
};

TEST_F(ReportFiles, SavedListsLoadBackWithTheirNamesTextsAndSelections) {
    auto* list = new CMapStringToPtr(10);
    auto* entities = new CReport(ROCT_ENTITY);
    entities->SetDef("Every entity");
    entities->SetNote("with definitions");
    Select(entities->GetOptions(), {"Definition"});
    (*list)["Entities"] = entities;
    (*list)["Links"] = new CReport(ROCT_RELATIONSHIP);
    const std::string path = Path("saved.rpt");
    ASSERT_EQ(SaveReports(path.c_str(), list), 1);
    DeleteReportList(list);

    CMapStringToPtr* loaded = LoadReports(path.c_str());
    ASSERT_EQ(loaded->GetCount(), 2);
    CReport* back = Get(loaded, "Entities");
    ASSERT_NE(back, nullptr);
    // Checked before GetOptions is called, because a loaded report holds its options as an image
    // until they are asked for.
    EXPECT_TRUE(back->IsCompressed());
    EXPECT_TRUE(back->GetDef() == "Every entity");
    EXPECT_TRUE(back->GetNote() == "with definitions");
    EXPECT_TRUE(Child(back->GetOptions(), "Definition")->IsSelected());
    EXPECT_EQ(Get(loaded, "Links")->GetClass(), ROCT_RELATIONSHIP);

    // Saving what was loaded writes the same bytes again.
    const std::string again = Path("again.rpt");
    // By now the options of "Entities" have been opened and those of "Links" have not, so the
    // comparison covers both a tree turned back into an image and an image passed on as it was.
    ASSERT_EQ(SaveReports(again.c_str(), loaded), 1);
    DeleteReportList(loaded);
    EXPECT_EQ(Read(again), Read(path));
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

TEST_F(ReportFiles, AFileOfOneReportIsWrittenByteForByte) {
    auto* list = new CMapStringToPtr(10);
    auto* report = new CReport(ROCT_SUBCATEGORY);
    report->SetDef("Kinds");
    (*list)["Subcats"] = report;
    const std::string path = Path("one.rpt");
    ASSERT_EQ(SaveReports(path.c_str(), list), 1);
    DeleteReportList(list);
    // With nothing selected, the image is just the revision, the class and the end mark.
    Bytes image;
    image.D(3).D(35).End();
    Bytes file;
    // The layout of version 3: the file version, then for each report its name, revision, class,
    // definition, note, image length and image. An empty name ends the file.
    file.W(3)
        .S("Subcats")
        .D(3)
        .D(35)
        .S("Kinds")
        .S("")
        .D(static_cast<uint32_t>(image.data.size()))
        .Raw(image.data)
        .S("");
    EXPECT_EQ(Read(path), file.data);
}

TEST_F(ReportFiles, VersionOneFilesCarryTheirOptionsInline) {
    // A version 1 record has neither a revision nor an image length; after the note its options
    // follow directly, up to their end mark.
    Bytes file;
    file.W(1).S("Old").D(15).S("From long ago").S("note");
    // The first End closes the group and the second the whole tree. The column inside the group
    // comes back as the nested "Parent Insert", the one after it as an option at the top level.
    file.Group(2, 83, false).Column(59).End().Column(32).End();
    file.S("");
    const std::string path = Path("v1.rpt");
    Write(path, file.data);
    CMapStringToPtr* list = LoadReports(path.c_str());
    CReport* report = Get(list, "Old");
    ASSERT_NE(report, nullptr);
    // Loading alone brings the report to revision 3 and packs it, before its options are read.
    EXPECT_EQ(report->GetRev(), 3u);
    EXPECT_TRUE(report->IsCompressed());
    EXPECT_TRUE(report->GetDef() == "From long ago");
    EXPECT_TRUE(At(report->GetOptions(), {"Referential Integrity", "Parent Insert"})->IsSelected());
    EXPECT_TRUE(Child(report->GetOptions(), "Parent to Child Phrase")->IsSelected());
    DeleteReportList(list);
}

TEST_F(ReportFiles, VersionTwoReportsKeepRevisionTwoUntilExpanded) {
    Bytes image2;
    // An image of revision 2 starts with the class; unlike one of revision 3, it has no revision
    // number in front.
    image2.D(4).Column(2).End();
    Bytes file;
    file.W(2);
    file.S("Kept").D(4).S("").S("").D(static_cast<uint32_t>(image2.data.size())).Raw(image2.data);
    file.S("Opened").D(4).S("").S("").D(static_cast<uint32_t>(image2.data.size())).Raw(image2.data);
    file.S("");
    const std::string path = Path("v2.rpt");
    Write(path, file.data);
    CMapStringToPtr* list = LoadReports(path.c_str());
    ASSERT_EQ(list->GetCount(), 2);
    // Only the revision is read here. Asking "Kept" for its options before the save would expand
    // it and spoil the check below.
    EXPECT_EQ(Get(list, "Kept")->GetRev(), 2u);
    // GetOptions expands this report, which is why it is saved as revision 3 while its neighbour
    // stays at 2.
    EXPECT_TRUE(Child(Get(list, "Opened")->GetOptions(), "Definition")->IsSelected());
    const std::string saved = Path("v2to3.rpt");
    ASSERT_EQ(SaveReports(saved.c_str(), list), 1);
    DeleteReportList(list);

    list = LoadReports(saved.c_str());
    EXPECT_EQ(Get(list, "Kept")->GetRev(), 2u); // written with its own revision and image
    EXPECT_EQ(Get(list, "Opened")->GetRev(), 3u);
    // The old image must still open after being carried inside a version 3 file.
    EXPECT_TRUE(Child(Get(list, "Kept")->GetOptions(), "Definition")->IsSelected());
    DeleteReportList(list);
}

TEST_F(ReportFiles, DamagedNewerAndMissingFilesAreReportedAndGiveEmptyLists) {
    Bytes good;
    good.D(3).D(4).End();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> messages;
    };
    // Each case pairs a file with the exact messages it causes, in order. A file with a version
    // and an empty name is valid and silent. The length 0x7FFFFFF0 is followed by only one number,
    // so it must be refused against what the file really holds. A record that stops after its
    // definition gives two messages, the failed read and then the damage.
    const std::vector<Case> cases = {
        {"empty file", {}, {"Unable to read report defs."}},
        {"no reports", Bytes().W(3).S("").data, {}},
        {"class 48",
         Bytes().W(3).S("A").D(3).D(48).S("").S("").D(0).S("").data,
         {"Report file is corrupted!"}},
        {"length beyond the file",
         Bytes().W(3).S("A").D(3).D(4).S("").S("").D(0x7FFFFFF0).D(3).data,
         {"Report file is corrupted!"}},
        {"cut in a record",
         Bytes().W(3).S("A").D(3).D(4).S("d").data,
         {"Unable to read report defs.", "Report file is corrupted!"}},
        {"damaged second record after a good one",
         Bytes()
             .W(3)
             .S("A")
             .D(3)
             .D(4)
             .S("")
             .S("")
             .D(12)
             .Raw(good.data)
             .S("B")
             .D(3)
             .D(99)
             .S("")
             .S("")
             .D(0)
             .S("")
             .data,
         {"Report file is corrupted!"}},
        {"version 4",
         Bytes().W(4).S("A").data,
         {"Report file version 4 is newer than this program reads."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desk::Reset();
        desk::SetQuiet(true);
        const std::string path = Path("damaged.rpt");
        Write(path, c.bytes);
        CMapStringToPtr* list = LoadReports(path.c_str());
        // The result is an empty list, not null, and it still has to be deleted. One bad record
        // empties the whole list: the good report "A" ahead of the damaged "B" is not kept either.
        EXPECT_EQ(list->GetCount(), 0);
        EXPECT_EQ(Messages(), c.messages);
        DeleteReportList(list);
    }
    desk::Reset();
    desk::SetQuiet(true);
    CMapStringToPtr* none = LoadReports(Path("missing.rpt").c_str());
    EXPECT_EQ(none->GetCount(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to locate report file."});
    DeleteReportList(none);
}

TEST_F(ReportFiles, AFailedSaveLeavesTheOldFileAndSaysSo) {
    auto* list = new CMapStringToPtr(10);
    auto* big = new CReport(ROCT_ENTITY);
    // 200000 characters are far more than the 4096 bytes the limit below allows, so the save can't
    // complete.
    big->SetDef(CString('x', 200000));
    (*list)["Big"] = big;
    const std::string path = Path("kept.rpt");
    Write(path, Bytes().W(3).S("").data);
    const std::vector<uint8_t> before = Read(path);

    // A file size limit makes the writes fail part way.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error that SaveReports can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const int saved = SaveReports(path.c_str(), list);
    // The limit applies to the whole process, so it is lifted before any check runs. Only the soft
    // limit was lowered, which is why it can be raised again without special rights.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(saved, 0);
    EXPECT_EQ(Read(path), before);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to write to report file:\n" + path +
                                                   "\nPlease save to a different file."});
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1); // no temporary file left behind

    desk::Reset();
    desk::SetQuiet(true);
    // The folder doesn't exist, so the save fails before anything is written. The list is the same
    // one as before: a failed save leaves it usable and still owned by the test.
    const std::string nowhere = Path("no/such/folder/x.rpt");
    EXPECT_EQ(SaveReports(nowhere.c_str(), list), 0);
    EXPECT_EQ(Messages().size(), 1u);
    DeleteReportList(list);
}

// A report file saved over keeps its mode, shared or private; a new one takes the umask. One that
// is a symbolic link is written through it: the link stays and the file it names is replaced.
TEST_F(ReportFiles, ASavedFileKeepsItsModeAndIsWrittenThroughALink) {
    const auto modeOf = [](const std::string& path) {
        struct stat st {};
        // A failed stat gives a value with bits outside 07777, so it can't equal a real mode.
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
    };
    auto* list = new CMapStringToPtr(10);
    (*list)["Entities"] = new CReport(ROCT_ENTITY);
    const std::string path = Path("kept.rpt");
    // A new file is asked for with 0666, and the mask 027 takes away group write and all rights of
    // others: 0640.
    const mode_t old = ::umask(027);
    EXPECT_EQ(SaveReports(path.c_str(), list), 1);
    EXPECT_EQ(modeOf(path), 0640u);
    // Neither mode is what the mask would give. 0600 shows that a private file isn't opened up to
    // 0640, and 0664 that a shared one doesn't lose its group write.
    for (const mode_t kept : {0600, 0664}) {
        ASSERT_EQ(::chmod(path.c_str(), kept), 0);
        EXPECT_EQ(SaveReports(path.c_str(), list), 1);
        EXPECT_EQ(modeOf(path), kept) << std::oct << kept;
    }
    ::umask(old);

    fs::create_directory(dir_ / "real");
    // The target is relative, so it is resolved from the link's own folder. It doesn't exist yet:
    // the first save has to create it through the link, and the second replaces it.
    fs::create_symlink("real/linked.rpt", dir_ / "linked.rpt");
    const std::string link = Path("linked.rpt");
    EXPECT_EQ(SaveReports(link.c_str(), list), 1);
    EXPECT_EQ(SaveReports(link.c_str(), list), 1);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(Path("real/linked.rpt")), Read(path));
    // One entry means that no temporary file stays behind in the folder the link points to.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 1);
    DeleteReportList(list);
    EXPECT_TRUE(desk::MessageBoxes().empty());
}

TEST_F(ReportFiles, BlocksCarryOneReport) {
    CReport report(ROCT_ATTRIBUTE);
    report.SetDef("Attributes");
    Select(report.GetOptions(), {"Required"});
    unsigned char* block = nullptr;
    long length = 0;
    GetImageFromReport(&report, block, length);
    ASSERT_NE(block, nullptr);
    // The report rebuilt from a block belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CReport> back(GetReportFromImage(block, static_cast<unsigned>(length)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetClass(), ROCT_ATTRIBUTE);
    EXPECT_TRUE(back->GetDef() == "Attributes");
    long a = 0, b = 0;
    unsigned char* x = back->GetArchive(a);
    unsigned char* y = report.GetArchive(b);
    // Equal lengths are required first, so that memcmp doesn't read past the shorter image.
    ASSERT_EQ(a, b);
    EXPECT_EQ(std::memcmp(x, y, static_cast<size_t>(a)), 0);
    block[0] = 4; // a newer block
    EXPECT_EQ(GetReportFromImage(block, static_cast<unsigned>(length)), nullptr);
    EXPECT_EQ(GetReportFromImage(block, 1), nullptr);
    // The block was allocated by GetImageFromReport and is released by the caller, with crt_free
    // and not with delete.
    crt_free(block);
}

} // namespace
