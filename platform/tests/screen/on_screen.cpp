// The shared part of the display tests that run a program's message loop under real X input.
#include "on_screen.h"

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "platform/desk/desk.h"
#include "platform/screen/screen.h"

// Prints the stack of the thread it runs on (the sanitizers' symbolized one where they are built
// in).
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace screentest {
namespace {

// The loop ends this long after the input script ended, for the input to arrive; the watchdog
// ends a loop whose input never came, so that a fault fails the test instead of hanging it.
constexpr UINT kTickMillis = 100;
constexpr int kQuietTicks = 4;
constexpr UINT kWatchdogMillis = 120'000;

struct LoopRun {
    pid_t input = -1;
    int status = -1;
    int quietTicks = 0;
    bool timedOut = false;
    std::function<bool()> done;
};
LoopRun* g_loop = nullptr;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_loop || g_loop->input <= 0) return;
    int status = 0;
    if (g_loop->status < 0 && waitpid(g_loop->input, &status, WNOHANG) == g_loop->input)
        g_loop->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (g_loop->status >= 0 && (!g_loop->done || g_loop->done()) &&
        ++g_loop->quietTicks == kQuietTicks)
        PostQuitMessage(0);
}

void CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_loop) return;
    g_loop->timedOut = true;
    PostQuitMessage(1);
}

// A test that has not ended after this long is stuck where no watchdog reaches (a blocking call
// of the display's libraries, a loop that does not end on WM_QUIT): it says where the main thread
// is and ends, before ctest's own limit kills it without a word.
constexpr auto kHangLimit = std::chrono::seconds(240);

void PrintStack(int) {
    static const char kHead[] = "the main thread is here:\n";
    (void)!write(2, kHead, sizeof kHead - 1);
    if (__sanitizer_print_stack_trace) {
        __sanitizer_print_stack_trace();
    } else {
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
    }
}

// Watches one test from SetUp to TearDown.
class HangGuard {
  public:
    HangGuard() : main_(pthread_self()) {
        signal(SIGUSR1, PrintStack);
        thread_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            if (ended_.wait_for(lock, kHangLimit, [this] { return done_; })) return;
            std::fprintf(stderr, "the test has not ended after %lld s\n",
                         static_cast<long long>(kHangLimit.count()));
            pthread_kill(main_, SIGUSR1);
            ended_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; });
            _exit(3);
        });
    }
    ~HangGuard() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

  private:
    pthread_t main_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

std::unique_ptr<HangGuard> g_hangGuard;

} // namespace

