// A FIFO made where a test's code expects a file, to show that a reader refuses it at once
// instead of waiting for a writer. A reader that does wait is set free after a generous time by
// opening the FIFO's other end (again and again, for a reader that tries more than once), so a
// faulty build fails the test rather than hanging it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class FifoInPlace {
  public:
    explicit FifoInPlace(std::string path) : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    }
    ~FifoInPlace() {
        if (made_) ::unlink(path_.c_str());
    }
    FifoInPlace(const FifoInPlace&) = delete;
    FifoInPlace& operator=(const FifoInPlace&) = delete;

    bool Made() const { return made_; }
    const std::string& Path() const { return path_; }

    // Runs the call; true when it came back by itself, false when it had to be set free.
    template <class Call> bool ReturnsByItself(Call call, std::chrono::seconds limit) {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false, freed = false;
        std::thread rescuer([&] {
            std::unique_lock lock(mutex);
            if (finished.wait_for(lock, limit, [&] { return done; })) return;
            freed = true;
            while (!done) {
                // Opening for reading and writing never waits; the reader's open then returns
                // and its reads end at once.
                const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
                finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
            }
        });
        call();
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_all();
        rescuer.join();
        return !freed;
    }

  private:
    std::string path_;
    bool made_ = false;
};
