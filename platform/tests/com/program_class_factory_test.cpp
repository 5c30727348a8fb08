// The program-lifetime class factory: it is never freed by its clients, makes one object per
// CreateInstance through its maker and hands out only the interface the object answers (an
// object that refuses it is freed again), refuses aggregation and passes a maker's refusal on;
// registered as a class object, clients reach it through CoCreateInstance.
#include <gtest/gtest.h>

#include "com_fixture.h"
#include "platform/ole/program_class_factory.h"

namespace {

// {0B3C5D7E-2A41-4C6B-9D8E-0F1A2B3C4D5E}
const CLSID kMadeClsid = {
    0x0B3C5D7E, 0x2A41, 0x4C6B, {0x9D, 0x8E, 0x0F, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};

int liveObjects = 0;
bool refuse = false;

// An object that answers IUnknown and ISupportErrorInfo and counts the live ones.
class Made final : public ISupportErrorInfo {
  public:
    Made() { ++liveObjects; }
    ~Made() { --liveObjects; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_ISupportErrorInfo) return E_NOINTERFACE;
        *object = static_cast<ISupportErrorInfo*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID) override { return S_FALSE; }

  private:
    ULONG refs_ = 1;
};

HRESULT Make(IUnknown** made) {
    if (refuse) return E_OUTOFMEMORY;
    *made = new Made;
    return S_OK;
}

platform::ProgramClassFactory theFactory(Make);

TEST(ProgramClassFactory, MakesOneObjectPerInstanceAndOutlivesItsClients) {
    // The factory's own interfaces; its count never lets a client free it.
    IClassFactory* factory = nullptr;
    ASSERT_EQ(theFactory.QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              S_OK);
    EXPECT_EQ(factory, &theFactory);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(factory->Release(), 0u);
    void* other = &theFactory;
    EXPECT_EQ(theFactory.QueryInterface(IID_IDispatch, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    struct Case {
        const char* what;
        IUnknown* outer;
        const IID* iid;
        bool refused;
        HRESULT hr;
    };
    for (const Case& c :
         {Case{"the interface asked for", nullptr, &IID_ISupportErrorInfo, false, S_OK},
          Case{"an interface the object lacks", nullptr, &IID_IDispatch, false, E_NOINTERFACE},
          Case{"aggregated", reinterpret_cast<IUnknown*>(&theFactory), &IID_IUnknown, false,
               CLASS_E_NOAGGREGATION},
          Case{"the maker refuses", nullptr, &IID_IUnknown, true, E_OUTOFMEMORY}}) {
        refuse = c.refused;
        void* object = &theFactory;
        EXPECT_EQ(theFactory.CreateInstance(c.outer, *c.iid, &object), c.hr) << c.what;
        EXPECT_EQ(liveObjects, c.hr == S_OK ? 1 : 0) << c.what << ": nothing else lives";
        if (c.hr == S_OK) {
            ASSERT_NE(object, nullptr) << c.what;
            EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u) << c.what;
        } else {
            EXPECT_EQ(object, nullptr) << c.what;
        }
        EXPECT_EQ(liveObjects, 0) << c.what;
    }
    refuse = false;
    EXPECT_EQ(theFactory.CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
}

TEST(ProgramClassFactory, ServesClientsAsARegisteredClassObject) {
    comtest::RegistryFile registry;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kMadeClsid, &theFactory, CLSCTX_LOCAL_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    ISupportErrorInfo* first = nullptr;
    ISupportErrorInfo* second = nullptr;
    EXPECT_EQ(CoCreateInstance(kMadeClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_ISupportErrorInfo,
                               reinterpret_cast<void**>(&first)),
              S_OK);
    EXPECT_EQ(CoCreateInstance(kMadeClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_ISupportErrorInfo,
                               reinterpret_cast<void**>(&second)),
              S_OK);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(liveObjects, 2);
    first->Release();
    second->Release();
    EXPECT_EQ(liveObjects, 0);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    CoUninitialize();
}

} // namespace
