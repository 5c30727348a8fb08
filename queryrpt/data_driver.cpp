// CDataDriver's run-time class.
#include "queryrpt/data_driver.h"

IMPLEMENT_DYNAMIC(CDataDriver, CObject)
