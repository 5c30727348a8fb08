// The update engine's public classes: an update (CQVUpdate and one class per kind of operation)
// and an update script (CQVUpdateScript: CQVSingleScript for one direction, CQVParallelScript for
// two sides compared with each other).
//
// A script is made through the factory (CreateSingleScript, CreateParallelScript), built once
// (Build: pairing, then the list), may be trimmed by its host (take an update out of the list with
// RemoveUpdate, or GetUpdateList().RemoveAt + Unlink + delete), is shown as a dry run and applied
// at most once (ServerExecute, inside the apply's transaction). Deleting the script deletes its
// updates, their display items and lists, and the stand-ins it made for absent partners.
//
// An update keeps a use of each object it names (its object, its target, a member or a display),
// so the objects outlive it. Links between updates (causes, caused updates) are two-way and are
// taken apart by Unlink. Costs: Build pairs each container's children by id (a map look-up) and
// then by identity (each remaining target against the remaining source objects of its class), so
// a pass is linear when everything pairs by id and quadratic in the unpaired rest.
#pragma once

#include "objmodel/qvobject.h"
#include "objmodel/qvprop.h"
#include "platform/mfc/list.h"

// Status bits of CQVUpdate::m_wStatus.
#define QV_UPDATE_EXECUTED 0x01   // run by ServerExecute
#define QV_UPDATE_CANCELLED 0x02  // cancelled by the user
#define QV_UPDATE_PROHIBITED 0x04 // not allowed to the session's user
#define QV_UPDATE_EDITED 0x08     // carries a value edited in the review
#define QV_UPDATE_CAUSE_OFF 0x10  // not run because a cause is cancelled or prohibited
#define QV_UPDATE_CONFLICT 0x20   // in conflict with the other side of a two-way script
#define QV_UPDATE_GRAPHICAL 0x40  // a graphical (feature) change
// An update runs only when none of these bits is set.
#define QV_UPDATE_NOT_RUN (QV_UPDATE_CANCELLED | QV_UPDATE_PROHIBITED | QV_UPDATE_CAUSE_OFF)

// Categories (CQVUpdate::GetCategory).
#define QV_CATEGORY_CREATE 1
#define QV_CATEGORY_DELETE 2
#define QV_CATEGORY_CHANGE 3     // change of an object present on both sides
#define QV_CATEGORY_COMPLETION 4 // change that completes an object created by the same script
#define QV_CATEGORY_EXPLANATION 5

// Options of Update, Diff and the script builds.
#define QV_UPDATE_NO_REVIEW 0x01      // apply without review
#define QV_UPDATE_REVIEW_ONLY 0x02    // review, apply nothing
#define QV_UPDATE_CONFLICTS_ONLY 0x04 // show only updates in conflict

class CQVUpdateScript;
struct QVUpdateLinks; // the engine's private part of an update

// One operation of a script. m_pObject is the object the operation runs on: the source object,
// except for a delete, which runs on the target object; m_pTarget is its twin (0 for creates and
// deletes).
class SUITE_EXPORT CQVUpdate {
  public:
    CQVUpdate(int kind, CQVObject* object, CQVObject* target, int category);
    CQVUpdate(const CQVUpdate&) = delete;
    CQVUpdate& operator=(const CQVUpdate&) = delete;
    virtual ~CQVUpdate();
    virtual int GetCategory();
    // Runs the operation through the object's Server* virtual; 0 done.
    virtual KDMRC Execute();
    // The review's line: "{\bCreate\} Entity 'Customer'", "{\bUpdate\} ...: {\uName\} 'a' -> 'b'".
    virtual void Describe(CString& text);

    // Takes the update out of its causes' and caused updates' lists (a caused update left
    // without causes becomes top-level) and deletes its display items. Whoever takes an update
    // out of a script's list unlinks and deletes it.
    void Unlink();
    // Records that cause brings this update about (both sides; once).
    void AddCause(CQVUpdate* cause);
    int GetCauseCount() const;
    CQVUpdate* GetCause(int index) const;
    int GetCausedCount() const;
    CQVUpdate* GetCaused(int index) const;
    // Top-level: found by the comparison itself (it may still have causes), or left without
    // causes by Unlink.
    int IsTopLevel() const;
    void SetTopLevel(int topLevel);
    int IsRunnable() const { return (m_wStatus & QV_UPDATE_NOT_RUN) == 0; }
    // The C API handle of the update (lent; it dies with the update).
    HQVUPDATE GetHandle();
    QVUpdateLinks* Links() const { return m_pLinks; }

    int m_nKind; // CQVRepository::m_nDo*
    CQVObject* m_pObject;
    CQVObject* m_pTarget;
    unsigned short m_wStatus;
    int m_nCategory;

  private:
    QVUpdateLinks* m_pLinks;
};

// Creates m_pObject (its typed ServerCreate).
class SUITE_EXPORT CQVDoCreate : public CQVUpdate {
  public:
    explicit CQVDoCreate(CQVObject* object);
    ~CQVDoCreate() override;
    KDMRC Execute() override;
};