void OnScreen::SetUp() {
    g_hangGuard = std::make_unique<HangGuard>();
    ASSERT_TRUE(server_.ok()) << server_.error();
    if (managerKind_ != xtest::Manager::NoManager) {
        if (!xtest::WindowManager::Installed(managerKind_))
            GTEST_SKIP() << xtest::WindowManager::NotInstalled(managerKind_);
        manager_ = std::make_unique<xtest::WindowManager>(server_.display(), managerKind_);
        ASSERT_TRUE(manager_->ok()) << manager_->error();
    }
    setenv("DISPLAY", server_.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SUITE_SCREEN_SIZE");
    std::string reason;
    ASSERT_TRUE(platform::screen::Open(&reason)) << reason;
    desk::Reset();
}

void OnScreen::TearDown() {
    platform::screen::Close();
    manager_.reset();
    unsetenv("DISPLAY");
    g_hangGuard.reset();
}

int OnScreen::RunLoop(const std::string& script, const std::function<bool(MSG*)>& preTranslate,
                      const std::function<bool()>& done) {
    LoopRun run;
    run.done = done;
    run.input = xtest::StartInputScript(server_.display(), "export LC_ALL=C.UTF-8\n" + script);
    g_loop = &run;
    const UINT_PTR tick = SetTimer(nullptr, 0, kTickMillis, Tick);
    const UINT_PTR watchdog = SetTimer(nullptr, 0, kWatchdogMillis, Watchdog);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        if (preTranslate && preTranslate(&m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    KillTimer(nullptr, tick);
    KillTimer(nullptr, watchdog);
    g_loop = nullptr;
    if (run.timedOut)
        std::fprintf(stderr, "the loop's watchdog ended it after %u s: %s\n",
                     kWatchdogMillis / 1000,
                     run.status < 0 ? "the input script was still waiting"
                                    : "the script had ended, but what it caused never came about");
    // A script still waiting for input that never came ends with the loop.
    if (run.timedOut && run.status < 0) kill(run.input, SIGTERM);
    if (run.status < 0) run.status = xtest::FinishInput(run.input);
    return run.timedOut ? -2 : run.status;
}

bool OnScreen::PointTo(POINT screen) {
    const pid_t move = xtest::StartInput(server_.display(),
                                         "mousemove --sync " + Num(screen.x) + " " + Num(screen.y));
    if (xtest::FinishInput(move) != 0) return false;
    // The motion has reached the X server; the platform takes it with the next input it reads.
    for (int round = 0; round < 400; ++round) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        POINT at;
        GetCursorPos(&at);
        if (at.x == screen.x && at.y == screen.y) return true;
        usleep(50'000);
    }
    return false;
}

std::string OnScreen::AltTab() const {
    const std::string shown = std::string("$(xdotool search --onlyvisible ") +
                              xtest::SwitcherSearch(managerKind_) + " 2> /dev/null | wc -l)";
    // The pointer goes to a corner first: xfwm4's switcher shows in the middle of the screen,
    // and a pointer that rests over one of its windows' icons chooses that window (the one
    // Alt+Tab starts from, when the program's window is in the middle).
    return "xdotool mousemove 1020 760\nswitchers=" + shown + "\nxdotool keydown alt key Tab\n" +
           Until("[ " + shown + " -gt $switchers ]",
                 std::string("the switcher of ") + xtest::NameOf(managerKind_) +
                     " after Alt+Tab, Alt held",
                 "echo no switcher; xdotool keyup alt", 6) +
           "xdotool keyup alt\n";
}

::testing::AssertionResult OnScreen::ShowsAsPainted(HWND window) {
    xtest::ScreenWatch watch(server_.display(), window);
    RunLoop("true", {}, [&] { return watch.Look(); });
    if (watch.Seen()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << watch.Told();
}

const char* TestClass(const char* name, WNDPROC proc, LPCSTR cursor) {
    static std::map<std::string, bool> registered;
    if (!registered[name]) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = name;
        wc.hCursor = cursor ? LoadCursorA(nullptr, cursor) : nullptr;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        registered[name] = RegisterClassExA(&wc) != 0;
    }
    return name;
}

KeyboardMark::KeyboardMark() {
    static int made = 0;
    path_ = "/tmp/screen_keyboard_" + Num(getpid()) + "_" + Num(++made);
    unlink(path_.c_str());
}

// The marks that timers keep up to date; a timer's procedure has no room for its mark.
std::map<UINT_PTR, KeyboardMark*>& TimedMarks() {
    static std::map<UINT_PTR, KeyboardMark*> marks;
    return marks;
}

void CALLBACK UpdateTimedMark(HWND, UINT, UINT_PTR timer, DWORD) {
    if (auto it = TimedMarks().find(timer); it != TimedMarks().end()) it->second->Update();
}

KeyboardMark::~KeyboardMark() {
    if (timer_) {
        KillTimer(nullptr, timer_);
        TimedMarks().erase(timer_);
    }
    unlink(path_.c_str());
}

void KeyboardMark::UpdateFromATimer() {
    if (timer_) return;
    timer_ = SetTimer(nullptr, 0, 50, UpdateTimedMark);
    if (timer_) TimedMarks()[timer_] = this;
}

void KeyboardMark::Update() {
    // The top-level window of the program that the display heard has the keyboard.
    HWND keyboard = nullptr;
    EnumWindows(
        [](HWND top, LPARAM found) {
            if (!platform::screen::HasKeyboard(top)) return TRUE;
            *reinterpret_cast<HWND*>(found) = top;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&keyboard));
    const std::string title = keyboard ? desk::TextOf(keyboard) : "";
    if (title == named_) return;
    named_ = title;
    if (title.empty()) {
        unlink(path_.c_str());
        return;
    }
    // Whole or not at all for the script that reads it.
    const std::string written = path_ + ".new";
    std::ofstream(written) << title;
    std::rename(written.c_str(), path_.c_str());
}

std::string KeyboardMark::Export() const {
    return "export KEYBOARD='" + path_ + "'\n";
}

std::string WaitForWindow(const std::string& title) {
    return "xdotool search --sync --onlyvisible --name '^" + title + "$' windowfocus --sync\n";
}

std::string WaitForKeyboard(const std::string& title) {
    return WaitForWindow(title) +
           Until("[ \"$(cat \"$KEYBOARD\" 2> /dev/null)\" = '" + title + "' ]",
                 "the program to hear that \\\"" + title + "\\\" has the keyboard",
                 "cat \"$KEYBOARD\" 2> /dev/null || echo no window of the program has it", 7);
}

std::string Until(const std::string& condition, const std::string& what, const std::string& seen,
                  int status) {
    // By the clock rather than by the number of looks, each of which a busy machine slows.
    return "t=$(($(date +%s) + 60)); until " + condition +
           "; do if [ \"$(date +%s)\" -ge $t ]; then echo \"waited 60 s for " + what +
           "; saw instead: $(" + seen + ")\" >&2; exit " + std::to_string(status) +
           "; fi; sleep 0.1; done\n";
}

std::string UntilFocusOn(const std::string& window, const std::string& what, int status) {
    return Until("[ \"$(xdotool getwindowfocus 2> /dev/null)\" = \"" + window + "\" ]", what,
                 "echo the keyboard on window $(xdotool getwindowfocus 2> /dev/null) "
                 "\\($(xdotool getwindowfocus getwindowname 2> /dev/null)\\), the active "
                 "window $(xdotool getactivewindow 2> /dev/null)",
                 status);
}

std::string Num(long v) {
    return std::to_string(v);
}

} // namespace screentest
