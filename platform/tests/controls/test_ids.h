/* Ids of the control tests' resources. */
#define IDD_CONTROLS 100
#define IDD_ENTRY 101

/* Control ids run without gaps from 200 to 223, clear of the dialog ids 100 and 101, so a new
   control can take 224 without clashing with either group. */
#define IDC_LABEL 200
#define IDC_NAME 201
#define IDC_NOTES 202
#define IDC_SECRET 203
#define IDC_GROUP 204
#define IDC_SMALL 205
#define IDC_MEDIUM 206
#define IDC_LARGE 207
#define IDC_BOLD 208
#define IDC_ITALIC 209
#define IDC_LIST 210
#define IDC_MULTI 211
#define IDC_COMBO 212
#define IDC_PICTURE 213
#define IDC_GRID 214
#define IDC_APPLY 215
#define IDC_RULE 216
#define IDC_SWATCH 217
#define IDC_SHAPE 218
#define IDC_CITY 219
#define IDC_KEYS 220
#define IDC_FRUIT 221
#define IDC_FIELD 222
#define IDC_ZOOM 223
