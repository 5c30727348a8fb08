// The environment: its application object and main window, the switches and the records tests
// read.
#include <algorithm>

#include "outside/vbide/application.h"
#include "outside/vbide/vbide.h"
#include "platform/win/winuser.h"

namespace vbide {

namespace {

// Runs the environment for tests: one application object with a first project, a main window, and
// the switches and records around them. The switches and records sit in a single IdeState that the
// environment's objects share, so a failure set here affects the next matching call on an object
// already handed out. The menu, form and reference queries walk the application's objects and
// return copies, while CallLog returns the live log, which grows with later calls.
constexpr char kMainWindowClass[] = "OFEDT";

// The class is registered once per process, so a second environment finds it and only creates its
// window. Without WS_VISIBLE in the style the window stays hidden.
HWND MakeMainWindow() {
    WNDCLASSA existing{};
    if (!GetClassInfoA(nullptr, kMainWindowClass, &existing)) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = kMainWindowClass;
        RegisterClassA(&wc);
    }
    return CreateWindowExA(0, kMainWindowClass, "Project1 - Visual Basic [design]",
                           WS_OVERLAPPEDWINDOW, 0, 0, 640, 120, nullptr, nullptr, nullptr, nullptr);
}

// Walks depth first with one tab per level: a top-level menu has no tab, a line inside it has one.
// An entry without a menu ends the descent.
void AppendMenu(std::vector<std::string>& lines, const MenuItems* items, int level) {
    for (const MenuItems::Entry& entry : items->Entries()) {
        lines.push_back(std::string(static_cast<size_t>(level), '\t') + entry.caption);
        if (entry.menu) AppendMenu(lines, entry.menu->Items(), level + 1);
    }
}

} // namespace

// A null version leaves the optional unset. CoInitialize comes first and is paired with
// CoUninitialize in the destructor, so both must run on the same thread.
Ide::Ide(const char* version) : state_(std::make_shared<IdeState>()) {
    CoInitialize(nullptr);
    if (version) state_->version = version;
    application_ = new vbide::Application(state_);
    application_->Hold();
    application_->OpenProject("Project1");
    window_ = MakeMainWindow();
}

// Drop gives up only the environment's own hold. An object that is still referenced outside lives
// on and keeps the shared state alive with it.
Ide::~Ide() {
    if (window_) DestroyWindow(window_);
    application_->Drop();
    CoUninitialize();
}

// The pointer is borrowed: no reference is added, so a caller that keeps it must call AddRef
// itself.
IDispatch* Ide::Application() {
    return application_->Dispatch();
}

HWND Ide::MainWindow() const {
    return window_;
}

void Ide::SetVersion(const char* version) {
    if (version)
        state_->version = version;
    else
        state_->version.reset();
}

void Ide::OpenProject(const char* name) {
    application_->OpenProject(name ? name : "Project");
}

void Ide::CloseProjects() {
    application_->CloseProjects();
}

// The operation must equal the key given to IdeState::Call, without the argument: "Menu.Enabled"
// fails the getter, "Menu.Enabled=" the setter. It keeps failing until ClearFailures.
void Ide::Fail(const std::string& operation) {
    state_->failing.insert(operation);
}

void Ide::ClearFailures() {
    state_->failing.clear();
    state_->failingReferences.clear();
    state_->removeAnswer = 0;
}

void Ide::FailReference(const std::string& file) {
    state_->failingReferences.insert(file);
}

// With -1, MenuItems::Remove keeps the item and still returns S_OK, with -1 as its result.
void Ide::SetRemoveAnswer(short answer) {
    state_->removeAnswer = answer;
}

const std::vector<std::string>& Ide::CallLog() const {
    return state_->log;
}

void Ide::ClearLog() {
    state_->log.clear();
}

std::vector<std::string> Ide::MenuTree() const {
    std::vector<std::string> lines;
    AppendMenu(lines, application_->AddInMenu()->Items(), 0);
    return lines;
}

std::vector<std::string> Ide::References() const {
    const Project* active = application_->Active();
    return active ? active->References() : std::vector<std::string>();
}

std::vector<std::string> Ide::Forms() const {
    std::vector<std::string> forms;
    for (const Held<Project>& project : application_->Projects())
        for (const Held<Form>& form : project->Forms())
            forms.push_back(form->Text());
    return forms;
}

long Ide::OutstandingReferences() const {
    return state_->outstanding;
}

// Counts objects the environment itself holds too, so it is not zero merely because all outside
// references were returned.
size_t Ide::LiveObjects() const {
    return state_->live.size();
}

std::string Ide::AuditReport() const {
    std::vector<std::string> lines;
    for (const ObjectBase* object : state_->live)
        if (object->External() != 0)
            lines.push_back(object->Describe() + ": " + std::to_string(object->External()));
    // The live set is ordered by address, which varies between runs; sorting makes the report
    // comparable. A project Project1 with two outside references gives "Project Project1: 2", and
    // the over-release line stays last.
    std::sort(lines.begin(), lines.end());
    if (state_->overReleases != 0)
        lines.push_back("over-releases: " + std::to_string(state_->overReleases));
    std::string report;
    for (const std::string& line : lines)
        report += line + "\n";
    return report;
}

// Searches just the lines directly inside a top-level menu. If several menus share the caption,
// the search goes on until one has the line.
HRESULT Ide::ClickMenuLine(const std::string& menu, const std::string& line, VARIANT* result) {
    for (const MenuItems::Entry& entry : application_->AddInMenu()->Items()->Entries()) {
        if (!entry.menu || entry.caption != menu) continue;
        for (const MenuItems::Entry& item : entry.menu->Items()->Entries())
            if (item.line && item.caption == line) return item.line->Click(result);
    }
    return E_INVALIDARG;
}

} // namespace vbide
