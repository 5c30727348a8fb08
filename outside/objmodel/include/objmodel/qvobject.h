// CQVObject: the base of every object of the repository's object model, with its identity,
// ownership (uses, context, children), in-memory properties, server operations and statics.
#pragma once

#include "objmodel/qvtypes.h"

class CQVClassFactory;
class CQVRepository;
class CQVProperty;
class CQVPhysPropIter;
class CQVTextPropHandler;
class CQVUpdate;
class CQVUpdateScript;
class CQVIterator;
class CHNAbstractQueryCallback;
struct CQVObjectData; // the library's private part of an object

// Row function of ServerExecuteQuery: 0 = row taken.
typedef int (*QVQUERYROWFUNCTION)(HRTMROW row, void* work);

// State bits of m_nStateWord.
#define QV_STATE_LOADED 0x01
#define QV_STATE_CHANGED 0x02
#define QV_STATE_CREATED 0x04
#define QV_STATE_DELETED 0x08
#define QV_STATE_STALE 0x10
#define QV_STATE_READONLY 0x20

class SUITE_EXPORT CQVObject {
  public:
    // An object of a class, with a name, a context (its container; may be null) and a stored id
    // (0 = not stored). An object starts with one use.
    CQVObject(unsigned short classId, const char* name, CQVObject* context, uint32_t id);
    CQVObject(const CQVObject&) = delete;
    CQVObject& operator=(const CQVObject&) = delete;

    // --- virtual operations, in table order ---
    virtual ~CQVObject();
    virtual const char* GetName() const;
    virtual void SetName(const char* name);
    // 1 when answered: 0 query argument, 1 name, 2 class id, 3 container id, 4 unit id, 5 library
    // id, 6 id, 7 version, 8 parent id, 9 session id.
    virtual int Eval(int param, CString& text, long& value);
    // 3 same, 1 different.
    virtual int CompareIdentity(CQVObject* other);
    virtual int CompareIdentity(CQVFactoryContext* context);
    virtual int IsModified();
    virtual CQVObject* TransformTo(CQVObject* targetUnit);
    // Physical properties (the base has none).
    virtual int SetPhysicalProp(const char* name, CQVObject* value);
    virtual int SetPhysicalProp(const char* name, const char* text);
    virtual int SetPhysicalProp(const char* name, unsigned long number);
    virtual int GetPhysicalPropCount();
    virtual CQVProperty* FindProperty(const char* name);
    virtual CQVProperty* FindProperty(unsigned short id);
    virtual void ClearPhysicalProps();
    virtual CQVPhysPropIter* GetPropertyIterator(); // the caller deletes it
    // In-memory values: type 1 number, 2 text, 6 library-owned text pointer. 0 done.
    virtual KDMRC SetProperty(const char* name, int type, int length, const void* data);
    virtual KDMRC GetProperty(const char* name, int type, int length, void* data);
    virtual CQVTextPropHandler* GetTextPropHandler();
    // Server operations; writes address the current id.
    virtual KDMRC ServerOpen(int mode);
    virtual KDMRC ServerCreate();
    virtual KDMRC ServerCreate(int flags);
    virtual KDMRC ServerDelete();
    virtual KDMRC ServerSetProperty(const char* name);
    virtual KDMRC ServerSetPhysicalProp(CQVProperty* property);
    virtual KDMRC ServerSetFeature(unsigned short featureId, int instance, CQVObject* display);
    virtual KDMRC ServerAddMember(CQVObject* member);
    virtual KDMRC ServerRemoveMember(CQVObject* member);
    // Gives back this open's access and lock use; writes no object state.
    virtual KDMRC Close(int flags);
    virtual KDMRC Lock(CQVObject* via, const char* kind);
    virtual KDMRC Unlock(CQVObject* via, const char* kind);
    virtual void Clear();
    virtual CQVObject* Clone();
    virtual int IsClientObjectAttached();
    virtual void* GetClientObject();
    virtual void DestroyClientObject();
    // Default: SetVisible(0) of entity (a CQVEntity) when the cell is non-zero.
    virtual void ProcessHiddenFlag(int column, HRTMROW row, CQVObject* entity);
    // Iterator of kind 0 (contents), 1 (elements) or 2 (model objects); depth -1 = any. The
    // caller deletes it.
    virtual CQVIterator* GetIterator(int kind, int depth);

    // --- non-virtual ---
    // Writes the handler's stored value of a physical property directly.
    KDMRC ServerSetPhysicalProp(unsigned short id);
    void AddToScript(CQVUpdate* update);

    // Uses: AddUse adds one; Drop gives one up and returns the uses left (0: freed). The last
    // Drop drops the children while the object is still whole, then frees it.
    long AddUse();
    long Drop();
    long GetUses() const { return m_nUses; }

