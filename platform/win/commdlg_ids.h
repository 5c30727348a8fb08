/* Control ids of the common dialogs (commdlg.h) and the ordinals of their standard templates.
   A custom template (OFN_ENABLETEMPLATE, CF_ENABLETEMPLATE, CC_ENABLETEMPLATE,
   PD_ENABLEPRINTTEMPLATE, PD_ENABLESETUPTEMPLATE) gives the controls the dialog works with these
   ids; a control the template leaves out is simply not used, and controls with other ids belong
   to the hook procedure. The values are those of the Win32 API. #define lines only, so that
   resource scripts can include this file as well as C++. */
#ifndef SUITE_COMMDLG_IDS_H
#define SUITE_COMMDLG_IDS_H

/* Push buttons, check boxes, radio buttons, group boxes, statics, lists, combo boxes, edits. */
#define psh1 0x0400
#define psh2 0x0401
#define psh3 0x0402
#define psh4 0x0403
#define psh15 0x040e
#define pshHelp psh15
#define chx1 0x0410
#define chx2 0x0411
#define rad1 0x0420
#define rad2 0x0421
#define rad3 0x0422
#define rad4 0x0423
#define grp1 0x0430
#define grp2 0x0431
#define grp3 0x0432
#define stc1 0x0440
#define stc2 0x0441
#define stc3 0x0442
#define stc4 0x0443
#define stc5 0x0444
#define stc6 0x0445
#define lst1 0x0460
#define lst2 0x0461
#define cmb1 0x0470
#define cmb2 0x0471
#define cmb3 0x0472
#define cmb4 0x0473
#define edt1 0x0480
#define edt2 0x0481
#define edt3 0x0482
#define ico1 0x043c

/* The colour dialog's fields. */
#define COLOR_LUMSCROLL 702
#define COLOR_HUE 703
#define COLOR_SAT 704
#define COLOR_LUM 705
#define COLOR_RED 706
#define COLOR_GREEN 707
#define COLOR_BLUE 708
#define COLOR_CURRENT 709
#define COLOR_RAINBOW 710
#define COLOR_ADD 712
#define COLOR_MIX 719
#define COLOR_BOX1 720
#define COLOR_CUSTOM1 721

/* Ordinals of the standard templates, as the desk reports them for dialogs without a custom
   template. */
#define FILEOPENORD 1536
#define MULTIFILEOPENORD 1537
#define PRINTDLGORD 1538
#define PRNSETUPDLGORD 1539
#define FORMATDLGORD31 1543
#define DLG_COLOR 10

#endif
