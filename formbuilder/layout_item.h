// The layout of a generated form in columns and rows: an item per control (CCtrlPosItem) and
// groups of items (CCtrlGroup) that can nest. A group holds its items in ascending order of their
// order keys (equal keys in the order added), knows the horizontal position of each of its columns
// and the next free vertical position. Positions are in twips. Items never own their controls;
// a group owns its items, nested groups included.
#pragma once

#include "platform/mfc/mfc.h"

class CCtrlDesc;

#define POSITEM_CONTROL 1
#define POSITEM_GROUP 2

class SUITE_EXPORT CPosListItem {
  public:
    CPosListItem() = default;
    virtual ~CPosListItem() = default;
    CPosListItem(const CPosListItem&) = delete;
    CPosListItem& operator=(const CPosListItem&) = delete;

    // 2 for a null object; otherwise stores the five values: 0.
    int Init(void* object, int kind, int order, float left, float top);
    virtual int GetKind() const = 0;

    void* GetObject() const { return m_pObject; }
    int GetColumn() const { return m_nColumn; }
    void SetColumn(int column) { m_nColumn = column; }
    int GetOrder() const { return m_nOrder; }
    float GetLeft() const { return m_fLeft; }
    float GetTop() const { return m_fTop; }
    void SetLeft(float left) { m_fLeft = left; }
    void SetTop(float top) { m_fTop = top; }

  protected:
    float m_fLeft = 0;
    float m_fTop = 0;
    void* m_pObject = nullptr; // the control, or a group's own item list
    int m_nKind = 0;
    int m_nOrder = 0;
    int m_nColumn = 0;
};

class SUITE_EXPORT CCtrlPosItem : public CPosListItem {
  public:
    // 2 for a null control, else 0.
    int Init(CCtrlDesc* control, int order, float left, float top);
    int GetKind() const override { return POSITEM_CONTROL; }
    CCtrlDesc* GetCtrl() const { return static_cast<CCtrlDesc*>(m_pObject); }
};

class SUITE_EXPORT CCtrlGroup : public CPosListItem {
  public:
    CCtrlGroup() = default;
    // Deletes every item (nested groups with their items), the list and the column positions.
    ~CCtrlGroup() override;

    // Makes the item list and max(1, columns) column positions of 0: 0, 1 when out of memory.
    int Init(int columns, float left, float top);
    int GetKind() const override { return POSITEM_GROUP; }

    // Inserts the item before the first one with a greater order key: 0, 2 for a null item.
    int AddItem(CPosListItem* item);
    // Unlinks the item without deleting it: 0; 2 null item; 3 not in the group.
    int RemoveItem(CPosListItem* item);
    CPtrList* GetItemList() const { return static_cast<CPtrList*>(m_pObject); }

    // Appends n columns at 0: 0, 1 for n of 0 (or less) or when out of memory.
    int AddColumns(int n);
    // Stores the position truncated to whole twips: 0, 1 for a column that does not exist.
    int SetColumnPos(int column, float position);
    // The position, 1.0 for a column that does not exist.
    float GetColumnPos(int column) const;
    int GetColumnCount() const { return m_pColumns ? static_cast<int>(m_pColumns->GetSize()) : 0; }
    unsigned short GetCurrY() const { return m_nCurrY; }
    void SetCurrY(unsigned short y) { m_nCurrY = y; }

  private:
    void Free();

    CDWordArray* m_pColumns = nullptr;
    unsigned short m_nCurrY = 0;
};

// The widest "Width" of the controls in a column of the group and its nested groups (order key
// 0 or less, not a data control); 65535 for a group without an item list. A column of -1
// continues the search in progress through a nested group.
SUITE_EXPORT unsigned short GetGroupColumnWidth(CCtrlGroup* group, int column);
// Gives every nested group (but the one that follows a container control) the position of the
// column: 0, 1 for a group without an item list. A column of -1 continues with the one in
// progress.
SUITE_EXPORT int SetGroupColumnPos(CCtrlGroup* group, int column, unsigned short position);
