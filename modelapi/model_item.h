// CHNModelItem: the base of every object that lives in a CHNObjectArray (model items, property
// entries, client records): a virtual destructor, so that whichever module made the object, its
// owner deletes it whole.
#pragma once

#include "platform/win/types.h"

class SUITE_EXPORT CHNModelItem {
  public:
    CHNModelItem() = default;
    virtual ~CHNModelItem();
    CHNModelItem(const CHNModelItem&) = delete;
    CHNModelItem& operator=(const CHNModelItem&) = delete;

  protected:
    BYTE m_reserved = 0; // always 0; keeps the item's layout
};
