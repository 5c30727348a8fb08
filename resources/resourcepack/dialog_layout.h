/* What the pack's dialog templates share: the frame of a modal dialog and the column of OK,
   Cancel and Help buttons at the right edge. Included by the resource scripts only. */
#ifndef RESOURCEPACK_DIALOG_LAYOUT_H
#define RESOURCEPACK_DIALOG_LAYOUT_H

#define KADMO_MODAL_STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU

/* OK, Cancel and Help, top right, in a column starting at x. */
#define KADMO_OK_CANCEL_HELP(x) \
    DEFPUSHBUTTON "OK", IDOK, x, 7, 50, 14 \
    PUSHBUTTON "Cancel", IDCANCEL, x, 24, 50, 14 \
    PUSHBUTTON "&Help", IDHELP, x, 44, 50, 14

#endif
