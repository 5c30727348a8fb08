// The two small classes under the repository dialogs.
//
// CQVDialog: the base of every repository dialog; its initialisation replaces "[Diagram]" in the
// caption and in every child window's text by the host's word for a model, so one set of
// templates serves both modeller hosts.
//
// CQVReportHandler: the mix-in through which a dialog offers reports to the report browser. The
// dialog opens the browser (HnBrowse with QVBrowseFillContext and QVBrowseRelease) and registers
// its handler with a report server procedure of its own that passes its six arguments on to
// QVReportServerProc. While the browser is open the dialog stays disabled and a 100 ms timer on
// it (id 1) drives the browser's idle work.
#pragma once

#include <stdint.h>

#include "outside/browselib/browselib.h"
#include "platform/mfc/mfc.h"
#include "repoui/resource_ids.h"
#include "uibase/dialogs.h"

// The id of the idle timer that a browsing dialog runs.
#define QV_BROWSE_TIMER_ID 1

class SUITE_EXPORT CQVDialog : public CHNDialog {
    DECLARE_DYNAMIC(CQVDialog)
  public:
    CQVDialog(UINT nIDTemplate, CWnd* pParentWnd, BYTE nOptions);

    BOOL OnInitDialog() override;

  protected:
    CQVDialog();

    DECLARE_MESSAGE_MAP()
};

// The text with every "[Diagram]" (string 20426) replaced by the host's word for a model (the
// class factory's persistence-unit name, the library's default factory's before a host installs
// one).
SUITE_EXPORT CString QVReplaceDiagramPlaceholder(const CString& text);

class SUITE_EXPORT CQVReportHandler {
  public:
    explicit CQVReportHandler(const char* reportClass);
    CQVReportHandler(const CQVReportHandler& other);
    CQVReportHandler& operator=(const CQVReportHandler& other);
    // Unregisters the handler from the browser.
    virtual ~CQVReportHandler();

    // The dialog window that offers the reports.
    virtual CWnd* GetReportCaller() = 0;
    // The folder path of the reports in the browser's tree ("1^Library Reports^2^").
    virtual void GetFolderPathString(CString& text) = 0;
    virtual void GetReportString(CString& text) = 0;
    virtual void GetDefString(CString& text) = 0;
    // The repository query that produces the report's rows.
    virtual void GetQueryString(CString& text) = 0;

    const char* GetReportClass() const { return m_strReportClass; }
    int IsBrowsing() const { return m_bBrowsing; }

    // Disables the caller window and starts the idle timer on it.
    void StartBrowsing();
    // Only while browsing: enables the caller window again, brings it to the top and kills the
    // timer.
    void StopBrowsing();

    // Answers the browser's requests for a handler: 1 list, 2 run, 11 accepted, 13 close.
    static int QVReportServerProc(void* context, void* handler, int request, void* first,
                                  void* second, HNBROWSEPROGRESSPROC progress);

    CString m_strReportClass;
    int m_bBrowsing = 0;
    UINT_PTR m_nTimerId = 0;

  private:
    int ServeRequest(int request, void* first, void* second);
    // The report list table "QV Dialog Reports" built from the handler's strings.
    HRTM BuildReportList();
};

// The browse context procedures handed to HnBrowse: the fill procedure writes (current
// repository, 0, 0) into the record and returns 1; the release procedure does nothing.
SUITE_EXPORT int QVBrowseFillContext(uint32_t* record);
SUITE_EXPORT void QVBrowseRelease(uint32_t value);
