#!/usr/bin/env python3
"""Writes the 12 x 12 pictures of the repository lists (run from this folder).

Each picture is a framed tile: the frame colour tells the family (diagram types, lock states,
folders), the mark inside tells the member, so no two pictures are alike."""

import os
import sys

# The shared bitmap writer lives in scripts/ at the top of the tree.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from bmpwriter import write_bmp  # noqa: E402

WHITE, SIZE = 15, 12




def tile(frame, mark, member):
    rows = [[WHITE] * SIZE for _ in range(SIZE)]
    for i in range(SIZE):
        rows[0][i] = rows[SIZE - 1][i] = rows[i][0] = rows[i][SIZE - 1] = frame
    # The member's number as a pattern of dots inside the frame (bit i sets one 2 x 2 dot).
    for bit in range(8):
        if member >> bit & 1:
            x, y = 2 + (bit % 4) * 2, 3 + (bit // 4) * 4
            for dy in (0, 1):
                for dx in (0, 1):
                    rows[y + dy][x + dx] = mark
    return rows


# name: (resource id, frame colour, mark colour); the member number is the id's last two digits.
# The library (20266), the lock states and the folders are drawn below as pictures of their own,
# on white, which the lists and the tree draw transparent.
PICTURES = {
    "diagram": (20271, 2, 0), "template": (20268, 2, 5),
    "archived_snapshot": (20270, 6, 8), "active": (20272, 2, 9), "layout": (20273, 2, 12),
    "snapshot": (20274, 6, 0), "physical": (20282, 2, 3), "stored_display": (20259, 2, 13),
    "other_row": (20287, 7, 0), "second_unknown": (20275, 5, 0),
    "second_active": (20279, 5, 9), "second_layout": (20276, 5, 12), "second_query": (20278, 5, 10),
    "second_snapshot": (20277, 5, 6), "second_physical": (20258, 5, 3),
    "second_stored_display": (20260, 5, 13), "second_locked": (20281, 9, 5),
    "second_unlocked": (20285, 3, 5), "second_readonly": (20286, 8, 5),
    # The first picture of a "Query" diagram, which has no picture of its own in the list.
    "query": (20289, 2, 10),
}

for name, (rid, frame, mark) in PICTURES.items():
    write_bmp(name + ".bmp", tile(frame, mark, rid % 100))


# ---- Pictures drawn as pictures rather than tiles ----------------------------------------------
BLACK, GREY, SILVER, CYAN, LIME, YELLOW = 0, 8, 7, 14, 10, 11


def library_blocks():
    """A library: three overlapping blocks, cyan at the back, then green, yellow in front."""
    rows = [[WHITE] * SIZE for _ in range(SIZE)]
    for (x0, y0, colour) in ((0, 0, CYAN), (3, 3, LIME), (6, 6, YELLOW)):
        for y in range(y0, y0 + 6):
            for x in range(x0, x0 + 6):
                edge = x in (x0, x0 + 5) or y in (y0, y0 + 5)
                rows[y][x] = BLACK if edge else colour
    return rows


def latched_face():
    """The face of a latched picture button: single white and light-grey pixels in turn."""
    return [[WHITE if (x + y) % 2 == 0 else SILVER for x in range(16)] for y in range(16)]


def check_box(mark):
    """An 11 x 11 check box: black frame, white inside; 'check' draws a tick, 'third' fills grey."""
    rows = [[WHITE] * 11 for _ in range(11)]
    for i in range(11):
        rows[0][i] = rows[10][i] = rows[i][0] = rows[i][10] = BLACK
    if mark == "check":
        for x, y in ((2, 5), (3, 6), (4, 7), (5, 6), (6, 5), (7, 4), (8, 3)):
            rows[y][x] = rows[y - 1][x] = BLACK
    elif mark == "third":
        for y in range(2, 9):
            for x in range(2, 9):
                rows[y][x] = GREY
    return rows


write_bmp("library.bmp", library_blocks())
write_bmp("latched_face.bmp", latched_face())
write_bmp("box_checked.bmp", check_box("check"))
write_bmp("box_unchecked.bmp", check_box(None))
write_bmp("box_third.bmp", check_box("third"))


# ---- Lock states and folders: 12 x 12 pictures from character maps ---------------------------
def picture(art, colours):
    """Each character is a palette index by `colours`; '.' is white."""
    assert len(art) == SIZE and all(len(line) == SIZE for line in art), art
    return [[colours.get(ch, WHITE) for ch in line] for line in art]


CLOSED_LOCK = [
    "............",
    "....KKKK....",
    "...K....K...",
    "...K....K...",
    "...K....K...",
    "..BBBBBBBB..",
    "..BBBBBBBB..",
    "..BBBKKBBB..",
    "..BBBKKBBB..",
    "..BBBBBBBB..",
    "..BBBBBBBB..",
    "............",
]
OPEN_LOCK = [
    ".......KKKK.",
    "......K....K",
    "......K....K",
    "......K.....",
    "......K.....",
    "..BBBBBBBB..",
    "..BBBBBBBB..",
    "..BBBKKBBB..",
    "..BBBKKBBB..",
    "..BBBBBBBB..",
    "..BBBBBBBB..",
    "............",
]
EYE = [
    "............",
    "............",
    "...KKKKKK...",
    "..K......K..",
    ".K..BBBB..K.",
    "K..BBKKBB..K",
    "K..BBKKBB..K",
    ".K..BBBB..K.",
    "..K......K..",
    "...KKKKKK...",
    "............",
    "............",
]
FOLDER = [
    "............",
    ".KKKK.......",
    "K....K......",
    "KKKKKKKKKKK.",
    "KFFFFFFFFFK.",
    "KFFFFFFFFFK.",
    "KFFFFFFFFFK.",
    "KFFFFFFFFFK.",
    "KFFFFFFFFFK.",
    "KFFFFFFFFFK.",
    "KKKKKKKKKKK.",
    "............",
]
CYLINDER = [
    "............",
    "..KKKKKKK...",
    ".KFFFFFFFK..",
    ".KKKKKKKKK..",
    ".KFFFFFFFK..",
    ".KFFFFFFFK..",
    ".KKKKKKKKK..",
    ".KFFFFFFFK..",
    ".KFFFFFFFK..",
    ".KFFFFFFFK..",
    "..KKKKKKK...",
    "............",
]
PAGE = [
    "............",
    ".KKKKKKK....",
    ".K.....KK...",
    ".K.FF...KK..",
    ".K.FF....K..",
    ".K..K....K..",
    ".K..KKK..K..",
    ".K....FF.K..",
    ".K....FF.K..",
    ".K.......K..",
    ".KKKKKKKKK..",
    "............",
]
LOCKS = {
    "locked_session": (CLOSED_LOCK, 2),
    "locked_other": (CLOSED_LOCK, 9),
    "unlocked": (OPEN_LOCK, 12),
    "readonly": (EYE, 8),
}
for name, (art, body) in LOCKS.items():
    write_bmp(name + ".bmp", picture(art, {"K": BLACK, "B": body}))
FOLDERS = {
    "folder_repository": (CYLINDER, 6),
    "folder_library": (FOLDER, YELLOW),
    "folder_diagram": (PAGE, 12),
    "folder_template": (PAGE, 5),
    "folder_archive": (FOLDER, 3),
    "folder_snapshot": (PAGE, CYAN),
    "folder_subject_area": (PAGE, LIME),
    "folder_other": (FOLDER, SILVER),
}
for name, (art, fill) in FOLDERS.items():
    write_bmp(name + ".bmp", picture(art, {"K": BLACK, "F": fill}))


# ---- The mark of this client's own session in the session lists -----------------------------
# A yellow arrow with a black outline, and its shape in black: the list paints the shape, then
# combines the arrow onto it with the line's brush, so white shows the line's background.
ARROW = [
    "............",
    "......K.....",
    "......KK....",
    "KKKKKKKYK...",
    "KYYYYYYYYK..",
    "KYYYYYYYYYK.",
    "KYYYYYYYYK..",
    "KKKKKKKYK...",
    "......KK....",
    "......K.....",
    "............",
    "............",
]
write_bmp("own_session_mark.bmp", picture(ARROW, {"K": BLACK, "Y": YELLOW}))
write_bmp("own_session_mask.bmp", picture(ARROW, {"K": BLACK, "Y": BLACK}))


# ---- Users and permission profiles in the security lists -------------------------------------
# A user: a head and shoulders; a profile: a card with a key.
USER = [
    "....KKKK....",
    "...KSSSSK...",
    "...KSSSSK...",
    "...KSSSSK...",
    "....KSSK....",
    ".....KK.....",
    "..KKKKKKKK..",
    ".KBBBBBBBBK.",
    ".KBBBBBBBBK.",
    ".KBBBBBBBBK.",
    ".KBBBBBBBBK.",
    ".KKKKKKKKKK.",
]
PROFILE = [
    "KKKKKKKKKKKK",
    "KFFFFFFFFFFK",
    "KFYYFFFFFFFK",
    "KYFFYYYYYYFK",
    "KFYYFFFYFYFK",
    "KFFFFFFFFFFK",
    "KFKKKKKKKKFK",
    "KFFFFFFFFFFK",
    "KFKKKKKKFFFK",
    "KFFFFFFFFFFK",
    "KKKKKKKKKKKK",
    "............",
]
write_bmp("user.bmp", picture(USER, {"K": BLACK, "S": YELLOW, "B": 12}))
write_bmp("profile.bmp", picture(PROFILE, {"K": BLACK, "F": SILVER, "Y": YELLOW}))
