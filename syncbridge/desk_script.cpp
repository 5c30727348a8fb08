// The desk script of a scripted synchronizer run.
#include "syncbridge/desk_script.h"

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/desk/desk.h"
#include "platform/win/window.h"
#include "repoui/open_dialogs.h"
#include "repoui/picker_ids.h"
#include "syncbridge/resource_ids.h"

namespace {

// The review window's commands (the change-control manager's Continue and Cancel).
constexpr UINT kReviewContinue = 8035;
constexpr UINT kReviewCancel = 8109;

// The run's shared state. SYInstallDeskScript fills the steps, and the steps RunMain performs set
// the choices that Choose and Review read when their windows open.
struct Script {
    std::vector<std::string> steps;
    bool mainRun = false;
    std::string chooseLibrary, chooseModel; // the model the next chooser picks
    // True from the start, so a review window that comes up before a review step has run is
    // accepted.
    bool reviewAccept = true;
    std::string reviewPicture;
    bool installed = false;
};

Script& TheScript() {
    static Script script;
    return script;
}

void Report(const std::string& text) {
    printf("desk: %s\n", text.c_str());
    fflush(stdout);
}

// The text from an offset on, without the spaces around it and without the carriage return a CRLF
// file leaves at the line's end. Rest("from  Lib\M \r", 5) gives "Lib\M"; an offset at or past the
// end gives an empty string.
std::string Rest(const std::string& step, size_t from) {
    if (from >= step.size()) return "";
    std::string rest = step.substr(from);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r'))
        rest.pop_back();
    while (!rest.empty() && rest.front() == ' ')
        rest.erase(rest.begin());
    return rest;
}

bool ClickId(HWND dialog, int id) {
    return desk::Click(desk::FindControl(dialog, id));
}

// Answers the chooser that a from or to step opened, with the library and model that step stored.
// A name that is not found is reported and OK is not pressed.
void Choose(HWND hwnd) {
    Script& s = TheScript();
    CSelectDgmDlg* chooser = dynamic_cast<CSelectDgmDlg*>(CWnd::FromHandlePermanent(hwnd));
    if (!chooser) return;
    const HWND libraries = desk::FindControl(hwnd, IDC_STD_LIBRARY_LIST);
    int line = -1;
    const int count = static_cast<int>(::SendMessageA(libraries, LB_GETCOUNT, 0, 0));
    // The negative line doubles as the loop's "not found yet", so the first library whose name
    // matches exactly, case included, wins.
    for (int i = 0; i < count && line < 0; ++i) {
        char name[256] = {};
        chooser->m_libraryList.GetLibraryName(name, sizeof name, i);
        if (s.chooseLibrary == name) line = i;
    }
    if (line < 0 || !desk::SelectLine(libraries, line)) {
        Report("no library '" + s.chooseLibrary + "'");
        return;
    }
    const int model = chooser->m_pDiagramList->FindDiagramName(-1, s.chooseModel.c_str());
    if (model < 0 || !desk::SelectLine(desk::FindControl(hwnd, IDC_STD_DIAGRAM_LIST), model)) {
        Report("no model '" + s.chooseModel + "' in '" + s.chooseLibrary + "'");
        return;
    }
    ClickId(hwnd, IDOK);
}

void Review(HWND hwnd) {
    Script& s = TheScript();
    // The picture comes before the command, which may close the window.
    if (!s.reviewPicture.empty()) {
        if (platform::SaveWindowPng(hwnd, s.reviewPicture.c_str()))
            Report("review window pictured in " + s.reviewPicture);
    }
    const UINT command = s.reviewAccept ? kReviewContinue : kReviewCancel;
    // Where the toolbar does not take the click, the command goes to the window directly.
    if (!desk::ClickToolbarButton(hwnd, command)) ::SendMessageA(hwnd, WM_COMMAND, command, 0);
    Report(s.reviewAccept ? "review accepted" : "review cancelled");
}

void RunMain(HWND hwnd) {
    Script& s = TheScript();
    for (const std::string& step : s.steps) {
        bool done = true;
        if (step.rfind("direction ", 0) == 0) {
            const std::string d = Rest(step, 10);
            // Just the exact text "kadmo-zelmo" picks the model as the side to update; other text
            // picks the diagram.
            done = ClickId(hwnd, d == "kadmo-zelmo" ? IDC_SY_TO_MODEL : IDC_SY_TO_DIAGRAM);
        } else if (step.rfind("from ", 0) == 0 || step.rfind("to ", 0) == 0) {
            const bool from = step[0] == 'f';
            const std::string path = Rest(step, from ? 5 : 3);
            // The first backslash splits the path: "Lib\A\B" is library "Lib" and model "A\B".
            // Without one the whole text is the library and the model is empty.
            const size_t cut = path.find('\\');
            s.chooseLibrary = path.substr(0, cut);
            s.chooseModel = cut == std::string::npos ? "" : path.substr(cut + 1);
            done = ClickId(hwnd, from ? IDC_SY_BROWSE_FROM : IDC_SY_BROWSE_TO);
        } else if (step.rfind("options ", 0) == 0) {
            const bool byName = Rest(step, 8) == "name";
            // Queued before the click, because the click leads to a modal dialog that needs its
            // answer while it is open.
            desk::QueueDialogHandler([byName](const desk::DialogEvent& e) {
                ClickId(e.hwnd, byName ? IDC_SY_MATCH_NAME : IDC_SY_MATCH_ID);
                ClickId(e.hwnd, IDOK);
            });
            done = ClickId(hwnd, IDC_SY_OPTIONS);
        } else if (step.rfind("snapshot ", 0) == 0) {
            const std::string path = Rest(step, 9);
            done = platform::SaveWindowPng(hwnd, path.c_str());
            if (done) Report("main dialog pictured in " + path);
        } else if (step.rfind("review ", 0) == 0) {
            const std::string rest = Rest(step, 7);
            // "review accept a.png" leaves "accept a.png" here: accepted, with the picture name
            // taken after the space at 6. Both settings hold until another review step replaces
            // them.
            s.reviewAccept = rest.rfind("accept", 0) == 0;
            const size_t space = rest.find(' ');
            s.reviewPicture = space == std::string::npos ? "" : Rest(rest, space + 1);
        } else if (step == "sync") {
            done = ClickId(hwnd, IDOK);
        } else if (step == "exit") {
            done = ClickId(hwnd, IDCANCEL);
        } else {
            done = false;
        }
        if (!done) Report("could not do '" + step + "'");
    }
}

} // namespace

