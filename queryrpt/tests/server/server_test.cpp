// The engine as a registered in-process server, driven by name: registration and unloading,
// the IDispatch and ISupportErrorInfo answers, datasets through their states, busy refusals
// from inside a continue callback, saving and reopening, subsets, enumerators, and a second
// client in the same process.
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "late_client.h"
#include "queryrpt/queryrpt.h"

namespace {

using namespace latebound;

GUID Guid(const char16_t* text) {
    GUID guid{};
    EXPECT_EQ(CLSIDFromString(text, &guid), S_OK);
    return guid;
}

std::string DefaultValue(const std::string& key) {
    char buffer[1024] = "";
    LONG size = sizeof buffer;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), buffer, &size) != ERROR_SUCCESS)
        return "<missing>";
    return buffer;
}

const std::vector<std::pair<const char16_t*, LONG>> kCityFields = {{u"City", 9}, {u"Amount", 4}};

std::vector<std::vector<Var>>
CityRows(std::initializer_list<std::pair<const char16_t*, double>> rows) {
    std::vector<std::vector<Var>> made;
    for (const auto& [city, amount] : rows)
        made.push_back({Var(city), Var(amount)});
    return made;
}

// The values of one column, row by row, read by name (the first read applies a pending sort and
// filter, so the count is taken after it).
std::vector<std::string> Column(IDispatch* dataset, LONG column) {
    std::vector<std::string> values;
    Disp fields = GetObject(dataset, u"Fields");
    Disp field = DoObject(fields.Get(), u"Item", {Var(column)});
    EXPECT_EQ(Put(dataset, u"Row", Var(LONG(0))), S_OK);
    GetText(field.Get(), u"Value");
    const LONG count = GetLong(dataset, u"RecordCount");
    for (LONG row = 0; row < count; ++row) {
        EXPECT_EQ(Put(dataset, u"Row", Var(row)), S_OK);
        values.push_back(GetText(field.Get(), u"Value"));
    }
    return values;
}

using ServerRegistration = LateClient;

TEST_F(ServerRegistration, WritesTheFiveKeysAndUnloadsWhenNoEngineLives) {
    const std::string clsid = "{7AABD490-63C5-11CE-9BEA-524153480001}";
    EXPECT_EQ(DefaultValue("OrvaneData.Engine"), "OrvaneData.Engine");
    EXPECT_EQ(DefaultValue("OrvaneData.Engine\\CLSID"), clsid);
    EXPECT_EQ(DefaultValue("CLSID\\" + clsid), "OrvaneData.Engine");
    EXPECT_EQ(DefaultValue("CLSID\\" + clsid + "\\ProgID"), "OrvaneData.Engine");
    HMODULE server = LoadLibraryA("queryrpt");
    char file[1024];
    ASSERT_GT(GetModuleFileNameA(server, file, sizeof file), 0u);
    EXPECT_EQ(DefaultValue("CLSID\\" + clsid + "\\InProcServer32"), file);
    EXPECT_EQ(DefaultValue("TypeLib\\{7AABD491-63C5-11CE-9BEA-524153480001}"), "<missing>");

    auto canUnload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), S_FALSE); // the fixture's engine
    engine_.Reset();
    EXPECT_EQ(canUnload(), S_OK);
    FreeLibrary(server);
}

TEST_F(ServerRegistration, AnUnknownClassIsNotServed) {
    HMODULE server = LoadLibraryA("queryrpt");
    auto getClass = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, LPVOID*)>(
        GetProcAddress(server, "DllGetClassObject"));
    ASSERT_NE(getClass, nullptr);
    void* factory = nullptr;
    EXPECT_EQ(
        getClass(Guid(u"{7AABD46E-63C5-11CE-9BEA-524153480001}"), IID_IClassFactory, &factory),
        CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    FreeLibrary(server);
}

using ServerDispatch = LateClient;

