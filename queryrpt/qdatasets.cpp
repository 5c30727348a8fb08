// The engine's list of open datasets.
#include "queryrpt/qdatasets.h"

#include <new>

#include "queryrpt/datum.h"
#include "queryrpt/hand_out.h"
#include "queryrpt/qdataset.h"

CQDatasets::CQDatasets() {
    SetDispatchIds(IID_IQDatasets);
}

CQDatasets::~CQDatasets() {
    for (CQDataset* dataset : m_datasets) {
        dataset->CloseStorage(false);
        dataset->ForgetList();
    }
}

HRESULT CQDatasets::get_Count(LONG* out) {
    return HandOutCount(Count(), out);
}

HRESULT CQDatasets::Item(const VARIANT& item, CQDataset** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    LONG index = 0;
    const HRESULT hr = VariantToLong(&item, &index);
    if (FAILED(hr)) return hr;
    return HandOutItem(
        index, Count(), [this](LONG at) { return At(at); }, out);
}

HRESULT CQDatasets::Close() {
    for (CQDataset* dataset : m_datasets)
        if (dataset->IsBusy()) return E_ACCESSDENIED; // a sort is running over it
    // Closing takes each dataset (and its subsets) out of the list.
    while (!m_datasets.empty()) {
        CQDataset* dataset = m_datasets.front();
        dataset->CloseStorage(true);
        Remove(dataset);
    }
    return S_OK;
}

void CQDatasets::Add(CQDataset* dataset) {
    try {
        m_datasets.push_back(dataset);
    } catch (const std::bad_alloc&) {
        // An unlisted dataset still works; only the list does not show it.
    }
}

void CQDatasets::Remove(CQDataset* dataset) {
    std::erase(m_datasets, dataset);
}