bool SYDeskScriptRuns() {
    return TheScript().installed;
}

bool SYInstallDeskScript(const char* path) {
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "syncbridge: cannot read the desk script %s\n", path);
        return false;
    }
    Script& s = TheScript();
    s.installed = true;
    std::string line;
    while (std::getline(in, line)) {
        line = Rest(line, 0);
        // Tested after trimming, so an indented '#' still starts a comment, while a '#' further
        // along belongs to the step.
        if (!line.empty() && line[0] != '#') s.steps.push_back(line);
    }
    desk::SetMessageBoxHandler([](const desk::MessageBoxEvent& e) {
        std::string text = e.text;
        // Line breaks become spaces so that each message box takes one line of the output.
        for (char& c : text)
            if (c == '\n') c = ' ';
        printf("message: %s\n", text.c_str());
        fflush(stdout);
        return desk::DefaultAnswer(e.type);
    });
    desk::SetDialogHandler([](const desk::DialogEvent& e) {
        Script& s = TheScript();
        if (e.templateId == IDD_SY_MAIN && !s.mainRun) {
            // Set before the steps run: they open further dialogs, whose events arrive here while
            // RunMain is still at work, and the script must not start twice.
            s.mainRun = true;
            RunMain(e.hwnd);
        } else if (e.templateId == IDD_QV_SELECT_DIAGRAM) {
            Choose(e.hwnd);
        } else if (e.frame) {
            Review(e.hwnd);
        }
    });
    return true;
}
