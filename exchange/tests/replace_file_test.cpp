// Putting a temporary file in the place of its target, through proc2data's export: the
// replacement of the normal case, the copy when the temporary file cannot be opened as a file,
// and every message on the way. Whatever fails, or wherever the writer is killed, the temporary
// file keeps the data and the target is whole.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "fixture.h"
#include "platform/tests/killed_writer.h"
#include "platform/win/winuser.h"

namespace exchange_test {
namespace {

class Replace : public ExchangeTest {
  protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        temporary_ = Path("model.Tlx");
        target_ = Path("model.zlx");
        WriteBytes(temporary_, data_);
    }
    int Run() { return ReplaceTargetFile(nullptr, temporary_.c_str(), target_.c_str()); }
    std::string SavedAs() const { return "Error. File saved as\n  " + temporary_; }
    std::string CannotRename(const std::string& reason) const {
        return "Could not rename file:\n  " + temporary_ + "\nTo:  " + target_ + "\n" + reason +
               " \nFile saved as:\n  " + temporary_;
    }

    const Bytes data_ = Bytes(20000, 0x5A);
    std::string temporary_, target_;
};

TEST_F(Replace, TheTemporaryFileTakesTheTargetsPlace) {
    WriteBytes(target_, Bytes{1, 2, 3});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadBytes(target_), data_);
    EXPECT_FALSE(Exists(temporary_));
    EXPECT_TRUE(Messages().empty());
    // With no target yet as well.
    WriteBytes(temporary_, Bytes{9});
    std::filesystem::remove(target_);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadBytes(target_), Bytes{9});
}

// The data takes the target's place with the target's mode, shared or private; a new target gets
// that of a new file.
TEST_F(Replace, TheTargetKeepsItsMode) {
    const auto modeOf = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
    };
    const mode_t old = ::umask(022);
    for (const mode_t kept : {0600, 0664}) {
        WriteBytes(target_, Bytes{1});
        ASSERT_EQ(::chmod(target_.c_str(), kept), 0);
        WriteBytes(temporary_, data_);
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(modeOf(target_), kept) << std::oct << kept;
    }
    std::filesystem::remove(target_);
    WriteBytes(temporary_, data_);
    ASSERT_EQ(::chmod(temporary_.c_str(), 0600), 0);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(modeOf(target_), 0644u);
    ::umask(old);
    EXPECT_EQ(ReadBytes(target_), data_);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Replace, AFailedRenameNamesItsReasonAndTheTemporaryFile) {
    // The target's folder is missing: not found.
    target_ = Path("missing/model.zlx");
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Messages(), std::vector<std::string>{CannotRename("Not found.")});
    EXPECT_EQ(ReadBytes(temporary_), data_);

    // Any other reason gives none: a loop of links in the target's place.
    target_ = Path("model.zlx");
    std::filesystem::create_symlink(target_, target_);
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Messages(), std::vector<std::string>{CannotRename("")});
    EXPECT_EQ(ReadBytes(temporary_), data_);
    std::filesystem::remove(target_);

    // Permission refused: another user's link in a shared folder is not followed (root alone can
    // make one here).
    if (::geteuid() != 0) return;
    const std::string shared = Path("shared");
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    WriteBytes(Path("notes"), Bytes{1});
    target_ = shared + "/model.zlx";
    std::filesystem::create_symlink(Path("notes"), target_);
    ASSERT_EQ(::lchown(target_.c_str(), 65534, 65534), 0);
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Could not delete old file:\n  " + target_ +
                                                        "\nPermission denied.",
                                                    CannotRename("Permission denied.")}));
    EXPECT_EQ(ReadBytes(Path("notes")), Bytes{1});
    EXPECT_EQ(ReadBytes(temporary_), data_);
}

// A target that is a symbolic link stays one: the file it names takes the data.
TEST_F(Replace, ALinkedTargetIsWrittenThrough) {
    WriteBytes(Path("real.zlx"), Bytes{1});
    std::filesystem::create_symlink("real.zlx", target_);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(target_));
    EXPECT_EQ(ReadBytes(Path("real.zlx")), data_);
}

