// The user-defined-property family: one value column per key of an object class under each
// report's "UDP" sub-report (the object's value, else for attributes, columns and domains the
// domain's, else the key's default; editable for entities, tables, attributes and columns, the
// key name going with the edit), the physical domain's column-UDP columns, and the two UDP Meta
// reports listing the keys of the logical or the physical model's classes. Building is linear in
// the keys; a value costs a lookup in the object's value set (and the domain chain).
#include <string>

#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

HWND Current() {
    return kdmGetCurrentWindow();
}

// The value set of the class's object in the context.
KDMHANDLE Holder(int udpClass, REPORTCONTEXT* c) {
    const HWND w = Current();
    switch (udpClass) {
    case 1:
        return kdmEntityGetUdpHandle(static_cast<KDMHANDLE>(c->hEntity), w, 0);
    case 2:
        return kdmTableGetUdpHandle(static_cast<KDMHANDLE>(c->hTable), w, 0);
    case 3:
        return kdmAttributeGetUdpHandle(static_cast<KDMHANDLE>(c->hAttribute), w, 0);
    case 4:
        return kdmColumnGetUdpHandle(static_cast<KDMHANDLE>(c->hColumn), w, 0);
    case 5:
        return kdmDiagramGetUdpHandle(w, 0);
    case 6:
        return kdmIndexGetUdpHandle(static_cast<KDMHANDLE>(c->hIndex), w, 0);
    case 7:
        return kdmKeyGroupGetUdpHandle(static_cast<KDMHANDLE>(c->hKeyGroup), w, 0);
    case 8:
        return kdmDomainGetUdpHandle(static_cast<KDMHANDLE>(c->hDomain), w, 0, 1);
    case 9:
        return kdmRelationshipGetUdpHandle(static_cast<KDMHANDLE>(c->hRelationship), w, 0);
    case 10:
        return kdmSDGetUdpHandle(static_cast<KDMHANDLE>(c->hStoredDisplay), w, 0);
    case 11:
        return kdmSAGetUdpHandle(static_cast<KDMHANDLE>(c->hSubjectArea), w, 0);
    case 12:
        return kdmRelPhysGetUdpHandle(static_cast<KDMHANDLE>(c->hRelationship), w, 0);
    default:
        return 0;
    }
}

// The domain and kind a class falls back to; 0 when it has none.
KDMHANDLE FallbackDomain(int udpClass, REPORTCONTEXT* c, int* kind) {
    switch (udpClass) {
    case 3:
        *kind = 2;
        return ColDomGetLogicalDomain(AttGetColDom(static_cast<KDMHANDLE>(c->hAttribute)));
    case 4:
        *kind = 3;
        return ColDomGetLogicalDomain(AttGetColDom(static_cast<KDMHANDLE>(c->hColumn)));
    case 8:
        *kind = 1;
        return static_cast<KDMHANDLE>(c->hDomain);
    default:
        return 0;
    }
}

// A value column of one key of one class.
class CUdpColumn : public COptionLeaf {
  public:
    CUdpColumn(const char* label, int key, KDMHANDLE keyList, int udpClass, bool named = false)
        : m_label(label ? label : ""), m_key(key), m_keyList(keyList), m_class(udpClass),
          m_named(named) {}
    int GetId() override { return 279; }
    REPORT_OPTION_KIND GetKind() override { return ROK_UDP_COLUMN; }
    const char* GetLabel() override { return m_label.c_str(); }
    int IsEditable() override { return !m_named && GetEditParamCount() > 0; }
    int GetEditParamCount() override { return m_class >= 1 && m_class <= 4 ? 2 : 0; }
    int GetEditParamClass(int index) override {
        static const int kParams[5][2] = {{0, 0},
                                          {REPEDIT_ENTITY_UDP, REPEDIT_ENTITY},
                                          {REPEDIT_TABLE_UDP, REPEDIT_TABLE},
                                          {REPEDIT_ATTRIBUTE_UDP, REPEDIT_ATTRIBUTE},
                                          {REPEDIT_COLUMN_UDP, REPEDIT_COLUMN}};
        return GetEditParamCount() && index >= 0 && index < 2 ? kParams[m_class][index] : 0;
    }
    int HasEditArgument() override { return GetEditParamCount() > 0 ? 1 : 0; }
    const char** GetValue(const char** out, REPORTCONTEXT* c, int*) override {
        const char* value = GetUdpListVal(Holder(m_class, c), m_key);
        int kind = 0;
        if (!value)
            if (const KDMHANDLE domain = FallbackDomain(m_class, c, &kind))
                value = kdmDomainGetUdpValue(domain, Current(), m_key, kind);
        *out = value ? value : GetUdpKeyDefault(m_keyList, m_key);
        return out;
    }

  protected:
    std::string m_label;
    int m_key;
    KDMHANDLE m_keyList;
    int m_class;
    bool m_named;
};

// A column key as the current domain gives it to its columns.
class CDomainColumnUdp : public CUdpColumn {
  public:
    using CUdpColumn::CUdpColumn;
    int IsEditable() override { return 0; }
    int GetEditParamCount() override { return 0; }
    int HasEditArgument() override { return 0; }
    const char** GetValue(const char** out, REPORTCONTEXT* c, int*) override {
        const auto domain = static_cast<KDMHANDLE>(c->hDomain);
        const char* value = GetUdpListVal(kdmDomainGetUdpHandle(domain, Current(), 0, 3), m_key);
        if (!value) value = kdmDomainGetUdpValue(domain, Current(), m_key, 3);
        *out = value ? value : GetUdpKeyDefault(m_keyList, m_key);
        return out;
    }
};

