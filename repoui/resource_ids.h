// Resource ids of the repository client library's pictures and texts (the connect dialog's and
// the repository map's are in connect_map_ids.h).
#pragma once

// Pictures of the repository lists.
#define IDB_QV_LIBRARY 20266
#define IDB_QV_DIAGRAM 20271
#define IDB_QV_TEMPLATE 20268
#define IDB_QV_ARCHIVED_SNAPSHOT 20270
#define IDB_QV_ACTIVE 20272
#define IDB_QV_LAYOUT 20273
#define IDB_QV_SNAPSHOT 20274
#define IDB_QV_PHYSICAL 20282
#define IDB_QV_STORED_DISPLAY 20259
#define IDB_QV_LOCKED_SESSION 20280
#define IDB_QV_LOCKED_OTHER 20265
#define IDB_QV_UNLOCKED 20257
#define IDB_QV_READONLY 20284
#define IDB_QV_OTHER_ROW 20287
#define IDB_QV_SECOND_UNKNOWN 20275
#define IDB_QV_SECOND_ACTIVE 20279
#define IDB_QV_SECOND_LAYOUT 20276
#define IDB_QV_SECOND_QUERY 20278
#define IDB_QV_SECOND_SNAPSHOT 20277
#define IDB_QV_SECOND_PHYSICAL 20258
#define IDB_QV_SECOND_STORED_DISPLAY 20260
#define IDB_QV_SECOND_LOCKED 20281
#define IDB_QV_SECOND_UNLOCKED 20285
#define IDB_QV_SECOND_READONLY 20286
#define IDB_QV_FOLDER_REPOSITORY 20261
#define IDB_QV_FOLDER_LIBRARY 20262
#define IDB_QV_FOLDER_DIAGRAM 20263
#define IDB_QV_FOLDER_TEMPLATE 20267
#define IDB_QV_FOLDER_ARCHIVE 20269
#define IDB_QV_FOLDER_SNAPSHOT 20283
#define IDB_QV_FOLDER_SUBJECT_AREA 20264
#define IDB_QV_FOLDER_OTHER 20288
#define IDB_QV_QUERY 20289

// The placeholder that the repository dialogs replace by the host's word for a model.
#define IDS_QV_DIAGRAM_PLACEHOLDER 20426
// The status text while a library opens.
#define IDS_QV_OPENING_LIBRARY 20226
