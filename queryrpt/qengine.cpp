// The engine object.
#include "queryrpt/qengine.h"

#include <memory>
#include <new>
#include <string>

#include "platform/mfc/olefactory.h"
#include "platform/ole/storage.h"
#include "queryrpt/automation_text.h"
#include "queryrpt/dataset.h"
#include "queryrpt/engine_errors.h"
#include "queryrpt/file_names.h"
#include "queryrpt/hnd_driver.h"
#include "queryrpt/qdata_grouper.h"
#include "queryrpt/qdataset.h"
#include "queryrpt/qdatasets.h"

// Creates the objects clients start from: datasets to be filled in, datasets opened from files,
// and groupers over a dataset. Each dataset made here is given the engine's list, the one
// get_Datasets hands out. OpenDataset looks at the file's format first and takes one of two paths,
// a saved compound file or a report data file read through a driver. In both, a unique_ptr owns
// the storage until a dataset exists to take it over.
IMPLEMENT_DYNCREATE(CQEngine, CDispatchHelper)

namespace {
int32_t g_liveEngines = 0;
} // namespace

CQEngine::CQEngine() {
    SetDispatchIds(IID_IQEngine);
    m_datasets = new CQDatasets;
    ++g_liveEngines;
    AfxOleLockApp(); // the server stays loaded while an engine lives
}

CQEngine::~CQEngine() {
    // Gives up only the engine's own reference. A client still holding the list from get_Datasets
    // keeps it, and so its datasets stay open; otherwise the list's destructor closes them.
    m_datasets->InternalRelease();
    --g_liveEngines;
    AfxOleUnlockApp();
}

int32_t CQEngine::LiveEngineCount() {
    return g_liveEngines;
}

HRESULT CQEngine::get_Version(BSTR* out) {
    // The result is cleared even though the call fails, so a caller that frees it regardless finds
    // null.
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CQEngine::get_Datasets(CQDatasets** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!m_datasets) return E_UNEXPECTED;
    *out = AddRefed(m_datasets);
    return S_OK;
}

HRESULT CQEngine::get_DataGroupers(void** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CQEngine::get_DisplayExceptions(VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    *out = DisplayExceptions() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQEngine::put_DisplayExceptions(VARIANT_BOOL value) {
    SetDisplayExceptions(value);
    return S_OK;
}

HRESULT CQEngine::Idle() {
    return E_NOTIMPL;
}

HRESULT CQEngine::CreateDataset(CQDataset** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Passing false for loaded leaves the new dataset in state 0, where fields can still be
    // appended.
    auto* storage = new (std::nothrow) CDataSet;
    if (!storage) return E_OUTOFMEMORY;
    *out = new (std::nothrow) CQDataset(m_datasets, storage, false);
    if (!*out) {
        // The dataset's constructor never ran, so nothing has taken over the storage.
        delete storage;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQEngine::OpenDataset(BSTR fileName, CQDataset** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!fileName) return E_POINTER;
    const std::string name = AnsiOfBstr(fileName);
    // A longer name would have to be cut, and would then name another file.
    if (name.size() > kMaxFileName) return RaiseEngineError(QE_BAD_FILE_NAME, IID_IQEngine);

    // Compared with S_OK because S_FALSE, also a success code, means the file is no compound file.
    // A failure, such as a missing file, also falls through to the driver, whose error text is
    // then reported.
    if (StgIsStorageFile(fileName) == S_OK) {
        auto storage = std::make_unique<CDataSet>();
        if (!storage->OpenSaved(name.c_str()))
            return RaiseEngineError(QE_NO_SUCH_FILE, IID_IQEngine);
        auto* dataset = new (std::nothrow) CQDataset(m_datasets, storage.get(), true);
        if (!dataset) return E_OUTOFMEMORY;
        // Released only once the dataset exists; on the early return above, the unique_ptr still
        // deletes the storage.
        storage.release();
        // Only a saved dataset file is recorded as the file name; a dataset from a report data
        // file gets none here.
        dataset->SetFileName(name);
        *out = dataset;
        return S_OK;
    }

    auto driver = std::make_unique<CHndDriver>();
    if (!driver->OpenDataFile(name.c_str())) {
        // Fetched while the driver is alive, since the return destroys it.
        const CString text = driver->GetErrorText();
        return RaiseEngineText(text, IID_IQEngine);
    }
    auto storage = std::make_unique<CDataSet>();
    // An open driver is the dataset's from here on, whatever the attachment gives.
    if (!storage->OpenDriver(driver.release(), 1))
        return RaiseEngineError(QE_DRIVER_ATTACH, IID_IQEngine);
    auto* dataset = new (std::nothrow) CQDataset(m_datasets, storage.get(), true);
    if (!dataset) return E_OUTOFMEMORY;
    storage.release();
    *out = dataset;
    return S_OK;
}

HRESULT CQEngine::OpenCustomDataset(BSTR, const VARIANT&, const VARIANT&, const VARIANT&,
                                    void** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CQEngine::CreateDataGrouper(CQDataset* dataset, CQDataGrouper** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!dataset) return E_POINTER;
    *out = new (std::nothrow) CQDataGrouper(dataset);
    return *out ? S_OK : E_OUTOFMEMORY;
}
