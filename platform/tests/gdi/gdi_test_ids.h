/* Resource ids shared by the GDI test program's resources.rc and its tests. */
#define IDB_MONO 101
#define IDB_DUO 102
#define IDB_FOUR 103
#define IDB_EIGHT 104
#define IDB_RGB24 105
#define IDB_TOPDOWN24 106
#define IDB_RLE8 107
#define IDB_CORRUPT_BPP 201
#define IDB_CORRUPT_SHORT 202
#define IDB_CORRUPT_SIZE 203
#define IDB_CORRUPT_COLORS 204
#define IDB_CORRUPT_HEADER 205
#define IDB_CORRUPT_RLE 206