// Deletes m_pObject (a target object) with its contents.
class SUITE_EXPORT CQVDoDelete : public CQVUpdate {
  public:
    explicit CQVDoDelete(CQVObject* object);
    ~CQVDoDelete() override;
    KDMRC Execute() override;
};

// Writes a row column or text property ("Name", "Description", "Definition", ...) from the
// object's in-memory value. An edited value replaces the in-memory value before the apply.
class SUITE_EXPORT CQVDoSetProperty : public CQVUpdate {
  public:
    CQVDoSetProperty(CQVObject* object, CQVObject* target, const char* name);
    ~CQVDoSetProperty() override;
    KDMRC Execute() override;
    CString m_strName;
};

// Writes a physical property: a copy of the source's entry (an edited value changes the copy).
class SUITE_EXPORT CQVDoSetPhysicalProp : public CQVUpdate {
  public:
    CQVDoSetPhysicalProp(CQVObject* object, CQVObject* target, const CQVProperty& property);
    ~CQVDoSetPhysicalProp() override;
    KDMRC Execute() override;
    CQVProperty m_Property;
};

// Writes the feature of an object on a display.
class SUITE_EXPORT CQVDoSetFeature : public CQVUpdate {
  public:
    CQVDoSetFeature(CQVObject* object, CQVObject* target, unsigned short featureId,
                    CQVObject* display, int category);
    ~CQVDoSetFeature() override;
    KDMRC Execute() override;
    unsigned short m_nFeatureId;
    CQVObject* m_pDisplay;
};

// Adds a member to the subject area m_pObject.
class SUITE_EXPORT CQVDoAddMember : public CQVUpdate {
  public:
    CQVDoAddMember(CQVObject* area, CQVObject* target, CQVObject* member, int category);
    ~CQVDoAddMember() override;
    KDMRC Execute() override;
    CQVObject* m_pMember;
};

// Removes a member from the subject area m_pObject.
class SUITE_EXPORT CQVDoRemoveMember : public CQVUpdate {
  public:
    CQVDoRemoveMember(CQVObject* area, CQVObject* target, CQVObject* member);
    ~CQVDoRemoveMember() override;
    KDMRC Execute() override;
    CQVObject* m_pMember;
};

struct QVScriptState; // the engine's private part of a script

// A list of updates in execution order, made from two units (or two lists of objects).
class SUITE_EXPORT CQVUpdateScript {
  public:
    explicit CQVUpdateScript(CQVObject* owner);
    CQVUpdateScript(const CQVUpdateScript&) = delete;
    CQVUpdateScript& operator=(const CQVUpdateScript&) = delete;
    virtual ~CQVUpdateScript();
    // Pairs first (the target) with second (the source) and lists the updates that make the
    // target like the source. kind: 1 one-way, 2 two-way (0 reads as 1); options as Update's.
    virtual KDMRC Build(CQVObject* first, CQVObject* second, int kind, int options, int reserved);
    // Runs the runnable updates in list order (status bit 0x01 when done); the first failure
    // stops the walk and is returned.
    virtual KDMRC ServerExecute();

    // The updates (CQVUpdate*), in execution order.
    CPtrList& GetUpdateList();
    // Appends an update; the script owns it from now on.
    void AddUpdate(CQVUpdate* update);
    // Takes an update out of the list, unlinks and deletes it. 0 when it was not in the list.
    int RemoveUpdate(CQVUpdate* update);

    CQVObject* GetOwner() const;
    CQVObject* GetTarget() const;
    CQVObject* GetSource() const;
    int GetKind() const;
    int GetOptions() const;
    // The C API handle of the script (lent; it dies with the script).
    HQVSCRIPT GetHandle();
    QVScriptState* State() const { return m_pState; }

  protected:
    CPtrList m_updates;

  private:
    QVScriptState* m_pState;
};

class SUITE_EXPORT CQVSingleScript : public CQVUpdateScript {
  public:
    explicit CQVSingleScript(CQVObject* owner);
    ~CQVSingleScript() override;
};

// Two sides built against each other: the left ("client") and right ("server") scripts, each a
// single script made by the factory. Updates of the two sides that touch the same object and the
// same property, member, feature or existence are paired; differing values, or a delete against
// a change, put both in conflict. Applying runs the left side's runnable updates.
class SUITE_EXPORT CQVParallelScript : public CQVUpdateScript {
  public:
    explicit CQVParallelScript(CQVObject* owner);
    ~CQVParallelScript() override;
    // Two-way without a common base: the left side makes first like second, the right side
    // makes second like first.
    KDMRC Build(CQVObject* first, CQVObject* second, int kind, int options, int reserved) override;
    // Both sides against a common base, loaded once per side: leftBase → left, rightBase → right.
    virtual KDMRC BuildAgainstBase(CQVObject* leftBase, CQVObject* left, CQVObject* rightBase,
                                   CQVObject* right, int options);
    KDMRC ServerExecute() override;
    CQVUpdateScript* GetLeft() const { return m_pLeft; }
    CQVUpdateScript* GetRight() const { return m_pRight; }

  private:
    KDMRC MakeSides();
    CQVUpdateScript* m_pLeft;
    CQVUpdateScript* m_pRight;
};
