// Xvfb, xdotool and xwd for the tests of the display.
#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace xtest {
namespace {

// How long Xvfb may take to start on a busy machine.
constexpr int kStartMillis = 60'000;

std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

uint32_t Read32(const std::string& b, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

} // namespace

XServer::XServer() {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "pipe failed";
        return;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        error_ = "fork failed";
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (pid == 0) {
        // The server ends with the test, also when a timeout kills the test; its clients (a
        // window manager, the program) then end as their display goes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        // Xvfb picks a free display number and writes it to the pipe once it listens.
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    for (int waited = 0; waited < kStartMillis;) {
        const int r = poll(&p, 1, 250);
        waited += 250;
        if (r > 0) {
            char c;
            const ssize_t n = read(fds[0], &c, 1);
            if (n <= 0) break;
            if (c == '\n') break;
            number.push_back(c);
            continue;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            close(fds[0]);
            error_ = WIFEXITED(status) && WEXITSTATUS(status) == 127
                         ? "Xvfb is not installed (Debian package xvfb; scripts/setup installs it)"
                         : "Xvfb ended at its start";
            return;
        }
    }
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        error_ = "Xvfb did not start";
        return;
    }
    pid_ = pid;
    display_ = ":" + number;
}

XServer::~XServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

std::string UnservedDisplay() {
    // Far above the numbers Xvfb picks for itself, so that no test's server takes it meanwhile.
    for (int number = 4000; number < 5000; ++number) {
        const std::string n = std::to_string(number);
        if (access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) != 0 &&
            access(("/tmp/.X" + n + "-lock").c_str(), F_OK) != 0)
            return ":" + n;
    }
    return ":4999";
}

bool ReadXwd(const std::string& b, ScreenPicture* picture, std::string* error) {
    if (b.size() < 100) {
        *error = "xwd wrote no picture";
        return false;
    }
    // The header: 25 big-endian 32-bit words, then the window name, then the colour map.
    const uint32_t headerSize = Read32(b, 0), depth = Read32(b, 12), width = Read32(b, 16),
                   height = Read32(b, 20), byteOrder = Read32(b, 28), bitsPerPixel = Read32(b, 44),
                   bytesPerLine = Read32(b, 48), visualClass = Read32(b, 52),
                   colours = Read32(b, 76);
    // TrueColor pixels are the colours; DirectColor ones go through the colour map that xwd
    // writes after the header (12 bytes an entry: pixel, red, green, blue, flags, pad).
    constexpr uint32_t kTrueColor = 4, kDirectColor = 5;
    if ((visualClass != kTrueColor && visualClass != kDirectColor) || depth < 24 ||
        (bitsPerPixel != 24 && bitsPerPixel != 32)) {
        *error = "xwd picture is not of 24-bit colour (visual class " +
                 std::to_string(visualClass) + ", depth " + std::to_string(depth) + ", " +
                 std::to_string(bitsPerPixel) + " bits a pixel)";
        return false;
    }
    const size_t start = headerSize + static_cast<size_t>(colours) * 12;
    const size_t bytes = bitsPerPixel / 8;
    if (start + static_cast<size_t>(bytesPerLine) * height > b.size() ||
        bytesPerLine < width * bytes) {
        *error = "xwd picture is cut short";
        return false;
    }
    uint32_t ramp[3][256];
    for (uint32_t i = 0; i < 256; ++i)
        ramp[0][i] = ramp[1][i] = ramp[2][i] = i;
    if (visualClass == kDirectColor) {
        if (colours < 256) {
            *error = "xwd picture of DirectColor has no colour map";
            return false;
        }
        for (uint32_t i = 0; i < 256; ++i) {
            const size_t at = headerSize + static_cast<size_t>(i) * 12;
            const auto word = [&](size_t o) {
                return static_cast<uint32_t>(static_cast<unsigned char>(b[at + o]));
            };
            ramp[0][i] = word(4);
            ramp[1][i] = word(6);
            ramp[2][i] = word(8);
        }
    }
    picture->width = static_cast<int>(width);
    picture->height = static_cast<int>(height);
    picture->pixels.assign(static_cast<size_t>(width) * height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = start + static_cast<size_t>(y) * bytesPerLine + x * bytes;
            uint32_t v = 0;
            for (size_t i = 0; i < bytes; ++i) {
                const uint32_t byte = static_cast<unsigned char>(b[at + i]);
                v |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (bytes - 1 - i));
            }
            picture->pixels[static_cast<size_t>(y) * width + x] =
                (ramp[0][(v >> 16) & 0xFF] << 16) | (ramp[1][(v >> 8) & 0xFF] << 8) |
                ramp[2][v & 0xFF];
        }
    return true;
}

bool TakeScreenPicture(const std::string& display, ScreenPicture* picture, std::string* error) {
    const std::string command = "DISPLAY=" + Quote(display) + " xwd -root -silent 2>&1";
    std::string bytes;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            bytes.append(buffer, n);
        if (pclose(p) != 0) {
            *error = "xwd failed (Debian package x11-apps): " + bytes.substr(0, 200);
            return false;
        }
    }
    return ReadXwd(bytes, picture, error);
}

pid_t StartInputScript(const std::string& display, const std::string& script) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        execl("/bin/sh", "sh", "-ec", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

pid_t StartInput(const std::string& display, const std::string& xdotoolArguments) {
    return StartInputScript(display, "xdotool " + xdotoolArguments);
}

int FinishInput(pid_t process) {
    if (process <= 0) return -1;
    int status = 0;
    if (waitpid(process, &status, 0) != process) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace xtest
