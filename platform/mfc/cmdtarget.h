// CCmdTarget: the base of every class that receives commands and messages (applications,
// threads, windows, documents). Command routing and message maps attach here once windows exist.
#pragma once

#include "platform/mfc/object.h"

class SUITE_EXPORT CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
  public:
    CCmdTarget();
    ~CCmdTarget() override;
};
