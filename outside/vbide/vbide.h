// The development environment stand-in: the extensibility objects an add-in is handed (the
// application, its add-in menu with sub-menus and menu lines, projects, forms, controls and
// properties, described in vbide.idl), the environment's main window, and a loader that connects
// an add-in, clicks its menu lines and disconnects it, all through IDispatch as the environment
// itself does.
//
// What the objects are asked is kept for tests: a call log (one line per call, "Kind.Member" with
// "=" for a property put, then the argument that matters), the forms held (as form text, the way
// the environment saves a form), the menu tree, the toolbox references of the active project, and
// a reference audit (references handed out and not yet released). Switches make chosen calls fail.
//
// Everything runs on the thread that made the Ide; nothing is locked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ole/ole2.h"
#include "platform/win/types.h"

namespace vbide {

struct IdeState;
class Application;

class SUITE_EXPORT Ide {
  public:
    // An environment with one open project "Project1" and an add-in menu holding one line of
    // its own ("Data Manager..."). `version` is the version text it reports (null: none).
    explicit Ide(const char* version = "4.0");
    ~Ide();
    Ide(const Ide&) = delete;
    Ide& operator=(const Ide&) = delete;

    // The application object as an add-in is handed it (no reference added).
    IDispatch* Application();
    // The top-level main window (window class "OFEDT").
    HWND MainWindow() const;

    // ---- Switches ----
    void SetVersion(const char* version);
    // Opens a new project (which becomes the active one), or closes every project.
    void OpenProject(const char* name);
    void CloseProjects();
    // Makes every call of an operation fail with E_FAIL: its key is the log line's first word
    // ("MenuLine.ConnectEvent", "Property.Value=", "Properties.Item").
    void Fail(const std::string& operation);
    void ClearFailures();
    // Makes the named control file's toolbox reference fail ("MSMASK16.OCX").
    void FailReference(const std::string& file);
    // The 16-bit answer MenuItems.Remove gives for an item it has (0 removes it, -1 refuses).
    void SetRemoveAnswer(short answer);

    // ---- Records ----
    const std::vector<std::string>& CallLog() const;
    void ClearLog();
    // The add-in menu: one line per item, a tab per level below it ("Kadmo", "\tForm Wizard...").
    std::vector<std::string> MenuTree() const;
    // The toolbox references of the active project in the order added ("GAUGE16.OCX {...} 1.0").
    std::vector<std::string> References() const;
    // Every form of every project as form text, in the order the forms were added.
    std::vector<std::string> Forms() const;
    // References handed out by the environment's objects and not released yet.
    long OutstandingReferences() const;
    // Objects of the environment alive now (those it holds and those held from outside).
    size_t LiveObjects() const;
    // One line per object with outstanding references, and over-releases when there were any.
    std::string AuditReport() const;

    // Clicks a line of a sub-menu of the add-in menu: every sink connected to it is called
    // through IDispatch ("InvokeClick"). S_OK when every sink answered; the last sink's result
    // in *result (when given). E_INVALIDARG when there is no such line.
    HRESULT ClickMenuLine(const std::string& menu, const std::string& line, VARIANT* result);

  private:
    std::shared_ptr<IdeState> state_;
    vbide::Application* application_ = nullptr;
    HWND window_ = nullptr;
};

// Connects an add-in to the environment as the environment does: it makes the add-in's
// connection object through COM (CLSCTX_INPROC_SERVER, asking for IDispatch) and calls
// "ConnectAddIn" with the application object; "DisconnectAddIn" with a mode, then releases it.
class SUITE_EXPORT AddInLoader {
  public:
    AddInLoader(Ide& ide, const CLSID& addIn);
    ~AddInLoader(); // disconnects a connected add-in
    AddInLoader(const AddInLoader&) = delete;
    AddInLoader& operator=(const AddInLoader&) = delete;

    // Files the add-in's class under HKEY_CLASSES_ROOT\CLSID\{clsid}\InProcServer32 with the
    // module's path, as the environment's add-in list does: true when written.
    static bool Register(const CLSID& addIn, const std::string& modulePath);

    HRESULT Connect();
    HRESULT Disconnect(long mode = 0);
    bool Connected() const { return addIn_ != nullptr; }
    HRESULT Click(const std::string& menu, const std::string& line, LONG* result = nullptr);

  private:
    HRESULT CallByName(const char16_t* name, VARIANT* argument);

    Ide& ide_;
    CLSID clsid_;
    IDispatch* addIn_ = nullptr;
};

} // namespace vbide
