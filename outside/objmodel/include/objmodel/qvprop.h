// Physical properties of model objects and units: CQVProperty (one value), the ordered store
// CQVDefaultPhysPropHandler that units and model objects mix in, and CQVPhysPropIter, the
// iterator over a store that GetPropertyIterator hands out.
//
// A store keeps its entries in the order they were first set; finding or setting an entry is a
// walk over the store (stores hold tens of entries, not thousands). FindProperty hands out a
// copy the caller deletes; an iterator lends the store's own entries and must not outlive it.
#pragma once

#include "objmodel/qvtypes.h"

class CQVObject;
class CQVPhysPropIter;

// Kinds of a physical property value.
#define QV_PHYSPROP_EMPTY 0 // an entry made with mode -1 that holds no value yet
#define QV_PHYSPROP_NUMBER 1
#define QV_PHYSPROP_TEXT 2
#define QV_PHYSPROP_OBJECT 3

// One physical property: id, name, kind and the value of its kind.
class SUITE_EXPORT CQVProperty {
  public:
    CQVProperty();
    CQVProperty(unsigned short id, const char* name);
    // The entry shares the characters of `name` (a catalogue's name of the id, say) until either
    // changes, instead of copying them.
    CQVProperty(unsigned short id, const CString& name);
    CQVProperty(const CQVProperty& other);
    CQVProperty& operator=(const CQVProperty& other);
    virtual ~CQVProperty();

    // The value as text: the text, a number or an object id printed as "%lu"; "" when empty.
    const char* GetText() const;
    // Same kind and value (object references compare the current id of the referenced object).
    bool SameValue(const CQVProperty& other) const;
    // The id an object reference names now (the resolved object's current id when it has one).
    uint32_t GetObjectId() const;

    // (The narrow members sit in pairs, so that an entry is 72 bytes, not 80: stores hold one
    // entry for each property of every loaded object.)
    unsigned short m_nId;
    int m_nKind;
    CString m_strName;
    unsigned long m_nNumber;
    CString m_strText;
    uint32_t m_nObjectId;
    int m_bNew;           // not stored yet: a later write inserts
    CQVObject* m_pObject; // the referenced object when loaded; it must outlive the entry
    int m_bChanged;       // set in memory since it was loaded

  private:
    mutable CString m_strBuffer; // GetText of numbers and objects
};

// The ordered store of physical properties mixed into units and model objects.
// DFLTSetPhysicalProp mode: -1 makes an empty entry when the id has none (an existing entry is
// left as it is); 1 sets the value (changed in memory); 0 sets it as loaded. isNew 1 marks the
// entry as not stored yet. They return 1 when done, 0 for id 0.
class SUITE_EXPORT CQVDefaultPhysPropHandler {
  public:
    CQVDefaultPhysPropHandler();
    CQVDefaultPhysPropHandler(const CQVDefaultPhysPropHandler&) = delete;
    CQVDefaultPhysPropHandler& operator=(const CQVDefaultPhysPropHandler&) = delete;
    virtual ~CQVDefaultPhysPropHandler();
    // The object whose properties these are (null for a store on its own).
    virtual CQVObject* GetPhysPropOwner();
    virtual int DFLTSetPhysicalProp(unsigned short id, CQVObject* value, int mode, int isNew);
    virtual int DFLTSetPhysicalProp(unsigned short id, const char* text, int mode, int isNew);
    virtual int DFLTSetPhysicalProp(unsigned short id, unsigned long number, int mode, int isNew);
    virtual int DFLTGetPhysicalPropCount();
    // A new copy of the entry (the caller deletes it); null when absent.
    virtual CQVProperty* DFLTFindProperty(const char* name);
    virtual CQVProperty* DFLTFindProperty(unsigned short id);
    // An iterator over the store's entries (the caller deletes it).
    virtual CQVPhysPropIter* DFLTGetPropertyIterator();
    virtual void DFLTClearPhysicalProps();

    // The store's own entries, in order (no copy; valid until the store changes).
    int GetStoredCount() const;
    CQVProperty* GetStoredAt(int index) const;
    CQVProperty* GetStoredProperty(unsigned short id) const;

  private:
    struct Store;
    Store* m_pStore;
};

// An iterator over a property store: Next() steps with Advance and returns each entry for
// which IncludeCurrent answers non-zero (by default the entries that hold a value). A host's
// iterator may keep its own sequence and override the four steps.
class SUITE_EXPORT CQVPhysPropIter {
  public:
    explicit CQVPhysPropIter(CQVDefaultPhysPropHandler* handler);
    CQVPhysPropIter(const CQVPhysPropIter&) = delete;
    CQVPhysPropIter& operator=(const CQVPhysPropIter&) = delete;
    // Steps to the next entry; 0 at the end.
    virtual int Advance();
    // Non-zero: Next lists the entry just passed.
    virtual int IncludeCurrent();
    // The entry just passed (lent by the store); null before the first step and at the end.
    virtual CQVProperty* GetValue();
    // Starts again before the first entry.
    virtual void Initialize();
    virtual ~CQVPhysPropIter();

    // The next listed entry; null at the end.
    CQVProperty* Next();

  protected:
    CQVDefaultPhysPropHandler* m_pHandler;
    int m_nPos; // index of the entry just passed, -1 before the first
};
