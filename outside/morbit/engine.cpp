// The Morbit engine stand-in: engine, model, table, column and relationship objects that keep
// what a client sets on them in plain records (morbit_control.h), log each call, fail on demand
// and count their references. The module is an in-process server: it exports DllGetClassObject,
// DllCanUnloadNow, DllRegisterServer and DllUnregisterServer.
//
// Every object is single-threaded like its clients. An object made before a Reset keeps
// answering but records nothing more. Costs: each call appends one log line.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "outside/morbit/morbit.h"
#include "outside/morbit/morbit_control.h"
#include "platform/ole/oleauto.h"
#include "platform/ole/program_class_factory.h"
#include "platform/ole/safearray.h"
#include "platform/win/module.h"
#include "platform/win/winreg.h"

extern "C" {
const CLSID CLSID_MorbitEngine = {
    0xDE665C21, 0xF158, 0x11CF, {0x95, 0x44, 0x00, 0xA0, 0x24, 0x4D, 0x41, 0xB4}};
const IID IID_IMorbitEngine = {
    0x618055C4, 0x468C, 0x11CF, {0x8A, 0x59, 0x00, 0xC0, 0x4F, 0xDE, 0x76, 0xF8}};
}

namespace morbit {
namespace {

class ObjectBase;

struct EngineState {
    std::vector<ModelData> models;
    std::vector<std::string> log;
    unsigned generation = 0; // bumped by Reset
    bool refuseEngines = false;
    std::map<std::string, int> slotCalls; // "<Interface>.<slot>" -> calls so far
    std::map<std::string, int> failSlot;  // "<Interface>.<slot>" -> the call that fails
    int calls = 0;
    int failCall = 0;
    std::set<ObjectBase*> live;
};

EngineState& Engine() {
    static EngineState state;
    return state;
}

std::string Narrow(BSTR text) {
    if (!text) return {};
    const int length = static_cast<int>(SysStringLen(text));
    if (length == 0) return {};
    std::string out(static_cast<size_t>(length) * 2, '\0');
    const int written = WideCharToMultiByte(CP_ACP, 0, text, length, out.data(),
                                            static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

// Counts the call and logs it; false when the call is switched to fail (then nothing is kept).
bool Enter(const char* interfaceName, int slot, const std::string& argument = {}) {
    EngineState& e = Engine();
    const std::string key = std::string(interfaceName) + "." + std::to_string(slot);
    const int nth = ++e.slotCalls[key];
    ++e.calls;
    const auto failing = e.failSlot.find(key);
    const bool fail = (failing != e.failSlot.end() && failing->second == nth) ||
                      (e.failCall != 0 && e.failCall == e.calls);
    e.log.push_back(key + (argument.empty() ? "" : " " + argument) + (fail ? " FAILED" : ""));
    return !fail;
}

// Reference counting and the IDispatch face shared by every engine object.
class ObjectBase {
  public:
    ObjectBase(const char* kind, std::string name)
        : kind_(kind), name_(std::move(name)), generation_(Engine().generation) {
        Engine().live.insert(this);
    }
    virtual ~ObjectBase() { Engine().live.erase(this); }
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    ULONG Ref() { return ++refs_; }
    ULONG Unref() {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    std::string Describe() const {
        return std::string(kind_) + " " + name_ + " refs=" + std::to_string(refs_);
    }
    // Whether the records this object writes to still exist.
    bool Current() const { return generation_ == Engine().generation; }
    const std::string& Name() const { return name_; }

  protected:
    const char* kind_;
    std::string name_;
    unsigned generation_;
    ULONG refs_ = 1;
};

template <class Interface> class Object : public Interface, public ObjectBase {
  public:
    using ObjectBase::ObjectBase;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDispatch && !Answers(iid)) return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        Ref();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return Ref(); }
    ULONG STDMETHODCALLTYPE Release() override { return Unref(); }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

  protected:
    virtual bool Answers(REFIID) const { return false; }
};

// Finds one of this engine's live objects behind an interface pointer a client handed back.
template <class Concrete, class Interface> Concrete* Own(Interface* object) {
    if (!object) return nullptr;
    for (ObjectBase* o : Engine().live)
        if (auto* c = dynamic_cast<Concrete*>(o); c && static_cast<Interface*>(c) == object)
            return c;
    return nullptr;
}

class Column final : public Object<IMorbitColumn> {
  public:
    Column(size_t model, size_t table, size_t column, std::string name)
        : Object("Column", std::move(name)), model_(model), table_(table), column_(column) {}

    HRESULT STDMETHODCALLTYPE PutDatatype(BSTR v) override {
        return Text(14, v, &ColumnData::datatype);
    }
    HRESULT STDMETHODCALLTYPE PutDefinition(BSTR v) override {
        return Text(18, v, &ColumnData::definition);
    }
    HRESULT STDMETHODCALLTYPE PutLabel(BSTR v) override { return Text(22, v, &ColumnData::label); }
    HRESULT STDMETHODCALLTYPE PutNulls(LONG v) override {
        return Number(26, v, &ColumnData::nulls);
    }
    HRESULT STDMETHODCALLTYPE PutKey(LONG v) override { return Number(29, v, &ColumnData::key); }
    HRESULT STDMETHODCALLTYPE PutReadOnly(LONG v) override {
        return Number(33, v, &ColumnData::readOnly);
    }
    HRESULT STDMETHODCALLTYPE PutScale(LONG v) override {
        return Number(35, v, &ColumnData::scale);
    }
    HRESULT STDMETHODCALLTYPE PutPrecision(LONG v) override {
        return Number(37, v, &ColumnData::precision);
    }

  private:
    ColumnData* Data() {
        return Current() ? &Engine().models[model_].tables[table_].columns[column_] : nullptr;
    }
    HRESULT Text(int slot, BSTR value, std::optional<std::string> ColumnData::*field) {
        const std::string text = Narrow(value);
        if (!Enter("Column", slot, name_ + " " + text)) return E_FAIL;
        if (ColumnData* d = Data()) d->*field = text;
        return S_OK;
    }
    HRESULT Number(int slot, LONG value, std::optional<long> ColumnData::*field) {
        if (!Enter("Column", slot, name_ + " " + std::to_string(value))) return E_FAIL;
        if (ColumnData* d = Data()) d->*field = value;
        return S_OK;
    }

    size_t model_, table_, column_;
};

class Relation final : public Object<IMorbitRelation> {
  public:
    Relation(size_t model, size_t table, size_t relation, std::string name)
        : Object("Relation", std::move(name)), model_(model), table_(table), relation_(relation) {}

    HRESULT STDMETHODCALLTYPE PutKind(SHORT kind) override {
        if (!Enter("Relation", 15, name_ + " " + std::to_string(kind))) return E_FAIL;
        if (Current()) Engine().models[model_].tables[table_].relations[relation_].kind = kind;
        return S_OK;
    }

  private:
    size_t model_, table_, relation_;
};

// The column names in a VT_ARRAY | VT_VARIANT of columns; false when it is no such array.
bool ColumnNames(const VARIANT& v, std::vector<std::string>* names) {
    if (v.vt != (VT_ARRAY | VT_VARIANT) || !v.parray) return false;
    LONG low = 0, high = -1;
    SafeArrayGetLBound(v.parray, 1, &low);
    SafeArrayGetUBound(v.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        VARIANT element;
        VariantInit(&element);
        if (FAILED(SafeArrayGetElement(v.parray, &i, &element))) return false;
        Column* column = element.vt == VT_DISPATCH ? Own<Column>(element.pdispVal) : nullptr;
        names->push_back(column ? column->Name() : std::string());
        VariantClear(&element);
    }
    return true;
}

class Table final : public Object<IMorbitTable> {
  public:
    Table(size_t model, size_t table, std::string name)
        : Object("Table", std::move(name)), model_(model), table_(table) {}

    HRESULT STDMETHODCALLTYPE NewColumn(BSTR name, IMorbitColumn** column) override {
        if (!column) return E_POINTER;
        *column = nullptr;
        const std::string text = Narrow(name);
        if (!Enter("Table", 46, name_ + " " + text)) return E_FAIL;
        size_t index = 0;
        if (Current()) {
            auto& columns = Engine().models[model_].tables[table_].columns;
            index = columns.size();
            columns.push_back(ColumnData{text, {}, {}, {}, {}, {}, {}, {}, {}});
        }
        *column = new Column(model_, table_, index, text);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE NewRelation(IMorbitTable* child, VARIANT parentColumns,
                                          VARIANT childColumns, VARIANT name,
                                          IMorbitRelation** relation) override {
        if (!relation) return E_POINTER;
        *relation = nullptr;
        Table* childTable = Own<Table>(child);
        RelationData data;
        data.parentTable = name_;
        data.childTable = childTable ? childTable->Name() : std::string();
        if (name.vt == VT_BSTR) data.name = Narrow(name.bstrVal);
        const bool arrays = ColumnNames(parentColumns, &data.parentColumns) &&
                            ColumnNames(childColumns, &data.childColumns);
        const std::string label = name_ + " " + data.childTable + " " + data.name.value_or("-");
        if (!Enter("Table", 47, label)) return E_FAIL;
        if (!childTable || !arrays) return E_INVALIDARG;
        size_t index = 0;
        if (Current()) {
            auto& relations = Engine().models[model_].tables[table_].relations;
            index = relations.size();
            relations.push_back(data);
        }
        *relation = new Relation(model_, table_, index, data.name.value_or(name_));
        return S_OK;
    }

  private:
    size_t model_, table_;
};

class Model final : public Object<IMorbitModel> {
  public:
    explicit Model(size_t model)
        : Object("Model", std::string("#").append(std::to_string(model))), model_(model) {}

    HRESULT STDMETHODCALLTYPE PutDatabaseType(BSTR v) override {
        return Text(9, v, &ModelData::databaseType);
    }
    HRESULT STDMETHODCALLTYPE PutDatabaseName(BSTR v) override {
        return Text(19, v, &ModelData::databaseName);
    }
    HRESULT STDMETHODCALLTYPE PutName(BSTR v) override { return Text(58, v, &ModelData::name); }
    HRESULT STDMETHODCALLTYPE PutCallerText(VARIANT text) override {
        if (text.vt != VT_BSTR) return E_INVALIDARG;
        return Text(52, text.bstrVal, &ModelData::callerText);
    }

    HRESULT STDMETHODCALLTYPE NewTable(BSTR name, const char*, VARIANT,
                                       IMorbitTable** table) override {
        if (!table) return E_POINTER;
        *table = nullptr;
        const std::string text = Narrow(name);
        if (!Enter("Model", 53, text)) return E_FAIL;
        size_t index = 0;
        if (Current()) {
            auto& tables = Engine().models[model_].tables;
            index = tables.size();
            tables.push_back(TableData{text, {}, {}});
        }
        *table = new Table(model_, index, text);
        return S_OK;
    }

  private:
    HRESULT Text(int slot, BSTR value, std::optional<std::string> ModelData::*field) {
        const std::string text = Narrow(value);
        if (!Enter("Model", slot, text)) return E_FAIL;
        if (Current()) Engine().models[model_].*field = text;
        return S_OK;
    }

    size_t model_;
};

class EngineObject final : public Object<IMorbitEngine> {
  public:
    EngineObject() : Object("Engine", "") {}

    HRESULT STDMETHODCALLTYPE NewModel(VARIANT, IMorbitModel** model) override {
        if (!model) return E_POINTER;
        *model = nullptr;
        if (!Enter("Engine", 15)) return E_FAIL;
        const size_t index = Current() ? Engine().models.size() : 0;
        if (Current()) Engine().models.emplace_back();
        *model = new Model(index);
        return S_OK;
    }

  protected:
    bool Answers(REFIID iid) const override { return iid == IID_IMorbitEngine; }
};

HRESULT MakeEngine(IUnknown** made) {
    if (Engine().refuseEngines) return E_OUTOFMEMORY;
    *made = new EngineObject;
    return S_OK;
}

platform::ProgramClassFactory theFactory(MakeEngine);

constexpr char kServerKey[] = "CLSID\\{DE665C21-F158-11CF-9544-00A0244D41B4}\\InProcServer32";

} // namespace

void Reset() {
    EngineState& e = Engine();
    e.models.clear();
    e.log.clear();
    ++e.generation;
    e.refuseEngines = false;
    e.slotCalls.clear();
    e.failSlot.clear();
    e.calls = 0;
    e.failCall = 0;
}

const std::vector<ModelData>& Models() {
    return Engine().models;
}

const std::vector<std::string>& CallLog() {
    return Engine().log;
}

void RefuseEngines(bool refuse) {
    Engine().refuseEngines = refuse;
}

void FailSlot(const std::string& interfaceName, int slot, int nth) {
    Engine().failSlot[interfaceName + "." + std::to_string(slot)] = nth;
}

void FailCall(int nth) {
    Engine().failCall = nth;
}

std::vector<std::string> LiveObjects() {
    std::vector<std::string> out;
    for (ObjectBase* o : Engine().live)
        out.push_back(o->Describe());
    return out;
}

} // namespace morbit

extern "C" {

SUITE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_MorbitEngine) return CLASS_E_CLASSNOTAVAILABLE;
    return morbit::theFactory.QueryInterface(iid, object);
}

// Objects still alive keep the module loaded.
SUITE_EXPORT HRESULT DllCanUnloadNow() {
    return morbit::Engine().live.empty() ? S_OK : S_FALSE;
}

SUITE_EXPORT HRESULT DllRegisterServer() {
    char file[1024];
    const DWORD length = GetModuleFileNameA(platform::ThisModule(), file, sizeof file);
    if (length == 0 || length >= sizeof file) return SELFREG_E_CLASS;
    return RegSetValueA(HKEY_CLASSES_ROOT, morbit::kServerKey, REG_SZ, file, length) ==
                   ERROR_SUCCESS
               ? S_OK
               : SELFREG_E_CLASS;
}

SUITE_EXPORT HRESULT DllUnregisterServer() {
    RegDeleteKeyA(HKEY_CLASSES_ROOT, morbit::kServerKey);
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{DE665C21-F158-11CF-9544-00A0244D41B4}");
    return S_OK;
}
}

namespace {

const platform::ModuleExport kExports[] = {
    {0, "DllGetClassObject", reinterpret_cast<FARPROC>(&DllGetClassObject)},
    {0, "DllCanUnloadNow", reinterpret_cast<FARPROC>(&DllCanUnloadNow)},
    {0, "DllRegisterServer", reinterpret_cast<FARPROC>(&DllRegisterServer)},
    {0, "DllUnregisterServer", reinterpret_cast<FARPROC>(&DllUnregisterServer)},
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
