// The host in a process of its own: items it publishes through the shared block are read here,
// in another process, and decoded byte for byte; the block's name lives while either process
// holds it and goes when the last one lets go.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "modelapi/modelapi.h"
#include "modelapi/property_list.h"
#include "platform/win/filemapping.h"

namespace {

const FMTID kEntProp{0xFC9DEBE0u, 0xF357, 0x101B, {0x81, 0xD4, 0x00, 0x00, 0xC0, 0x1C, 0xA9, 0x92}};
const FMTID kColVldValue{
    0xFC9DEBE0u, 0xF357, 0x101B, {0x81, 0xD4, 0x00, 0x00, 0xC0, 0x1C, 0xA9, 0x9E}};
const FMTID kEsVldValue{
    0xFC9DEBE0u, 0xF357, 0x101B, {0x81, 0xD4, 0x00, 0x00, 0xC0, 0x1C, 0xA9, 0x9C}};

// The host program, driven through its command channel.
class HostProcess {
  public:
    HostProcess() {
        char self[PATH_MAX] = {};
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        std::string program = std::string(self, n > 0 ? static_cast<size_t>(n) : 0);
        program = program.substr(0, program.rfind('/')) + "/kadmo";
        const std::string model = std::string(SUITE_SAMPLES) + "/kadmo/kadmo_orders.json";
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            for (int fd : {in[0], in[1], out[0], out[1]})
                ::close(fd);
            ::execl(program.c_str(), program.c_str(), model.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toHost_ = ::fdopen(in[1], "w");
        fromHost_ = ::fdopen(out[0], "r");
        ready_ = ReadLine() == "ready";
    }
    ~HostProcess() { Quit(); }

    bool Ready() const { return ready_; }
    std::string Send(const std::string& command) {
        std::fprintf(toHost_, "%s\n", command.c_str());
        std::fflush(toHost_);
        return ReadLine();
    }
    // Ends the host; its exit status.
    int Quit() {
        if (pid_ <= 0) return -1;
        if (toHost_) std::fclose(toHost_);
        toHost_ = nullptr;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        if (fromHost_) std::fclose(fromHost_);
        fromHost_ = nullptr;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    std::string ReadLine() {
        char line[512];
        if (!fromHost_ || !std::fgets(line, sizeof line, fromHost_)) return "<closed>";
        std::string s(line);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }

    pid_t pid_ = 0;
    FILE* toHost_ = nullptr;
    FILE* fromHost_ = nullptr;
    bool ready_ = false;
};

class HostProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string session = "kadmoproc" + std::to_string(::getpid());
        ::setenv("SUITE_SESSION", session.c_str(), 1);
    }
};

// The block as this process sees it: a handle and a view, released at the end.
struct Block {
    Block() {
        handle = OpenFileMappingA(FILE_MAP_READ, FALSE, HN_SHARED_BLOCK_NAME);
        if (handle)
            view = static_cast<const uint8_t*>(MapViewOfFile(handle, FILE_MAP_READ, 0, 0, 0));
    }
    ~Block() {
        if (view) UnmapViewOfFile(view);
        if (handle) CloseHandle(handle);
    }
    HANDLE handle = nullptr;
    const uint8_t* view = nullptr;
};

bool BlockExists() {
    return Block().view != nullptr;
}

std::vector<uint8_t> Written(const CHNPropertySet& set) {
    std::vector<uint8_t> out(set.GetBlockSize());
    set.WriteToBlock(out.data());
    return out;
}

TEST_F(HostProcessTest, PublishedItemsAreReadInAnotherProcess) {
    HostProcess host;
    ASSERT_TRUE(host.Ready());
    EXPECT_FALSE(BlockExists());
    ASSERT_EQ(host.Send("build"), "ok 0");
    ASSERT_EQ(host.Send("connect 100 7 1"), "ok 1");
    ASSERT_TRUE(BlockExists());

    // The entity Customer: its set, as this process builds it from the same entries, is the
    // block's first bytes.
    CHNPropertyList customer;
    customer.AddTextEntry("ENT_PROP", "PHYSICAL_NAME", "CUSTOMER");
    customer.AddTextEntry("ENT_PROP", "DEFINITION", "A buyer of goods");
    customer.AddTextEntry("ENT_PROP", "DB_OWNER", "dbo");
    customer.BuildPropertySet();
    const std::vector<uint8_t> expected = Written(*customer.GetPropertySet());
    ASSERT_EQ(host.Send("publish entity 0 0"), "ok 0 " + std::to_string(expected.size()));
    {
        Block block;
        ASSERT_NE(block.view, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(block.view, block.view + expected.size()), expected);
        CHNPropertySet read;
        ASSERT_TRUE(read.ReadFromBlock(block.view, HN_SHARED_BLOCK_SIZE));
        const CHNProperty* name = read.GetPropertyByName(kEntProp, "PHYSICAL_NAME");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetId(), 3u);
        EXPECT_STREQ(static_cast<const char*>(name->GetRawValue()), "CUSTOMER");
    }

