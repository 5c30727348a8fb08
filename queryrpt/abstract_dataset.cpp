// CAbstractDataSet's run-time class.
#include "queryrpt/abstract_dataset.h"

IMPLEMENT_DYNAMIC(CAbstractDataSet, CObject)
