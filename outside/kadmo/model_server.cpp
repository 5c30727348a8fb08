// IKadmoModelServer over the model access library's HN_* calls, its class factory and the
// registration of the class object (see model_server.h). Runs on the host's thread like the
// HN_* calls it makes; nothing is locked.
#include "outside/kadmo/model_server.h"

#include <unordered_map>
#include <vector>

#include "modelapi/modelapi.h"
#include "platform/ole/program_class_factory.h"

extern "C" {
// Offers the HN_* calls to clients as a COM object. MakeServer creates each ModelServer; its
// methods pass indexes through to the library and turn each property list pointer into a 32-bit
// handle, which PublishObject later turns back. The handle table is shared by all server objects
// and is emptied by CheckDiagrams and Disconnect. ModelServerRegistration ties both class ids to
// the single factory for as long as it lives.
const IID IID_IKadmoModelServer = {
    0x90DD5142, 0xD859, 0x101B, {0x81, 0xD0, 0x00, 0x00, 0xC0, 0xBD, 0xA8, 0x8C}};
const CLSID CLSID_KadmoModelServer = {
    0x90DD5200, 0xD859, 0x101B, {0x81, 0xD0, 0x00, 0x00, 0xC0, 0xBD, 0xA8, 0x8C}};
const CLSID CLSID_KadmoModelServer2 = {
    0x90DD5240, 0xD859, 0x101B, {0x81, 0xD0, 0x00, 0x00, 0xC0, 0xBD, 0xA8, 0x8C}};
}

namespace kadmo {
namespace {

// Changed only by the ModelServer constructor and destructor; a plain int, which relies on
// everything running on one thread.
int liveServers = 0;

// The 32-bit handles of the property lists handed out, shared by every server object: the lists
// belong to the library's copied diagram list, which all clients share.
class ListHandles {
  public:
    // A handle is the list's position plus one, which keeps 0 free for null. The first two lists
    // get 1 and 2; asking for the first again finds it in handles_ and gives 1.
    DWORD HandleOf(CHNPropertyList* list) {
        if (!list) return 0;
        const auto known = handles_.find(list);
        if (known != handles_.end()) return known->second;
        lists_.push_back(list);
        const auto handle = static_cast<DWORD>(lists_.size());
        handles_.emplace(list, handle);
        return handle;
    }
    // Null for a handle never given out or given out before the last Clear.
    CHNPropertyList* ListOf(DWORD handle) const {
        return handle >= 1 && handle <= lists_.size() ? lists_[handle - 1] : nullptr;
    }
    // Both containers go together, since handles_ holds positions in lists_. Numbering then starts
    // again at 1, so handles from before must not be used any more.
    void Clear() {
        lists_.clear();
        handles_.clear();
    }

