// Type libraries of the platform's format: what the compiled test library says about its
// types, loading from a file and from a module's resource, and damaged files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "com_fixture.h"
#include "platform/win/module.h"
#include "tally.h"

namespace platform {
HRESULT LoadTypeLibFromMemory(const BYTE* data, size_t size, ITypeLib** lib);
}

namespace {

std::vector<BYTE> TallyBytes() {
    std::ifstream in(TALLY_TLB, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
}

ITypeLib* LoadTally() {
    ITypeLib* lib = nullptr;
    const std::u16string path = platform::AnsiToWide(TALLY_TLB);
    EXPECT_EQ(LoadTypeLib(path.c_str(), &lib), S_OK);
    return lib;
}

std::u16string Str(BSTR text) {
    std::u16string s = text ? std::u16string(text, SysStringLen(text)) : u"<null>";
    SysFreeString(text);
    return s;
}

TEST(TypeLib, LibraryAttributesAndTypes) {
    ITypeLib* lib = LoadTally();
    ASSERT_NE(lib, nullptr);
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, LIBID_TallyLib);
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 2);
    EXPECT_EQ(attr->lcid, 0x0409u);
    EXPECT_EQ(attr->syskind, SYS_WIN32);
    lib->ReleaseTLibAttr(attr);
    BSTR name = nullptr, doc = nullptr;
    ASSERT_EQ(lib->GetDocumentation(-1, &name, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(Str(name), u"TallyLib");
    EXPECT_EQ(Str(doc), u"Tally test server 1.2");

    ASSERT_EQ(lib->GetTypeInfoCount(), 3u);
    // In the order of declaration (the interface is declared first, ahead of its definition).
    const TYPEKIND kinds[] = {TKIND_INTERFACE, TKIND_ENUM, TKIND_COCLASS};
    for (UINT i = 0; i < 3; ++i) {
        TYPEKIND kind = TKIND_MAX;
        ASSERT_EQ(lib->GetTypeInfoType(i, &kind), S_OK);
        EXPECT_EQ(kind, kinds[i]);
    }
    ITypeInfo* info = nullptr;
    EXPECT_EQ(lib->GetTypeInfo(3, &info), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(lib->GetTypeInfoOfGuid(IID_IDispatch, &info), TYPE_E_ELEMENTNOTFOUND);

    // The class and its default interface.
    ASSERT_EQ(lib->GetTypeInfoOfGuid(CLSID_Tally, &info), S_OK);
    INT flags = 0;
    ASSERT_EQ(info->GetImplTypeFlags(0, &flags), S_OK);
    EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT);
    HREFTYPE ref = 0;
    ASSERT_EQ(info->GetRefTypeOfImplType(0, &ref), S_OK);
    ITypeInfo* itf = nullptr;
    ASSERT_EQ(info->GetRefTypeInfo(ref, &itf), S_OK);
    TYPEATTR* ta = nullptr;
    ASSERT_EQ(itf->GetTypeAttr(&ta), S_OK);
    EXPECT_EQ(ta->guid, IID_ITally);
    itf->ReleaseTypeAttr(ta);
    itf->Release();
    info->Release();

    // The enum's constants.
    ASSERT_EQ(lib->GetTypeInfo(1, &info), S_OK);
    VARDESC* var = nullptr;
    ASSERT_EQ(info->GetVarDesc(2, &var), S_OK);
    EXPECT_EQ(var->varkind, VAR_CONST);
    EXPECT_EQ(var->lpvarValue->lVal, 4);
    BSTR names[1] = {};
    UINT count = 0;
    ASSERT_EQ(info->GetNames(var->memid, names, 1, &count), S_OK);
    EXPECT_EQ(Str(names[0]), u"tsQuiet");
    info->ReleaseVarDesc(var);
    info->Release();
    lib->Release();
}

TEST(TypeLib, InterfaceMembersAndIds) {
    ITypeLib* lib = LoadTally();
    ASSERT_NE(lib, nullptr);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_ITally, &info), S_OK);
    lib->Release();
    TYPEATTR* ta = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&ta), S_OK);
    EXPECT_EQ(ta->typekind, TKIND_INTERFACE);
    EXPECT_TRUE(ta->wTypeFlags & TYPEFLAG_FDUAL);
    EXPECT_EQ(ta->cFuncs, 20);
    EXPECT_EQ(ta->cbSizeVft, (7 + 20) * sizeof(void*)) << "IDispatch's seven slots come first";
    info->ReleaseTypeAttr(ta);

    // Ids: given ones, and 0x60020000 plus the position for the rest (a put shares its get's).
    const struct {
        UINT index;
        MEMBERID memid;
        INVOKEKIND kind;
        SHORT params;
    } funcs[] = {
        {0, 0, INVOKE_PROPERTYGET, 1},
        {1, 0, INVOKE_PROPERTYPUT, 1},
        {2, 0x60020002, INVOKE_PROPERTYGET, 1},
        {3, 0x60020002, INVOKE_PROPERTYPUT, 1},
        {8, 0x60020007, INVOKE_PROPERTYPUTREF, 1},
        {9, 0x60020009, INVOKE_FUNC, 2},
        {17, DISPID_NEWENUM, INVOKE_PROPERTYGET, 1},
    };
    for (const auto& f : funcs) {
        FUNCDESC* d = nullptr;
        ASSERT_EQ(info->GetFuncDesc(f.index, &d), S_OK);
        EXPECT_EQ(d->memid, f.memid) << f.index;
        EXPECT_EQ(d->invkind, f.kind) << f.index;
        EXPECT_EQ(d->cParams, f.params) << f.index;
        EXPECT_EQ(d->oVft, static_cast<SHORT>((7 + f.index) * sizeof(void*))) << f.index;
        info->ReleaseFuncDesc(d);
    }
    FUNCDESC* scale = nullptr;
    ASSERT_EQ(info->GetFuncDesc(12, &scale), S_OK);
    const PARAMDESC& times = scale->lprgelemdescParam[1].paramdesc;
    EXPECT_TRUE(times.wParamFlags & PARAMFLAG_FHASDEFAULT);
    EXPECT_EQ(times.pparamdescex->varDefaultValue.lVal, 2);
    EXPECT_EQ(scale->lprgelemdescParam[2].tdesc.vt, VT_PTR);
    EXPECT_TRUE(scale->lprgelemdescParam[2].paramdesc.wParamFlags & PARAMFLAG_FRETVAL);
    info->ReleaseFuncDesc(scale);

    BSTR names[4] = {};
    UINT count = 0;
    ASSERT_EQ(info->GetNames(0x6002000A, names, 4, &count), S_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(Str(names[0]), u"Swap");
    EXPECT_EQ(Str(names[1]), u"number");
    EXPECT_EQ(Str(names[2]), u"text");

    LPOLESTR lookup[] = {const_cast<LPOLESTR>(u"DESCRIBE"), const_cast<LPOLESTR>(u"Suffix"),
                         const_cast<LPOLESTR>(u"nothing")};
    MEMBERID ids[3] = {};
    EXPECT_EQ(info->GetIDsOfNames(lookup, 3, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 0x6002000B);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);

    BSTR doc = nullptr;
    ASSERT_EQ(info->GetDocumentation(0, nullptr, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(Str(doc), u"The count");
    HREFTYPE base = 0;
    ASSERT_EQ(info->GetRefTypeOfImplType(0, &base), S_OK);
    ITypeInfo* dispatch = nullptr;
    ASSERT_EQ(info->GetRefTypeInfo(base, &dispatch), S_OK);
    ASSERT_EQ(dispatch->GetTypeAttr(&ta), S_OK);
    EXPECT_EQ(ta->guid, IID_IDispatch);
    dispatch->Release();
    info->Release();
}

TEST(TypeLib, LoadsFromAModuleResource) {
    for (const char16_t* name : {u"tally", u"libtally.so", u"TALLY.DLL"}) {
        ITypeLib* lib = nullptr;
        ASSERT_EQ(LoadTypeLib(name, &lib), S_OK) << platform::WideToAnsi(name);
        EXPECT_EQ(lib->GetTypeInfoCount(), 3u);
        lib->Release();
    }
    EXPECT_EQ(GetModuleHandleA("tally"), nullptr) << "the module is let go again";
    ITypeLib* lib = nullptr;
    EXPECT_EQ(LoadTypeLib(u"no-such-module", &lib), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(LoadTypeLib(u"", &lib), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(lib, nullptr);
}

TEST(TypeLib, DamagedBytesNeverLoadHalfway) {
    const std::vector<BYTE> good = TallyBytes();
    ASSERT_GT(good.size(), 64u);
    ITypeLib* lib = nullptr;
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_NE(platform::LoadTypeLibFromMemory(good.data(), cut, &lib), S_OK) << cut;
        EXPECT_EQ(lib, nullptr);
    }
    // Any single damaged byte either still reads as a library or is refused; nothing crashes.
    for (size_t at = 0; at < good.size(); ++at) {
        std::vector<BYTE> bad = good;
        bad[at] ^= 0xA5;
        if (SUCCEEDED(platform::LoadTypeLibFromMemory(bad.data(), bad.size(), &lib))) {
            for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
                ITypeInfo* info = nullptr;
                if (FAILED(lib->GetTypeInfo(i, &info))) continue;
                TYPEATTR* ta = nullptr;
                info->GetTypeAttr(&ta);
                for (UINT f = 0; f < ta->cFuncs; ++f) {
                    FUNCDESC* d = nullptr;
                    info->GetFuncDesc(f, &d);
                }
                info->Release();
            }
            lib->Release();
        }
    }
    std::vector<BYTE> trailing = good;
    trailing.push_back(0);
    EXPECT_EQ(platform::LoadTypeLibFromMemory(trailing.data(), trailing.size(), &lib),
              TYPE_E_INVDATAREAD);
    const BYTE other[] = "MSFT\0\0\0\0";
    EXPECT_EQ(platform::LoadTypeLibFromMemory(other, sizeof other, &lib), TYPE_E_UNSUPFORMAT);
}

} // namespace
