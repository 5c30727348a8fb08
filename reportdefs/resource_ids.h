/* Resource ids of the report library's string table. */
#pragma once

#define IDS_SUBCAT_COMPLETE 9
#define IDS_SUBCAT_INCOMPLETE 10
#define IDS_SUBCAT_INCLUSIVE 11
#define IDS_SUBCAT_INCLUSIVE_INCOMPLETE 12
#define IDS_SUBCAT_UNKNOWN 13