TEST_F(ServerDispatch, TypeInformationAndNames) {
    UINT count = 0;
    ASSERT_EQ(engine_->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(engine_->GetTypeInfo(1, 0, &info), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(engine_->GetTypeInfo(0, 0, nullptr), E_POINTER);
    ASSERT_EQ(engine_->GetTypeInfo(0, 0, &info), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_TRUE(IsEqualGUID(attributes->guid, Guid(u"{7AABD46E-63C5-11CE-9BEA-524153480001}")));
    info->ReleaseTypeAttr(attributes);
    info->Release();

    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Datasets")};
    DISPID id = 0;
    EXPECT_EQ(
        engine_->GetIDsOfNames(Guid(u"{7AABD46E-63C5-11CE-9BEA-524153480001}"), names, 1, 0, &id),
        DISP_E_UNKNOWNINTERFACE);
    Outcome wrongInterface;
    DISPPARAMS none{};
    EXPECT_EQ(engine_->Invoke(0x60020001, Guid(u"{7AABD46E-63C5-11CE-9BEA-524153480001}"), 0,
                              DISPATCH_PROPERTYGET, &none, &wrongInterface.result, nullptr,
                              nullptr),
              DISP_E_UNKNOWNINTERFACE);

    // Ids: position in the table, the default member 0, _NewEnum -4.
    Disp dataset = DoObject(engine_.Get(), u"CreateDataset");
    Disp datasets = GetObject(engine_.Get(), u"Datasets");
    const struct {
        IDispatch* object;
        const char16_t* name;
        DISPID id;
    } cases[] = {
        {engine_.Get(), u"Datasets", 0x60020001},
        {engine_.Get(), u"CreateDataGrouper", 0x60020009},
        {datasets.Get(), u"Item", 0},
        {datasets.Get(), u"_NewEnum", DISPID_NEWENUM},
        {dataset.Get(), u"Row", 0x60020004},
        {dataset.Get(), u"Filter", 0x60020006},
        {dataset.Get(), u"_SetContinueCallback", 0x6002001f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(comtest::IdOf(c.object, c.name), c.id) << platform::WideToAnsi(c.name);
}

TEST_F(ServerDispatch, ErrorInformationIsClaimedForTheObjectsOwnInterface) {
    Disp dataset = DoObject(engine_.Get(), u"CreateDataset");
    ISupportErrorInfo* support = nullptr;
    ASSERT_EQ(dataset->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)),
              S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(Guid(u"{7AABD46C-63C5-11CE-9BEA-524153480001}")),
              S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(Guid(u"{7AABD46E-63C5-11CE-9BEA-524153480001}")),
              S_FALSE);
    support->Release();

    // An early-bound caller finds the raised error as the thread's error information.
    IUnknown* dual = nullptr;
    ASSERT_EQ(dataset->QueryInterface(Guid(u"{7AABD46C-63C5-11CE-9BEA-524153480001}"),
                                      reinterpret_cast<void**>(&dual)),
              S_OK);
    dual->Release();
    Outcome count;
    Get(count, dataset.Get(), u"RecordCount");
    EXPECT_EQ(count.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(count.Description(),
              u"The current state of the Dataset doesn't allow value retrieval.");
    EXPECT_EQ(count.Source(), u"Tyblet");
    EXPECT_EQ(count.exception.dwHelpContext, 0u);
}

using ServerDatasets = LateClient;

TEST_F(ServerDatasets, StatesFromDefinedToReadable) {
    Disp dataset = MakeDataset(engine_.Get(), kCityFields, {});
    Disp fields = GetObject(dataset.Get(), u"Fields");
    EXPECT_EQ(GetLong(fields.Get(), u"Count"), 2);
    Disp city = DoObject(fields.Get(), u"Item", {Var(LONG(0))});
    Disp amount = DoObject(fields.Get(), u"Item", {Var(LONG(1))});

    Outcome step;
    Do(step, dataset.Get(), u"AddNew");
    ASSERT_EQ(step.hr, S_OK);
    ASSERT_EQ(Put(city.Get(), u"Value", Var(u"Oslo")), S_OK);
    ASSERT_EQ(Put(amount.Get(), u"Value", Var(2.5)), S_OK);
    Do(step, dataset.Get(), u"Update");
    ASSERT_EQ(step.hr, S_OK);
    Do(step, dataset.Get(), u"Update"); // the values stay: the same row again
    ASSERT_EQ(step.hr, S_OK);
    // Rows are still being written: no count yet, until a read ends them.
    EXPECT_EQ(GetText(dataset.Get(), u"RecordCount"),
              "<The current state of the Dataset doesn't allow value retrieval.>");
    ASSERT_EQ(Put(dataset.Get(), u"Row", Var(LONG(1))), S_OK);
    EXPECT_EQ(GetLong(dataset.Get(), u"RecordCount"), 2);
    EXPECT_EQ(GetText(city.Get(), u"Value"), "Oslo");

    // Readable is final: no more rows, and the fields are fixed.
    Outcome refused;
    Do(refused, dataset.Get(), u"AddNew");
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(refused.Description(),
              u"The current state of the Dataset doesn't allow storing values.");
    Disp late = DoObject(dataset.Get(), u"CreateField");
    Put(late.Get(), u"Name", Var(u"Late"));
    Put(late.Get(), u"Type", Var(LONG(3)));
    Outcome appended;
    Do(appended, fields.Get(), u"Append", {Var(late.Get())});
    EXPECT_EQ(appended.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(GetLong(fields.Get(), u"Count"), 2);

    // A missing column and a missing row.
    EXPECT_EQ(Put(dataset.Get(), u"Row", Var(LONG(7))), S_OK);
    EXPECT_EQ(GetText(city.Get(), u"Value"), "<The row does not exist in the Dataset>");

    // Closed: most members raise, Name and Close still answer, the engine no longer lists it.
    Disp datasets = GetObject(engine_.Get(), u"Datasets");
    const LONG listed = GetLong(datasets.Get(), u"Count");
    Do(step, dataset.Get(), u"Close");
    ASSERT_EQ(step.hr, S_OK);
    EXPECT_EQ(GetText(dataset.Get(), u"Fields"), "<The dataset object has been closed.>");
    EXPECT_EQ(GetText(dataset.Get(), u"Name"), "");
    Do(step, dataset.Get(), u"Close");
    EXPECT_EQ(step.hr, S_OK);
    EXPECT_EQ(GetLong(datasets.Get(), u"Count"), listed - 1);
}

TEST_F(ServerDatasets, SavedUnderACanonicalNameAndOpenedAgain) {
    Disp dataset = MakeDataset(engine_.Get(), kCityFields, CityRows({{u"Oslo", 1}, {u"Rome", 2}}));
    Outcome save;
    Do(save, dataset.Get(), u"Save");
    EXPECT_EQ(save.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(save.Description(), u"No filename has been set for the Dataset.");

    const std::u16string name =
        u"saved." + platform::AnsiToWide(std::to_string(::getpid())) + u".qds";
    Outcome saveAs;
    Do(saveAs, dataset.Get(), u"SaveAs", {Var(name.c_str())});
    ASSERT_EQ(saveAs.hr, S_OK) << platform::WideToAnsi(saveAs.Description());
    const std::string full = GetText(dataset.Get(), u"FullName");
    char cwd[1024];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(full, std::string(cwd) + "/" + platform::WideToAnsi(name));

    Disp reopened =
        DoObject(engine_.Get(), u"OpenDataset", {Var(platform::AnsiToWide(full).c_str())});
    ASSERT_TRUE(reopened);
    EXPECT_EQ(Column(reopened.Get(), 0), (std::vector<std::string>{"Oslo", "Rome"}));
    EXPECT_EQ(Column(reopened.Get(), 1), (std::vector<std::string>{"1", "2"}));
    std::remove(full.c_str());

    Outcome missing;
    Do(missing, engine_.Get(), u"OpenDataset", {Var(u"no-such-file.qds")});
    EXPECT_EQ(missing.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(missing.Source(), u"Tyblet");
    EXPECT_FALSE(missing.Description().empty());
}

TEST_F(ServerDatasets, SortBreaksFiltersAndSubsets) {
    Disp dataset = MakeDataset(
        engine_.Get(), kCityFields,
        CityRows({{u"Rome", 3}, {u"oslo", 1}, {u"Bern", 4}, {u"Oslo", 2}, {u"Kiev", 5}}));
    Disp sortBreaks = GetObject(dataset.Get(), u"SortBreaks");
    Disp byAmount = DoObject(dataset.Get(), u"CreateSortBreak");
    ASSERT_EQ(Put(byAmount.Get(), u"Formula", Var(u"Amount")), S_OK);
    ASSERT_EQ(Put(byAmount.Get(), u"SortAscending", Var(LONG(0))), S_OK);
    Outcome step;
    Do(step, sortBreaks.Get(), u"Append", {Var(byAmount.Get())});
    ASSERT_EQ(step.hr, S_OK);
    EXPECT_EQ(Column(dataset.Get(), 1), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    // In a collection a sort break is read-only.
    EXPECT_EQ(Put(byAmount.Get(), u"Formula", Var(u"City")), DISP_E_EXCEPTION);

    // Rows 1 to 3 of the current order, both ends included; a reversed range is refused.
    Disp subset = DoObject(dataset.Get(), u"Subset", {Var(LONG(1)), Var(LONG(3))});
    EXPECT_EQ(Column(subset.Get(), 1), (std::vector<std::string>{"4", "3", "2"}));
    Outcome reversed;
    Do(reversed, dataset.Get(), u"Subset", {Var(LONG(3)), Var(LONG(1))});
    EXPECT_EQ(reversed.exception.scode, E_NOINTERFACE);

    // Text comparisons in filters follow FilterCaseSensitive; FilterOut keeps the others.
    ASSERT_EQ(Put(dataset.Get(), u"Filter", Var(u"City = \"OSLO\"")), S_OK);
    EXPECT_EQ(Column(dataset.Get(), 1), (std::vector<std::string>{"2", "1"}));
    ASSERT_EQ(Put(dataset.Get(), u"FilterCaseSensitive", Var(LONG(-1))), S_OK);
    Do(step, dataset.Get(), u"Refresh", {Var(LONG(1))});
    ASSERT_EQ(step.hr, S_OK);
    EXPECT_EQ(GetLong(dataset.Get(), u"RecordCount"), 0);
    ASSERT_EQ(Put(dataset.Get(), u"Filter", Var(u"City = \"Oslo\"")), S_OK);
    ASSERT_EQ(Put(dataset.Get(), u"FilterOut", Var(LONG(-1))), S_OK);
    EXPECT_EQ(Column(dataset.Get(), 0), (std::vector<std::string>{"Kiev", "Bern", "Rome", "oslo"}));
}

// What a callback sees while the dataset applies its sort: every row path refuses.
struct BusyProbe {
    IDispatch* dataset = nullptr;
    HRESULT filter = S_OK;
    HRESULT count = S_OK;
    HRESULT fields = S_OK;
    int calls = 0;
    int answer = 1;
} g_probe;

int ProbeWhileBusy(intptr_t) {
    ++g_probe.calls;
    Outcome filter, count, fields;
    comtest::CallId(filter, g_probe.dataset, comtest::IdOf(g_probe.dataset, u"Filter"),
                    DISPATCH_PROPERTYPUT, {Var(u"Amount > 0")}, {DISPID_PROPERTYPUT});
    g_probe.filter = filter.hr == DISP_E_EXCEPTION ? filter.exception.scode : filter.hr;
    Get(count, g_probe.dataset, u"RecordCount");
    g_probe.count = count.hr == DISP_E_EXCEPTION ? count.exception.scode : count.hr;
    Get(fields, g_probe.dataset, u"Fields");
    g_probe.fields = fields.hr == DISP_E_EXCEPTION ? fields.exception.scode : fields.hr;
    return g_probe.answer;
}

TEST_F(ServerDatasets, BusyWhileTheSortRunsAndCancelledByTheCallback) {
    Disp dataset = MakeDataset(engine_.Get(), kCityFields,
                               CityRows({{u"Rome", 3}, {u"Oslo", 1}, {u"Bern", 4}}));
    HMODULE server = LoadLibraryA("queryrpt");
    auto registerCallback = reinterpret_cast<QEngineRegisterContinueCallbackProc>(
        GetProcAddress(server, kQEngineRegisterCallbackExport));
    auto unregisterCallback = reinterpret_cast<QEngineUnregisterContinueCallbackProc>(
        GetProcAddress(server, kQEngineUnregisterCallbackExport));
    ASSERT_NE(registerCallback, nullptr);
    ASSERT_NE(unregisterCallback, nullptr);
    const int32_t cookie = registerCallback(ProbeWhileBusy);
    ASSERT_NE(cookie, 0);

    // A number that is no registered cookie is refused.
    Outcome step;
    Do(step, dataset.Get(), u"_SetContinueCallback", {Var(LONG(cookie + 1000)), Var(LONG(0))});
    EXPECT_NE(step.hr, S_OK);
    Do(step, dataset.Get(), u"_SetContinueCallback", {Var(LONG(cookie)), Var(LONG(0))});
    ASSERT_EQ(step.hr, S_OK);

    g_probe = BusyProbe{dataset.Get()};
    ASSERT_EQ(Put(dataset.Get(), u"Filter", Var(u"Amount > 1")), S_OK);
    Do(step, dataset.Get(), u"Refresh", {Var(LONG(1))});
    ASSERT_EQ(step.hr, S_OK) << platform::WideToAnsi(step.Description());
    ASSERT_GT(g_probe.calls, 0);
    EXPECT_EQ(g_probe.filter, E_ACCESSDENIED);
    EXPECT_EQ(g_probe.count, E_ACCESSDENIED);
    EXPECT_EQ(g_probe.fields, E_ACCESSDENIED);
    EXPECT_EQ(GetLong(dataset.Get(), u"RecordCount"), 2);

    // A callback that answers 0 cancels: Refresh fails, and the filter stays to be applied.
    g_probe = BusyProbe{dataset.Get()};
    g_probe.answer = 0;
    ASSERT_EQ(Put(dataset.Get(), u"Filter", Var(u"Amount > 3")), S_OK);
    Do(step, dataset.Get(), u"Refresh", {Var(LONG(1))});
    EXPECT_EQ(step.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(step.Source(), u"Tyblet");
    EXPECT_NE(unregisterCallback(cookie), 0);
    EXPECT_EQ(Column(dataset.Get(), 0), (std::vector<std::string>{"Bern"}));
    FreeLibrary(server);
}

TEST_F(ServerDatasets, EnumeratorsWalkTheCollections) {
    Disp dataset = MakeDataset(engine_.Get(), {{u"A", 3}, {u"B", 3}, {u"C", 3}}, {});
    Disp fields = GetObject(dataset.Get(), u"Fields");
    Outcome made;
    comtest::CallId(made, fields.Get(), DISPID_NEWENUM, DISPATCH_PROPERTYGET, {});
    ASSERT_EQ(made.hr, S_OK);
    ASSERT_EQ(made.result.vt, VT_UNKNOWN);
    Ptr<IEnumVARIANT> items;
    ASSERT_EQ(made.result.punkVal->QueryInterface(IID_IEnumVARIANT,
                                                  reinterpret_cast<void**>(items.Out())),
              S_OK);
    const auto names = [](VARIANT* values, ULONG count) {
        std::string joined;
        for (ULONG i = 0; i < count; ++i) {
            EXPECT_EQ(values[i].vt, VT_DISPATCH);
            joined += GetText(values[i].pdispVal, u"Name");
            VariantClear(&values[i]);
        }
        return joined;
    };
    VARIANT got[2];
    ULONG fetched = 9;
    EXPECT_EQ(items->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(names(got, fetched), "AB");
    EXPECT_EQ(items->Next(2, got, &fetched), S_FALSE);
    EXPECT_EQ(names(got, fetched), "C");
    Ptr<IEnumVARIANT> clone;
    ASSERT_EQ(items->Clone(clone.Out()), S_OK);
    EXPECT_EQ(items->Reset(), S_OK);
    EXPECT_EQ(items->Skip(5), S_FALSE);
    EXPECT_EQ(items->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(clone->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(names(got, fetched), "AB");

    // An empty collection enumerates nothing.
    Disp empty = GetObject(dataset.Get(), u"SortBreaks");
    Outcome none;
    comtest::CallId(none, empty.Get(), DISPID_NEWENUM, DISPATCH_PROPERTYGET, {});
    ASSERT_EQ(none.hr, S_OK);
    Ptr<IEnumVARIANT> nothing;
    ASSERT_EQ(none.result.punkVal->QueryInterface(IID_IEnumVARIANT,
                                                  reinterpret_cast<void**>(nothing.Out())),
              S_OK);
    EXPECT_EQ(nothing->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

// A second client of the same process finds the class by its ProgID and gets its own engine,
// which lists only its own datasets.
TEST_F(ServerDatasets, ASecondClientSeesTheRegisteredServer) {
    Disp mine = DoObject(engine_.Get(), u"CreateDataset");
    std::thread second([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        {
            Disp engine;
            ASSERT_EQ(CreateEngine(engine), S_OK);
            Disp datasets = GetObject(engine.Get(), u"Datasets");
            EXPECT_EQ(GetLong(datasets.Get(), u"Count"), 0);
            Disp dataset = MakeDataset(engine.Get(), kCityFields, CityRows({{u"Oslo", 1}}));
            EXPECT_EQ(GetLong(dataset.Get(), u"RecordCount"), 1);
        }
        CoUninitialize();
    });
    second.join();
    Disp datasets = GetObject(engine_.Get(), u"Datasets");
    EXPECT_EQ(GetLong(datasets.Get(), u"Count"), 1);
}

} // namespace
