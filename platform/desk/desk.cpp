// The desk: answers and records message boxes and beeps.
#include "platform/desk/desk.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/win/msgbox.h"

namespace desk {
namespace {

struct Desk {
    std::mutex mutex;
    std::deque<int> answers;
    std::function<int(const MessageBoxEvent&)> handler;
    std::vector<MessageBoxEvent> boxes;
    int beeps = 0;
    bool quiet = false;
};

Desk& TheDesk() {
    static Desk* desk = new Desk; // lives for the whole process
    return *desk;
}

struct Buttons {
    int ids[3];
    unsigned count;
};

// The buttons each type of box shows, left to right.
Buttons ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, IDCANCEL, 0}, 2};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, IDRETRY, IDIGNORE}, 3};
    case MB_YESNOCANCEL:
        return {{IDYES, IDNO, IDCANCEL}, 3};
    case MB_YESNO:
        return {{IDYES, IDNO, 0}, 2};
    case MB_RETRYCANCEL:
        return {{IDRETRY, IDCANCEL, 0}, 2};
    default:
        return {{IDOK, 0, 0}, 1};
    }
}

const char* ButtonName(int id) {
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    default:
        return "?";
    }
}

} // namespace

void QueueAnswers(std::vector<int> answers) {
    Desk& d = TheDesk();
    std::lock_guard lock(d.mutex);
    d.answers.insert(d.answers.end(), answers.begin(), answers.end());
}

void SetMessageBoxHandler(std::function<int(const MessageBoxEvent&)> handler) {
    Desk& d = TheDesk();
    std::lock_guard lock(d.mutex);
    d.handler = std::move(handler);
}

const std::vector<MessageBoxEvent>& MessageBoxes() {
    return TheDesk().boxes;
}

int BeepCount() {
    Desk& d = TheDesk();
    std::lock_guard lock(d.mutex);
    return d.beeps;
}

void Reset() {
    Desk& d = TheDesk();
    std::lock_guard lock(d.mutex);
    d.answers.clear();
    d.handler = nullptr;
    d.boxes.clear();
    d.beeps = 0;
}

void SetQuiet(bool quiet) {
    Desk& d = TheDesk();
    std::lock_guard lock(d.mutex);
    d.quiet = quiet;
}

int DefaultAnswer(UINT type) {
    const Buttons b = ButtonsOf(type);
    const unsigned n = (type & MB_DEFMASK) >> 8;
    return n < b.count ? b.ids[n] : b.ids[0];
}

int ShowMessageBox(const char* text, const char* caption, UINT type) {
    Desk& d = TheDesk();
    MessageBoxEvent box;
    box.text = text ? text : "";
    box.caption = caption ? caption : "Error"; // a box without a caption is titled "Error"
    box.type = type;

    std::function<int(const MessageBoxEvent&)> handler;
    bool answered = false;
    bool quiet;
    {
        std::lock_guard lock(d.mutex);
        quiet = d.quiet;
        if (!d.answers.empty()) {
            box.answer = d.answers.front();
            d.answers.pop_front();
            answered = true;
        } else {
            handler = d.handler;
        }
    }
    // The handler runs without the lock held: it may show boxes of its own.
    if (!answered && handler) {
        box.answer = handler(box);
        answered = true;
    }
    if (!answered) {
        box.answer = DefaultAnswer(type);
        if (!quiet)
            std::fprintf(stderr, "[message box] %s: %s [%s]\n", box.caption.c_str(),
                         box.text.c_str(), ButtonName(box.answer));
    }
    const int answer = box.answer;
    std::lock_guard lock(d.mutex);
    d.boxes.push_back(std::move(box));
    return answer;
}

void Beep() {
    Desk& d = TheDesk();
    std::lock_guard lock(d.mutex);
    ++d.beeps;
}

} // namespace desk
