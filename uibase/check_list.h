// CHNCheckList: a picture list whose picture shows whether a line is checked, which is whether it
// is selected. A single-selection list shows radio buttons (the bitmaps "RADIO_BUTTON_ON",
// "RADIO_BUTTON_OFF", "RADIO_BUTTON_ON_DIS" and "RADIO_BUTTON_OFF_DIS", which the program
// supplies among its resources); a multiple-selection list draws check boxes. The label is never
// highlighted: the picture alone shows the state.
#pragma once

#include "uibase/picture_list.h"

class SUITE_EXPORT CHNCheckList : public CHNPictureList {
  public:
    CHNCheckList();

    // A line was checked (selected); FALSE refuses it and the selection springs back.
    virtual BOOL ItemChecked(int line);
    // A line is no longer checked.
    virtual void ItemUnchecked(int line);

    BOOL LineSelected(int line) override;
    void LineUnselected(int line) override;
    void GetPictureRect(CRect& rect) override;
    void DrawPicture(CHNExtDC& dc, int line, const CRect& item, const CRect& picture,
                     CHNPictureListDrawFlags& flags) override;
    void DrawLabel(CHNExtDC& dc, int line, const CRect& item, const CRect& label,
                   const CString& text, CHNPictureListDrawFlags flags) override;

    int m_bRadio = 0;
    CBitmap m_bmpOn;
    CBitmap m_bmpOff;
    CBitmap m_bmpOnDisabled;
    CBitmap m_bmpOffDisabled;
    int m_bInitialised = 0;

  private:
    // At the first drawn picture: the kind of list, and for radio buttons their bitmaps.
    void Initialise();
    void DrawCheckBox(CHNExtDC& dc, CRect rect, const CHNPictureListDrawFlags& flags);
};
