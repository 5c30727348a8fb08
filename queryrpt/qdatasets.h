// CQDatasets: the engine's list of open datasets, in the order they were opened or created. The
// list holds no references: a dataset adds itself when it is made and leaves when it is closed
// or destroyed. Destroying the list closes every listed dataset (they stay alive for whoever
// holds them, closed). Indexes count from 0; there is no look-up by name.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ole/oleauto.h"
#include "queryrpt/dispatch_helper.h"

class CQDataset;

class CQDatasets : public CDispatchHelper {
  public:
    CQDatasets();

    HRESULT get_Count(LONG* out);
    // DISP_E_BADINDEX (no error information) for an index outside the list.
    HRESULT Item(const VARIANT& item, CQDataset** out);
    // Closes every listed dataset; the list is then empty.
    HRESULT Close();

    void Add(CQDataset* dataset);
    void Remove(CQDataset* dataset);
    int32_t Count() const { return static_cast<int32_t>(m_datasets.size()); }
    CQDataset* At(int32_t index) const { return m_datasets[size_t(index)]; }

  protected:
    ~CQDatasets() override;

  private:
    std::vector<CQDataset*> m_datasets;

  public:
    BEGIN_INTERFACE_PART(Dual, IQDatasets)
    DECLARE_DUAL_DISPATCH()
    STDMETHOD(get_Count)(LONG* retval) override;
    STDMETHOD(get__NewEnum)(IUnknown** retval) override;
    STDMETHOD(Item)(VARIANT Item, IQDataset** retval) override;
    STDMETHOD(Close)() override;
    END_INTERFACE_PART(Dual)

    DECLARE_INTERFACE_MAP()
};
// The CQDatasets behind an IQDatasets of this server; null for any other object.
CQDatasets* ToCQDatasets(IQDatasets* object);
