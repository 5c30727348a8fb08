/* Resource ids shared by the test program's resources.rc and its tests. */
#define IDS_HELLO 1
#define IDS_SPECIALS 2
#define IDS_UNDEFINED_BYTES 3
#define IDS_MISSING 4
#define IDS_LAST_IN_BLOCK 15
#define IDS_FAR 1000
#define IDS_TOP 65535
#define IDR_NUMBERS 201
#define IDR_TYPED 7
#define IDT_USER 300
#define IDD_SAMPLE 100
#define IDC_NAME 1001
#define IDC_CHOICES 1002