    // An attribute fetched afresh: its further entries and its shared list of valid values.
    const std::string answer = host.Send("publish attribute 0 2 2");
    ASSERT_EQ(answer.rfind("ok 0 ", 0), 0u) << answer;
    {
        Block block;
        CHNPropertySet read;
        ASSERT_TRUE(read.ReadFromBlock(block.view, HN_SHARED_BLOCK_SIZE));
        const CHNProperty* style = read.GetPropertyByName(kEsVldValue, "Style");
        ASSERT_NE(style, nullptr);
        EXPECT_STREQ(static_cast<const char*>(style->GetRawValue()), "DropDown");
        const CHNPropertySection* values = read.GetSection(kColVldValue);
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(values->GetPropertyCount(), 3u);
        EXPECT_STREQ(
            static_cast<const char*>(read.GetPropertyByName(kColVldValue, "Closed")->GetRawValue()),
            "C");
    }
    EXPECT_EQ(host.Send("publish entity 1 0"), "fail 3");
    EXPECT_EQ(host.Send("disconnect 7 1"), "ok 1");
    EXPECT_EQ(host.Quit(), 0);
    EXPECT_FALSE(BlockExists());
}

TEST_F(HostProcessTest, BlockLivesWhileAnyProcessHoldsIt) {
    HostProcess host;
    ASSERT_TRUE(host.Ready());
    ASSERT_EQ(host.Send("connect 100 1 1"), "ok 1");
    ASSERT_EQ(host.Send("connect 100 2 2"), "ok 1");
    auto held = std::make_unique<Block>();
    ASSERT_NE(held->view, nullptr);

    // One client leaving keeps the block for the other.
    ASSERT_EQ(host.Send("disconnect 1 1"), "ok 1");
    ASSERT_EQ(host.Send("build"), "ok 0");
    ASSERT_EQ(host.Send("publish diagram 2").rfind("ok 0 ", 0), 0u);
    CHNPropertySet read;
    ASSERT_TRUE(read.ReadFromBlock(held->view, HN_SHARED_BLOCK_SIZE));
    EXPECT_EQ(read.Header().sectionCount, 1u);

    // The host lets go of the block; this process still holds it.
    ASSERT_EQ(host.Send("disconnect 2 2"), "ok 1");
    ASSERT_EQ(host.Send("build"), "ok 0");
    EXPECT_EQ(host.Send("publish diagram 2").rfind("ok 11 ", 0), 0u);
    EXPECT_TRUE(BlockExists());
    held.reset();
    EXPECT_FALSE(BlockExists());
    EXPECT_EQ(host.Quit(), 0);
}

TEST_F(HostProcessTest, HostEndingWithClientsConnectedLeavesNoBlock) {
    HostProcess host;
    ASSERT_TRUE(host.Ready());
    ASSERT_EQ(host.Send("connect 100 1 1"), "ok 1");
    ASSERT_TRUE(BlockExists());
    EXPECT_EQ(host.Quit(), 0);
    EXPECT_FALSE(BlockExists());
}

} // namespace
