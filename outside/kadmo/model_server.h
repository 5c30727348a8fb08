// The data modeller's local COM server: IKadmoModelServer hands a client the open model's
// diagrams, entities, attributes, relationships and relationship attributes one at a time over
// the model access library's HN_* calls, and publishes one item's property set into the shared
// block. The host registers its class object under both class ids while it runs
// (ModelServerRegistration); a client creates it as a local server.
//
// References (diagram, entity, relationship indexes) and cursors are the HN_* indexes; an object
// handle is a 32-bit number the server gives a property list it handed out, valid until the
// next CheckDiagrams or Disconnect (the lists themselves go then). Every operation answers 0 on
// success and the HN_* code otherwise; an enumeration answers nonzero when no item follows.
// Order: Connect, CheckDiagrams (builds the diagram list), the walks and PublishObject,
// Disconnect.
#pragma once

#include "platform/ole/objbase.h"

extern "C" {
// {90DD5142-D859-101B-81D0-0000C0BDA88C}
extern const IID IID_IKadmoModelServer;
// {90DD5200-D859-101B-81D0-0000C0BDA88C} and the second class id the same server answers to,
// {90DD5240-D859-101B-81D0-0000C0BDA88C}.
extern const CLSID CLSID_KadmoModelServer;
extern const CLSID CLSID_KadmoModelServer2;
}

#define KADMO_UNUSED_SLOT(n)                                                                       \
    virtual HRESULT STDMETHODCALLTYPE UnusedSlot##n() {                                            \
        return E_NOTIMPL;                                                                          \
    }

struct IKadmoModelServer : public IUnknown {
    KADMO_UNUSED_SLOT(3)
    KADMO_UNUSED_SLOT(4)
    KADMO_UNUSED_SLOT(5)
    KADMO_UNUSED_SLOT(6)
    STDMETHOD(Connect)(LONG clientFlag, DWORD clientId, LONG connection) = 0; // 7
    STDMETHOD(Disconnect)(DWORD clientId, LONG connection) = 0;               // 8
    STDMETHOD(CheckDiagrams)() = 0; // 9: 0 when at least one diagram is loaded
    STDMETHOD(GetFirstDiagram)(LONG* diagram, DWORD* object) = 0; // 10
    STDMETHOD(GetNextDiagram)(LONG* diagram, DWORD* object) = 0;  // 11: diagram in/out
    KADMO_UNUSED_SLOT(12)
    // 13, 14: the parent entity's id comes out with each relationship; relation in/out for Next.
    STDMETHOD(GetFirstRelation)(LONG diagram, LONG* relation, DWORD* object, LONG* parentId) = 0;
    STDMETHOD(GetNextRelation)(LONG diagram, LONG* relation, DWORD* object, LONG* parentId) = 0;
    // 15, 16: cursor in/out for Next.
    STDMETHOD(GetFirstRelAttrib)(LONG diagram, LONG relation, LONG* cursor, LONG* attribute) = 0;
    STDMETHOD(GetNextRelAttrib)(LONG diagram, LONG relation, LONG* cursor, LONG* attribute) = 0;
    STDMETHOD(GetFirstEntity)(LONG diagram, LONG* entity, DWORD* object) = 0;                 // 17
    STDMETHOD(GetNextEntity)(LONG diagram, LONG* entity, DWORD* object) = 0;                  // 18
    STDMETHOD(GetFirstAttribute)(LONG diagram, LONG entity, LONG* cursor, DWORD* object) = 0; // 19
    STDMETHOD(GetNextAttribute)(LONG diagram, LONG entity, LONG* cursor, DWORD* object) = 0;  // 20
    KADMO_UNUSED_SLOT(21)
    KADMO_UNUSED_SLOT(22)
    KADMO_UNUSED_SLOT(23)
    // 24: before it returns, the object's property set is at offset 0 of the shared block.
    STDMETHOD(PublishObject)(DWORD object) = 0;

  protected:
    ~IKadmoModelServer() = default;
};

namespace kadmo {

// Registers the server's class object under both class ids for as long as it lives (the thread
// has called CoInitialize); Registered() tells whether both took.
class ModelServerRegistration {
  public:
    ModelServerRegistration();
    ~ModelServerRegistration();
    ModelServerRegistration(const ModelServerRegistration&) = delete;
    ModelServerRegistration& operator=(const ModelServerRegistration&) = delete;
    bool Registered() const { return cookies_[0] != 0 && cookies_[1] != 0; }

  private:
    DWORD cookies_[2] = {};
};

// Server objects alive now (tests audit that clients release them).
int LiveModelServers();

} // namespace kadmo