    uint32_t GetId() const { return m_nId; }
    // Switches the current id; the object is then found by it (Deref) unless another object of
    // the id was registered first.
    void SetId(uint32_t id);
    unsigned short GetClassId() const { return m_nClassId; }
    void SetClassId(unsigned short id) { m_nClassId = id; }
    // The class the object was built as; a switch of the current class id leaves it.
    unsigned short GetBuiltClassId() const { return m_nBuiltClass; }
    uint32_t GetParentId() const { return m_nParentId; }
    void SetParentId(uint32_t id) { m_nParentId = id; }
    unsigned short GetParentClass() const { return m_nParentClass; }
    void SetParentClass(unsigned short id) { m_nParentClass = id; }
    unsigned short GetParentRel() const { return m_nParentRel; }
    void SetParentRel(unsigned short rel) { m_nParentRel = rel; }
    int64_t GetVersion() const { return m_nVersion; }
    void SetVersion(int64_t version) { m_nVersion = version; }
    uint32_t GetOriginId() const { return m_nOriginId; }
    void SetOriginId(uint32_t id) { m_nOriginId = id; }
    unsigned short GetOpenMode() const { return m_nOpenMode; }
    void MarkOpen(unsigned short mode) { m_nOpenMode = mode; }
    unsigned short GetStateWord() const { return m_nStateWord; }
    void SetStateWord(unsigned short state) { m_nStateWord = state; }
    CQVObject* GetContext() const { return m_pContext; }
    // Moves the object to another container's children (null: none). The use the old container
    // held passes to the new one; from a null context the caller's use passes to the container,
    // to a null context the container's use passes to the caller. A move that would put a
    // container inside its own contents is ignored.
    void SetContext(CQVObject* context);
    CQVObject* GetTwin() const { return m_pTwin; }
    void SetTwin(CQVObject* twin) { m_pTwin = twin; }
    // The library the object belongs to (no use added); null when none.
    CQVObject* GetLibrary() const;
    // Children (objects constructed with this object as context), in load order.
    int GetChildCount() const;
    CQVObject* GetChild(int index) const;
    // The C API handle of the object, made on first request (owned handles are made by the C
    // API).
    HQVOBJ GetHandle();
    // The library's private part.
    CQVObjectData* Data() const { return m_pData; }

    // --- statics ---
    static CQVClassFactory* m_pClassFactory;
    static CQVRepository* m_pCurrentRepository;
    static CQVUpdateScript* m_pDisplayUpdateScript;
    static int m_bInstalling;
    // Fixed ids of the catalogue's classes by name; 0 when unknown.
    static unsigned short GetClassId(const char* name);
    static const char* GetClassNameByID(unsigned short id);
    // A number that changes whenever the names GetClassNameByID gives may have changed (the
    // repository in use read its catalogue, or its catalogue was forgotten: another repository,
    // a seed's classes): what a host learned from class names by id stays true while it stays.
    static unsigned long GetClassCatalogueStamp();
    // Catalogue property id by name; 0 when unknown.
    static long GetPropertyId(const char* name);
    // Drops the object's children only; map (optional, id → object): the entries of the children
    // and of everything below them are removed.
    static void DropContents(CQVObject* object, CMapPtrToPtr* map);
    // x with the top bit set: a handle; otherwise an id among the current repository's primary
    // objects. classFilter 0xFFFF = any. Adds no use.
    static CQVObject* Deref(uint32_t x, unsigned short classFilter);
    // Runs a named query on the repository connection (null repo = current): ":n" from
    // paramObj->Eval(n), ":t" = text2; rows through cb->Filter (0 = taken) or rowFunction.
    // keepRows 1 leaves the table in *result.
    static KDMRC ServerExecuteQuery(const char* query, const char* text2, HRTM* result,
                                    int keepRows, CQVObject* paramObj, CQVRepository* repo,
                                    QVQUERYROWFUNCTION rowFunction, CHNAbstractQueryCallback* cb,
                                    void* work);

  private:
    // Drops the children, last first, while the object is whole; a child that survives
    // elsewhere loses its context.
    void ReleaseChildren();

  protected:
    uint32_t m_nId;
    unsigned short m_nClassId;

  private:
    // The class id the object was built as (GetBuiltClassId), set once by the constructor. It
    // fills the gap after m_nClassId, so a walk that tells objects apart by it reads the object
    // alone, not its private part as well.
    unsigned short m_nBuiltClass;

  protected:
    uint32_t m_nParentId;
    unsigned short m_nParentClass;
    unsigned short m_nParentRel;
    int64_t m_nVersion;
    unsigned short m_nOpenMode;
    unsigned short m_nStateWord;
    uint32_t m_nOriginId;
    CString m_strName;
    CQVObject* m_pContext;
    CQVObject* m_pTwin;
    long m_nUses;
    CQVObjectData* m_pData;
};

// An iterator over objects (CQVObject::GetIterator). GetFirst and GetNext test the current
// class id of each object as it is reached (0 = any); null at the end. The user deletes it.
class SUITE_EXPORT CQVIterator {
  public:
    CQVIterator();
    virtual ~CQVIterator();
    virtual CQVObject* GetFirst(unsigned short classId);
    virtual CQVObject* GetNext();
    // The library fills the sequence.
    void Add(CQVObject* object);
    int GetCount() const;

  private:
    struct Items;
    Items* m_pItems;
    int m_nPos;
    unsigned short m_nClass;
};

// A library: its contents are its units (closed until opened) and library-level objects.
class SUITE_EXPORT CQVLibrary : public CQVObject {
  public:
    CQVLibrary(const char* name, CQVObject* owner, uint32_t id);
    ~CQVLibrary() override;
};

// The host's application object of the library.
class SUITE_EXPORT CQVApplication {
  public:
    CQVApplication();
    // Names the session's application.
    virtual const char* GetApplicationName();
    virtual void BindRepository(CQVObject* repository);
    virtual ~CQVApplication();

    CQVObject* GetBoundRepository() const { return m_pRepository; }

  protected:
    CQVObject* m_pRepository;
};

// Callbacks of a host around an update.
class SUITE_EXPORT CQVAbstractAppCallback {
  public:
    CQVAbstractAppCallback();
    virtual ~CQVAbstractAppCallback();
    virtual void OnUpdateStarting(CQVObject* target, CQVObject* source);
    virtual void OnScriptBuilt(CQVUpdateScript* script);
    virtual int OnBeforeApply(CQVUpdateScript* script);
    virtual void OnAfterApply(CQVUpdateScript* script, KDMRC rc);
    virtual QVTOGGLEPROC GetToggleCallback();
};