  private:
    std::vector<CHNPropertyList*> lists_;
    std::unordered_map<CHNPropertyList*, DWORD> handles_;
};

ListHandles& Handles() {
    static ListHandles handles;
    return handles;
}

// Hands the list out as a handle when the call delivered it.
HRESULT Deliver(int code, CHNPropertyList* list, DWORD* object) {
    // The caller may pass a null object when it wants no handle. On failure *object keeps its old
    // value.
    if (code == HN_OK && object) *object = Handles().HandleOf(list);
    return code;
}

class ModelServer final : public IKadmoModelServer {
  public:
    ModelServer() { ++liveServers; }
    ~ModelServer() { --liveServers; }
    ModelServer(const ModelServer&) = delete;
    ModelServer& operator=(const ModelServer&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IKadmoModelServer) return E_NOINTERFACE;
        *object = static_cast<IKadmoModelServer*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied first because refs_ is gone once the object is deleted.
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE Connect(LONG clientFlag, DWORD clientId, LONG connection) override {
        // HN_Connect reports success with 1, the reverse of the answer here. The failure value 1
        // still passes SUCCEEDED(), so clients must compare with 0.
        return HN_Connect(clientFlag, static_cast<int>(clientId), connection) == 1 ? S_OK : 1;
    }
    HRESULT STDMETHODCALLTYPE Disconnect(DWORD clientId, LONG connection) override {
        // Runs before the library call so that no handle outlives its list. The table is shared,
        // so this drops the handles of other clients as well.
        Handles().Clear(); // the copied diagram list goes with the disconnection
        return HN_Disconnect(static_cast<int>(clientId), connection) == 1 ? S_OK : 1;
    }
    HRESULT STDMETHODCALLTYPE CheckDiagrams() override {
        Handles().Clear();
        // A nonzero code is a failure and ends here. Otherwise the first diagram is fetched only
        // to learn whether one exists; its index and list are dropped and no handle is made.
        if (const int code = HN_BuildDiagList()) return code;
        int index = 0;
        CHNPropertyList* list = nullptr;
        return HN_GetFirstDiagram(&index, &list);
    }
    HRESULT STDMETHODCALLTYPE GetFirstDiagram(LONG* diagram, DWORD* object) override {
        if (!diagram) return HN_NULL_ARGUMENT;
        int index = 0;
        CHNPropertyList* list = nullptr;
        const int code = HN_GetFirstDiagram(&index, &list);
        // The local index is copied back only on success, so a failed call leaves the caller's
        // value as it was.
        if (code == HN_OK) *diagram = index;
        return Deliver(code, list, object);
    }
    HRESULT STDMETHODCALLTYPE GetNextDiagram(LONG* diagram, DWORD* object) override {
        if (!diagram) return HN_NULL_ARGUMENT;
        int index = *diagram;
        CHNPropertyList* list = nullptr;
        const int code = HN_GetNextDiagram(&index, &list);
        if (code == HN_OK) *diagram = index;
        return Deliver(code, list, object);
    }
    HRESULT STDMETHODCALLTYPE GetFirstRelation(LONG diagram, LONG* relation, DWORD* object,
                                               LONG* parentId) override {
        return Relation(true, diagram, relation, object, parentId);
    }
    HRESULT STDMETHODCALLTYPE GetNextRelation(LONG diagram, LONG* relation, DWORD* object,
                                              LONG* parentId) override {
        return Relation(false, diagram, relation, object, parentId);
    }
    HRESULT STDMETHODCALLTYPE GetFirstRelAttrib(LONG diagram, LONG relation, LONG* cursor,
                                                LONG* attribute) override {
        // Both outputs are required here, unlike the optional object elsewhere: the result is an
        // id, not a property list, so no handle is made.
        if (!cursor || !attribute) return HN_NULL_ARGUMENT;
        int at = 0, id = 0;
        const int code = HN_GetFirstRelAttrib(diagram, relation, &at, &id);
        if (code == HN_OK) {
            *cursor = at;
            *attribute = id;
        }
        return code;
    }
    HRESULT STDMETHODCALLTYPE GetNextRelAttrib(LONG diagram, LONG relation, LONG* cursor,
                                               LONG* attribute) override {
        if (!cursor || !attribute) return HN_NULL_ARGUMENT;
        int at = *cursor, id = 0;
        const int code = HN_GetNextRelAttrib(diagram, relation, &at, &id);
        if (code == HN_OK) {
            *cursor = at;
            *attribute = id;
        }
        return code;
    }
    HRESULT STDMETHODCALLTYPE GetFirstEntity(LONG diagram, LONG* entity, DWORD* object) override {
        if (!entity) return HN_NULL_ARGUMENT;
        int index = 0;
        CHNPropertyList* list = nullptr;
        const int code = HN_GetFirstEntity(diagram, &index, &list);
        if (code == HN_OK) *entity = index;
        return Deliver(code, list, object);
    }
    HRESULT STDMETHODCALLTYPE GetNextEntity(LONG diagram, LONG* entity, DWORD* object) override {
        if (!entity) return HN_NULL_ARGUMENT;
        int index = *entity;
        CHNPropertyList* list = nullptr;
        const int code = HN_GetNextEntity(diagram, &index, &list);
        if (code == HN_OK) *entity = index;
        return Deliver(code, list, object);
    }
    HRESULT STDMETHODCALLTYPE GetFirstAttribute(LONG diagram, LONG entity, LONG* cursor,
                                                DWORD* object) override {
        if (!cursor) return HN_NULL_ARGUMENT;
        int index = 0;
        CHNPropertyList* list = nullptr;
        const int code = HN_GetFirstAttribute(diagram, entity, &index, &list);
        if (code == HN_OK) *cursor = index;
        return Deliver(code, list, object);
    }
    HRESULT STDMETHODCALLTYPE GetNextAttribute(LONG diagram, LONG entity, LONG* cursor,
                                               DWORD* object) override {
        if (!cursor) return HN_NULL_ARGUMENT;
        // Continues from the cursor that GetFirstAttribute or the last successful call here wrote.
        int index = *cursor;
        CHNPropertyList* list = nullptr;
        const int code = HN_GetNextAttribute(diagram, entity, &index, &list);
        if (code == HN_OK) *cursor = index;
        return Deliver(code, list, object);
    }
    HRESULT STDMETHODCALLTYPE PublishObject(DWORD object) override {
        CHNPropertyList* list = Handles().ListOf(object);
        // Handle 0 or a number past the end of the table answers HN_NULL_ARGUMENT without reaching
        // the library.
        return list ? HN_GetPropertySet(list) : HN_NULL_ARGUMENT;
    }

  private:
    HRESULT Relation(bool first, LONG diagram, LONG* relation, DWORD* object, LONG* parentId) {
        if (!relation) return HN_NULL_ARGUMENT;
        // A first call ignores what *relation holds; a next call continues from it.
        int index = first ? 0 : *relation;
        int entity = 0; // no entity to match: older clients get the parent's id
        CHNPropertyList* list = nullptr;
        const int code = first ? HN_GetFirstRelation(diagram, &index, &list, &entity)
                               : HN_GetNextRelation(diagram, &index, &list, &entity);
        if (code == HN_OK) {
            *relation = index;
            if (parentId) *parentId = entity;
        }
        return Deliver(code, list, object);
    }

    // Starts at 1 for the creator, so MakeServer hands its object over without AddRef.
    ULONG refs_ = 1;
};

HRESULT MakeServer(IUnknown** made) {
    *made = new ModelServer;
    return S_OK;
}

// One factory serves both class ids and, being static, outlives the registration that main keeps
// in a local variable.
platform::ProgramClassFactory theFactory(MakeServer);

} // namespace

ModelServerRegistration::ModelServerRegistration() {
    const CLSID* classes[] = {&CLSID_KadmoModelServer, &CLSID_KadmoModelServer2};
    // Each id is registered by itself, so one failure does not stop the other. A cookie of 0 marks
    // the failed one for Registered() and the destructor.
    for (int i = 0; i < 2; ++i)
        if (FAILED(CoRegisterClassObject(*classes[i], &theFactory, CLSCTX_LOCAL_SERVER,
                                         REGCLS_MULTIPLEUSE, &cookies_[i])))
            cookies_[i] = 0;
}

// Must run before CoUninitialize; main ensures this with an inner block around the registration.
ModelServerRegistration::~ModelServerRegistration() {
    for (DWORD cookie : cookies_)
        if (cookie) CoRevokeClassObject(cookie);
}

int LiveModelServers() {
    return liveServers;
}

} // namespace kadmo