// The keys of one class in a UDP Meta report.
class CUdpClassReport : public COptionTree {
  public:
    explicit CUdpClassReport(int udpClass) : m_class(udpClass) {}
    int GetId() override { return 280; }
    int GetInstanceId() override { return m_class; }
    REPORT_OPTION_CLASS_TYPE GetClassType() override { return ROCT_UDP_CLASS; }
    const char* GetLabel() override { return kdmUdpKeysGetClassText(m_class, 0); }
    COptionIterator* CreateIterator(REPORTCONTEXT*) override {
        return new KeyWalk(GetUdpKeyList(Current(), m_class));
    }

  private:
    // hUdpKeyList and hUdpKey keep the last key after the walk.
    class KeyWalk : public COptionIterator {
      public:
        explicit KeyWalk(KDMHANDLE keyList) : m_keys(keyList) {}
        int Start(REPORTCONTEXT* c) override {
            c->hUdpKeyList = m_keys;
            m_position = GetHeadUdpKey(m_keys);
            return Next(c);
        }
        int Next(REPORTCONTEXT* c) override {
            while (m_position) {
                const int key = GetNextUdpKey(m_keys, &m_position);
                if (GetUdpKeyFlag(m_keys, key, 1)) continue;
                c->hUdpKey = static_cast<uintptr_t>(key);
                return key;
            }
            return 0;
        }

      private:
        KDMHANDLE m_keys;
        unsigned m_position = 0;
    };
    int m_class;
};

KDMHANDLE Keys(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hUdpKeyList);
}
int Key(REPORTCONTEXT* c) {
    return static_cast<int>(c->hUdpKey);
}
const char* KeyName(REPORTCONTEXT* c, int*) {
    return GetUdpKeyName(Keys(c), Key(c));
}
const char* KeyType(REPORTCONTEXT* c, int*) {
    return kdmUdpKeysGetTypeText(GetUdpKeyType(Keys(c), Key(c)));
}
const char* KeyDefinition(REPORTCONTEXT* c, int*) {
    return GetUdpKeyDef(Keys(c), Key(c));
}
const char* KeyDefault(REPORTCONTEXT* c, int*) {
    return GetUdpKeyDefault(Keys(c), Key(c));
}

const OptionRecord kKeyName{"Name", 282, ROK_COLUMN, ROCT_PLAIN, KeyName};
const OptionRecord kKeyType{"Type", 283, ROK_COLUMN, ROCT_PLAIN, KeyType};
const OptionRecord kKeyDefinition{"Definition", 285, ROK_COLUMN, ROCT_PLAIN, KeyDefinition};
const OptionRecord kKeyDefault{"Default", 284, ROK_COLUMN, ROCT_PLAIN, KeyDefault};

template <typename Column> void AddKeyColumns(COption* option, int udpClass, int columnClass) {
    const KDMHANDLE keys = GetUdpKeyList(Current(), udpClass);
    unsigned position = GetHeadUdpKey(keys);
    while (position) {
        const int key = GetNextUdpKey(keys, &position);
        if (GetUdpKeyFlag(keys, key, 1)) continue;
        option->AddChild(new Column(GetUdpKeyName(keys, key), key, keys, columnClass));
    }
}

} // namespace

COption* CreateUdpOption(const char* keyName, int key, KDMHANDLE keyList, int udpClass) {
    if (udpClass < 1 || udpClass > 12) return nullptr;
    return new CUdpColumn(keyName, key, keyList, udpClass);
}

COption* CreateNamedUdpOption(const char* label, const char* keyName, int udpClass) {
    const KDMHANDLE keys = GetUdpKeyList(Current(), udpClass);
    return new CUdpColumn(label, UdpKeyListLookupID(keys, keyName), keys, udpClass, true);
}

void BuildUdpOptions(COption* parent, COption* udpOption, int, int, int udpClass) {
    if (parent) parent->AddChild(udpOption);
    if (udpClass < 1 || udpClass > 12) return;
    AddKeyColumns<CUdpColumn>(udpOption, udpClass, udpClass);
}

void BuildDomainColumnUdpOptions(COption* parent, COption* columnUdpOption, int, int) {
    if (parent) parent->AddChild(columnUdpOption);
    AddKeyColumns<CDomainColumnUdp>(columnUdpOption, 4, 8);
}

void BuildUdpKeyColumns(COption* parent, COption* classOption, int, int) {
    if (parent) parent->AddChild(classOption);
    for (const OptionRecord* r : {&kKeyName, &kKeyType, &kKeyDefinition, &kKeyDefault})
        classOption->AddChild(MakeOption(*r));
}

void BuildUdpMetaOptions(COption* parent, COption* root, int dbms, int client, int logical) {
    if (parent) parent->AddChild(root);
    for (int udpClass = 1; udpClass <= 13; ++udpClass) {
        const int bits = kdmUdpKeysGetLogicalPhysical(udpClass);
        if (logical ? (bits & 1) : (bits & 2))
            BuildUdpKeyColumns(root, new CUdpClassReport(udpClass), dbms, client);
    }
}
