// CQEngine: the creatable object of the automation server. It owns the list of open datasets,
// creates datasets, opens saved dataset files and report data files, and makes data groupers.
// Every engine counts as a live object of the server while it exists (LiveEngineCount) and
// locks the module it lives in, which keeps the server loaded.
#pragma once

#include <cstdint>

#include "platform/mfc/olefactory.h"
#include "platform/ole/oleauto.h"
#include "queryrpt/dispatch_helper.h"

class CQDataGrouper;
class CQDataset;
class CQDatasets;

class CQEngine : public CDispatchHelper {
    DECLARE_DYNCREATE(CQEngine)
    // The server's class factory (ProgID "OrvaneData.Engine"), defined by the server module.
    DECLARE_OLECREATE(CQEngine)
  public:
    CQEngine();

    HRESULT get_Version(BSTR* out);
    HRESULT get_Datasets(CQDatasets** out);
    HRESULT get_DataGroupers(void** out);
    HRESULT get_DisplayExceptions(VARIANT_BOOL* out);
    HRESULT put_DisplayExceptions(VARIANT_BOOL value);
    HRESULT Idle();
    HRESULT CreateDataset(CQDataset** out);
    // A saved dataset file (a compound file) or a report data file. A name whose ANSI form is
    // longer than the path limit is refused (1020) rather than cut.
    HRESULT OpenDataset(BSTR fileName, CQDataset** out);
    HRESULT OpenCustomDataset(BSTR driverClassName, const VARIANT& userNumber,
                              const VARIANT& userText1, const VARIANT& userText2, void** out);
    HRESULT CreateDataGrouper(CQDataset* dataset, CQDataGrouper** out);

    // Engines alive in the process.
    static int32_t LiveEngineCount();

  protected:
    ~CQEngine() override;

  private:
    CQDatasets* m_datasets = nullptr;

  public:
    BEGIN_INTERFACE_PART(Dual, IQEngine)
    DECLARE_DUAL_DISPATCH()
    STDMETHOD(get_Version)(BSTR* retval) override;
    STDMETHOD(get_Datasets)(IQDatasets** retval) override;
    STDMETHOD(get_DataGroupers)(IQDataGroupers** retval) override;
    STDMETHOD(get_DisplayExceptions)(VARIANT_BOOL* retval) override;
    STDMETHOD(put_DisplayExceptions)(VARIANT_BOOL arg0) override;
    STDMETHOD(Idle)() override;
    STDMETHOD(CreateDataset)(IQDataset** retval) override;
    STDMETHOD(OpenDataset)(BSTR FileName, IQDataset** retval) override;
    STDMETHOD(OpenCustomDataset)
    (BSTR DriverClassName, VARIANT UserLNum, VARIANT UserStr1, VARIANT UserStr2,
     IQDataset** retval) override;
    STDMETHOD(CreateDataGrouper)(IQDataset* Dataset, IQDataGrouper** retval) override;
    END_INTERFACE_PART(Dual)

    DECLARE_INTERFACE_MAP()
};
// The CQEngine behind an IQEngine of this server; null for any other object.
CQEngine* ToCQEngine(IQEngine* object);
