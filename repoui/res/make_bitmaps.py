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
PICTURES = {
    "library": (20266, 4, 1), "diagram": (20271, 2, 0), "template": (20268, 2, 5),
    "archived_snapshot": (20270, 6, 8), "active": (20272, 2, 9), "layout": (20273, 2, 12),
    "snapshot": (20274, 6, 0), "physical": (20282, 2, 3), "stored_display": (20259, 2, 13),
    "locked_session": (20280, 9, 0), "locked_other": (20265, 1, 0), "unlocked": (20257, 3, 0),
    "readonly": (20284, 8, 0), "other_row": (20287, 7, 0), "second_unknown": (20275, 5, 0),
    "second_active": (20279, 5, 9), "second_layout": (20276, 5, 12), "second_query": (20278, 5, 10),
    "second_snapshot": (20277, 5, 6), "second_physical": (20258, 5, 3),
    "second_stored_display": (20260, 5, 13), "second_locked": (20281, 9, 5),
    "second_unlocked": (20285, 3, 5), "second_readonly": (20286, 8, 5),
    "folder_repository": (20261, 11, 0), "folder_library": (20262, 11, 4),
    "folder_diagram": (20263, 11, 2), "folder_template": (20267, 11, 5),
    "folder_archive": (20269, 11, 8), "folder_snapshot": (20283, 11, 6),
    "folder_subject_area": (20264, 11, 12), "folder_other": (20288, 11, 7),
    # The first picture of a "Query" diagram, which has no picture of its own in the list.
    "query": (20289, 2, 10),
}

for name, (rid, frame, mark) in PICTURES.items():
    write_bmp(name + ".bmp", tile(frame, mark, rid % 100))
