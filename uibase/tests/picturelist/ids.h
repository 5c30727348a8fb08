/* Resource ids of the picture-list tests. */
#define IDB_PIC_RED 301
#define IDD_PICTURES 100
#define IDC_RADIO_LIST 101
#define IDC_BOX_LIST 102
#define IDC_BITMAP_LIST 103
#define IDC_BITMAP_COMBO 104