// Killed after any step of the replacement, the writer leaves the old target or the new one,
// whole, and the temporary file with the data; running again puts the data in place.
TEST_F(Replace, AKillAfterEachStepLeavesTheOldTargetOrTheNew) {
    const Bytes old{1, 2, 3};
    for (const platform::WriteStep step : platform_test::kWriterSteps) {
        const std::string how = platform_test::StepName(step);
        WriteBytes(target_, old);
        WriteBytes(temporary_, data_);
        ASSERT_TRUE(platform_test::KilledAt(step, [&] { Run(); })) << how;
        EXPECT_EQ(ReadBytes(target_), step == platform::WriteStep::Renamed ? data_ : old) << how;
        EXPECT_EQ(ReadBytes(temporary_), data_) << how;
        EXPECT_EQ(Run(), 0) << how;
        EXPECT_EQ(ReadBytes(target_), data_) << how;
        EXPECT_FALSE(Exists(temporary_)) << how;
        EXPECT_FALSE(Exists(target_ + ".writing")) << how;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Replace, ATargetThatCannotBeDeletedIsReported) {
    std::filesystem::create_directory(target_);
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Could not delete old file:\n  " + target_ +
                                                        "\nPermission denied.",
                                                    CannotRename("")}));
    EXPECT_EQ(ReadBytes(temporary_), data_);
}

TEST_F(Replace, ATemporaryFileThatCannotBeOpenedIsCopiedInstead) {
    // Opening the temporary file as a file fails once; the copy then reads it.
    platform::SetFileCallFault(
        [](const char* call, const char*, void*) -> DWORD {
            return std::strcmp(call, "OpenFile") == 0 ? ERROR_SHARING_VIOLATION : 0;
        },
        nullptr);
    WriteBytes(target_, Bytes{1, 2, 3});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadBytes(target_), data_);
    EXPECT_EQ(ReadBytes(temporary_), data_) << "a copy leaves the temporary file";
    EXPECT_TRUE(Messages().empty());

    // A file of exactly two blocks ends with an empty read.
    const Bytes blocks(16384, 7);
    WriteBytes(temporary_, blocks);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadBytes(target_), blocks);
}

TEST_F(Replace, EveryFailureOfTheCopyEndsWithWhereTheDataIs) {
    // The temporary file is missing.
    std::filesystem::remove(temporary_);
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Could not open temporary file:\n  " + temporary_, SavedAs()}));

    // A folder in the temporary file's place: it opens but cannot be read.
    std::filesystem::create_directory(temporary_);
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Error reading file:\n  " + temporary_, SavedAs()}));

    // ... and when the target cannot be created, that comes first.
    target_ = Path("missing/model.zlx");
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Could not open file:\n  " + target_, SavedAs()}));
}

TEST_F(Replace, AWriteFailureOfTheCopyKeepsTheTemporaryFile) {
    platform::SetFileCallFault(
        [](const char* call, const char*, void*) -> DWORD {
            return std::strcmp(call, "OpenFile") == 0 ? ERROR_SHARING_VIOLATION : 0;
        },
        nullptr);
    {
        FileSizeLimit limit(10000); // the second block cannot be written whole
        EXPECT_EQ(Run(), -1);
    }
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Error writing file:\n  " + temporary_, SavedAs()}));
    EXPECT_EQ(ReadBytes(temporary_), data_);
}

TEST_F(Replace, OrderedMessagesAndCentredBoxes) {
    char* text = FormatOrderedMessage(10014, "T", "G", "R", "S");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Could not rename file:\n  T\nTo:  G\nR\nFile saved as:\n  S");
    std::free(text);
    text = FormatOrderedMessage(99999, "a", "b", "c", "d"); // no such text
    EXPECT_STREQ(text, "");
    std::free(text);

    // The mouse is at the centre of the 1024 x 768 screen while the box is up, and back after.
    SetCursorPos(10, 20);
    POINT during{};
    desk::SetMessageBoxHandler([&](const desk::MessageBoxEvent&) {
        GetCursorPos(&during);
        return IDCANCEL;
    });
    EXPECT_EQ(CentredMessageBox(nullptr, "Text", "Caption", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(during.x, 512);
    EXPECT_EQ(during.y, 384);
    POINT after{};
    GetCursorPos(&after);
    EXPECT_EQ(after.x, 10);
    EXPECT_EQ(after.y, 20);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "Text");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Caption");
    EXPECT_EQ(desk::MessageBoxes()[0].type, static_cast<UINT>(MB_OKCANCEL));
}

} // namespace
} // namespace exchange_test
