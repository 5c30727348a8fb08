// CQVUserList: the users of the current repository in a bitmap list (the user glyph, bitmap
// 20019), one line per element of a "Users" list object, sorted by name; each line's data is the
// user object's handle. The list fetches and owns its own users list when none was given (open
// with 0x42); an owner that lends a list it keeps itself sets m_pUsers back to 0 before the list
// goes. Load costs one line per user; the look-ups walk the users list, then the lines.
#pragma once

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "uibase/bitmap_list.h"

class SUITE_EXPORT CQVUserList : public CHNBitmapList {
    DECLARE_DYNAMIC(CQVUserList)
  public:
    CQVUserList();
    ~CQVUserList() override;

    // Refills the lines from m_pUsers (fetching the repository's users when it is 0).
    void Load();
    // The line of the user whose name is exactly name; -1 when none or without a users list.
    int FindUser(const char* name);
    // The line of the user whose "Server Id" is the login id; -1 when none.
    int FindServerId(long loginId);

    void GetPictureRect(CRect& rect) override;

    HQVOBJ m_pUsers = 0;

  private:
    int LineOf(HQVOBJ user);
};
