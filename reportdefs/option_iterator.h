// Iterators that walk model objects into a REPORTCONTEXT field. Start makes the first object
// current, Next the following one; a walk ends at the first element that is 0, and the field
// it moved then holds again what it held before Start. A single pass makes one object (or
// nothing) current.
//
// CListIterator walks a core list: CUdsRowIterator a row list (the element is column 0 of the
// row), CHandleListIterator a handle list. Each is configured by what its option needs: whether
// the start condition holds, which field it moves, how the list is made, whether the walk
// releases the list, and (owner-setting walks) which field takes the owner from column 1 or
// from a fixed owner. Costs: Start makes the list (the core's cost); Next is constant.
#pragma once

#include <functional>

#include "reportdefs/option.h"

class REPORTDEFS_CLASS COptionIterator {
  public:
    virtual ~COptionIterator() = default;
    virtual int Start(REPORTCONTEXT* context) = 0;
    virtual int Next(REPORTCONTEXT* context) = 0;

  protected:
    int m_nIndex = 0;
    int m_nCount = 0;
    uintptr_t m_list = 0; // the core's list handle or handle-list block
};

// Which REPORTCONTEXT field a walk moves.
using ContextField = uintptr_t REPORTCONTEXT::*;

class REPORTDEFS_CLASS CListIterator : public COptionIterator {
  public:
    struct Setup {
        ContextField field = nullptr;
        std::function<int(REPORTCONTEXT*)> canStart;       // default: always
        std::function<uintptr_t(REPORTCONTEXT*)> makeList; // 0: no list
        bool releaseList = true;                           // the walk's own list
        bool storeRow = false;                             // rows: the row, not its column 0
        ContextField ownerField = nullptr;                 // set from column 1 (rows) ...
        std::function<uintptr_t(REPORTCONTEXT*)> owner;    // ... or from this, when given
    };
    explicit CListIterator(Setup setup) : m_setup(std::move(setup)) {}

    int Start(REPORTCONTEXT* context) override;
    int Next(REPORTCONTEXT* context) override;

  protected:
    virtual int CanStart(REPORTCONTEXT* context);
    virtual uintptr_t* GetContextSlot(REPORTCONTEXT* context);
    virtual uintptr_t MakeList(REPORTCONTEXT* context);
    virtual uintptr_t GetAt(REPORTCONTEXT* context) = 0;
    virtual int ListCount() = 0;
    virtual void ReleaseList() = 0;
    // Puts the saved owner back after a walk that fetched something.
    void RestoreOwner(REPORTCONTEXT* context);

    Setup m_setup;
    uintptr_t m_current = 0;
    uintptr_t m_saved = 0;
    uintptr_t m_savedOwner = 0;
    bool m_ownerSaved = false;
};

class REPORTDEFS_CLASS CUdsRowIterator : public CListIterator {
  public:
    using CListIterator::CListIterator;
    int Next(REPORTCONTEXT* context) override;

  protected:
    uintptr_t GetAt(REPORTCONTEXT* context) override;
    int ListCount() override;
    void ReleaseList() override;
};

class REPORTDEFS_CLASS CHandleListIterator : public CListIterator {
  public:
    using CListIterator::CListIterator;
    int Next(REPORTCONTEXT* context) override;

  protected:
    uintptr_t GetAt(REPORTCONTEXT* context) override;
    int ListCount() override;
    void ReleaseList() override;
};

// A single pass: Start runs the start step (nonzero: one object), Next the end step and 0.
class REPORTDEFS_CLASS CSinglePassIterator : public COptionIterator {
  public:
    CSinglePassIterator(std::function<uintptr_t(REPORTCONTEXT*)> start,
                        std::function<void(REPORTCONTEXT*)> end = nullptr)
        : m_start(std::move(start)), m_end(std::move(end)) {}
    int Start(REPORTCONTEXT* context) override;
    int Next(REPORTCONTEXT* context) override;

  private:
    std::function<uintptr_t(REPORTCONTEXT*)> m_start;
    std::function<void(REPORTCONTEXT*)> m_end;
    bool m_started = false;
};

// A single pass that makes value current in field and puts the field back at the end; nothing
// when value is 0.
REPORTDEFS_CLASS COptionIterator* MakeFieldPass(ContextField field, uintptr_t value);

// A single pass that shows the current object as its counterpart of the other model (an
// attribute as a column, a key group as an index, ...): `object` takes the value of `from` and
// `owner` the value of `fromOwner`, both put back at the end. Nothing when `from` is 0 or
// `applies` refuses the context.
struct SeenAsSetup {
    ContextField object, owner;      // the fields the sub-options read
    ContextField from, fromOwner;    // where their values come from
    bool (*applies)(REPORTCONTEXT*); // the current object has a counterpart
};
REPORTDEFS_CLASS COptionIterator* MakeSeenAsPass(const SeenAsSetup& setup);
