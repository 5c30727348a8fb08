// Type libraries and type information over the checked contents of a library
// (typelib_data.h): LoadTypeLib, LoadRegTypeLib, RegisterTypeLib and the ITypeLib and ITypeInfo
// objects.
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include "platform/ole/objbase.h"
#include "platform/ole/typelib_invoke.h"
#include "platform/win/codepage.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"
#include "platform/win/winreg.h"

namespace platform {
// This declaration puts the export mark on the definition near the end, which sits in namespace
// platform while the LoadTypeLib family is extern "C".
SUITE_EXPORT HRESULT LoadTypeLibFromMemory(const BYTE* data, size_t size, ITypeLib** lib);
}

namespace platform::tlb {
namespace {

// The result is a fresh allocation that the receiver frees with SysFreeString. An empty text gives
// an empty BSTR, not a null one, which is why PutText handles the null case itself.
BSTR Bstr(const std::string& text) {
    const std::u16string wide = AnsiToWide(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// Sets an optional out text.
void PutText(BSTR* out, const std::string& text, bool nullWhenEmpty = false) {
    // A null out pointer means the caller does not want this text, so nothing is allocated. With
    // nullWhenEmpty an empty text comes back as a null BSTR, which RegisterTypeLib tests to fall
    // back from the help text to the name.
    if (!out) return;
    *out = nullWhenEmpty && text.empty() ? nullptr : Bstr(text);
}

// The standard interfaces as a library of their own, for GetRefTypeInfo.
std::shared_ptr<const Library> StandardLibrary() {
    // Built on the first call and shared afterwards, so GetRefTypeOfImplType can recognise this
    // library by comparing pointers. IUnknown must stay at index 0 and IDispatch at index 1, since
    // GetRefTypeInfo asks for them by those numbers.
    static const std::shared_ptr<const Library> lib = [] {
        auto l = std::make_shared<Library>();
        const struct {
            const char* name;
            const IID* iid;
            WORD slots;
        } standard[] = {{"IUnknown", &IID_IUnknown, 3}, {"IDispatch", &IID_IDispatch, 7}};
        for (const auto& s : standard) {
            Type& t = l->types.emplace_back();
            t.kind = TKIND_INTERFACE;
            t.name = s.name;
            t.attr.guid = *s.iid;
            t.attr.typekind = TKIND_INTERFACE;
            t.attr.cbSizeVft = static_cast<WORD>(s.slots * sizeof(void*));
            t.attr.cbAlignment = sizeof(void*);
            t.attr.cbSizeInstance = sizeof(void*);
            t.attr.memidConstructor = MEMBERID_NIL;
            t.attr.memidDestructor = MEMBERID_NIL;
            // These types get no Func entries, so firstSlot covers the whole table. With 8-byte
            // pointers IUnknown has 3 slots and a cbSizeVft of 24, IDispatch 7 slots and 56.
            t.firstSlot = s.slots;
        }
        // The base is an index into this library's own types, so 0 is the IUnknown entry.
        // cImplTypes has to agree with it by reporting one base.
        l->types[1].base = 0;
        l->types[1].attr.cImplTypes = 1;
        l->name = "stdole";
        return std::shared_ptr<const Library>(std::move(l));
    }();
    return lib;
}

// Reference counting shared by the type library and type information objects. The count starts at
// 1, so whoever creates an object already owns a reference and must not call AddRef for it.
template <typename Interface> class Counted : public Interface {
  public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The value comes from the decrement itself, so when two threads release at once just one
        // of them sees 0 and deletes. It is kept in a local because refs_ is gone after the
        // delete.
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

  protected:
    // Protected, so that an object's life ends through Release and not through a delete elsewhere.
    virtual ~Counted() = default;
    // Answers for IUnknown and the one interface passed as own. A successful answer carries a new
    // reference that the caller must release; any other id clears the out pointer.
    HRESULT Query(REFIID iid, const IID& own, void** object) {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == own) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

  private:
    std::atomic<ULONG> refs_{1};
};

class TypeLibObject;

// A view of one type: a shared Library plus an index into its types. It holds no data of its own,
// so several objects for the same type can exist side by side and give the same answers.
class TypeInfoObject final : public Counted<ITypeInfo> {
  public:
    TypeInfoObject(std::shared_ptr<const Library> lib, size_t index)
        : lib_(std::move(lib)), index_(index) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return Query(iid, IID_ITypeInfo, object);
    }
    // Hands out a pointer into the immutable library instead of a copy, so callers must not write
    // through it or free it. It stays valid as long as something keeps the library alive, such as
    // this object.
    HRESULT GetTypeAttr(TYPEATTR** attr) override {
        if (!attr) return E_INVALIDARG;
        *attr = const_cast<TYPEATTR*>(&Own().attr);
        return S_OK;
    }
    HRESULT GetTypeComp(ITypeComp** comp) override {
        if (comp) *comp = nullptr;
        return E_NOTIMPL;
    }
    // The index counts the interface's own functions. Inherited ones are reached through the base,
    // by GetRefTypeOfImplType and then GetRefTypeInfo.
    HRESULT GetFuncDesc(UINT index, FUNCDESC** desc) override {
        if (!desc) return E_INVALIDARG;
        *desc = nullptr;
        if (index >= Own().funcs.size()) return TYPE_E_ELEMENTNOTFOUND;
        *desc = const_cast<FUNCDESC*>(&Own().funcs[index].desc);
        return S_OK;
    }
    HRESULT GetVarDesc(UINT index, VARDESC** desc) override {
        if (!desc) return E_INVALIDARG;
        *desc = nullptr;
        if (index >= Own().values.size()) return TYPE_E_ELEMENTNOTFOUND;
        *desc = const_cast<VARDESC*>(&Own().values[index].desc);
        return S_OK;
    }
    // Looks for the id among the type's own functions, then up the base chain, then among its
    // constants. names[0] gets the member's name and the parameter names follow in order; max
    // limits how many are written, so max 0 succeeds with a count of 0.
    HRESULT GetNames(MEMBERID memid, BSTR* names, UINT max, UINT* count) override {
        if (!names || !count) return E_INVALIDARG;
        *count = 0;
        for (const Type* t = &Own(); t; t = lib_->Referenced(t->base)) {
            for (const Func& f : t->funcs) {
                if (f.desc.memid != memid) continue;
                if (max > 0) names[(*count)++] = Bstr(f.name);
                for (const Param& p : f.params) {
                    // An unnamed parameter ends the list, since skipping it would shift later
                    // names onto the wrong positions. With parameters a, unnamed, c the caller
                    // gets the function name and a, a count of 2.
                    if (*count >= max || p.name.empty()) break;
                    names[(*count)++] = Bstr(p.name);
                }
                return S_OK;
            }
            // Base chains exist for interfaces alone, so an enum or a class stops after its own
            // entry.
            if (t->kind != TKIND_INTERFACE) break;
        }
        for (const Value& v : Own().values) {
            if (v.desc.memid == memid) {
                if (max > 0) names[(*count)++] = Bstr(v.name);
                return S_OK;
            }
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* ref) override {
        if (!ref) return E_INVALIDARG;
        const Type& t = Own();
        // An interface has at most one implemented type, its base, so index 0 is the one valid
        // index. Inside the standard library the base is a local index, and it is answered as
        // kRefIUnknown, the form that GetRefTypeInfo understands from any library.
        if (t.kind == TKIND_INTERFACE) {
            if (index != 0 || t.base == kRefNone) return TYPE_E_ELEMENTNOTFOUND;
            *ref = lib_ == StandardLibrary() ? kRefIUnknown : t.base;
            return S_OK;
        }
        // For a class the index follows the order of the stored interface list, and
        // GetImplTypeFlags uses the same order, so the two answers for one index belong together.
        if (index >= t.impls.size()) return TYPE_E_ELEMENTNOTFOUND;
        *ref = t.impls[index].first;
        return S_OK;
    }
    HRESULT GetImplTypeFlags(UINT index, INT* flags) override {
        if (!flags) return E_INVALIDARG;
        const Type& t = Own();
        if (t.kind == TKIND_INTERFACE) {
            if (index != 0 || t.base == kRefNone) return TYPE_E_ELEMENTNOTFOUND;
            *flags = 0;
            return S_OK;
        }
        if (index >= t.impls.size()) return TYPE_E_ELEMENTNOTFOUND;
        *flags = t.impls[index].second;
        return S_OK;
    }
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
        return tlb::GetIDsOfNames(*lib_, Own(), names, count, ids);
    }
    HRESULT Invoke(PVOID instance, MEMBERID memid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override {
        return tlb::Invoke(*lib_, Own(), instance, memid, flags, params, result, exception,
                           argError);
    }
    HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* helpContext,
                             BSTR* helpFile) override {
        const Type& own = Own();
        // Fills the out texts the caller asked for. The name is given even when empty, while an
        // empty help text or help file comes back as null. The help file belongs to the library
        // and is the same for every member.
        auto answer = [&](const std::string& n, const std::string& d, DWORD context) {
            PutText(name, n);
            PutText(doc, d, true);
            if (helpContext) *helpContext = context;
            PutText(helpFile, lib_->helpFile, true);
            return S_OK;
        };
        // MEMBERID_NIL asks about the type itself. Other ids are searched as in GetNames: own
        // functions, inherited ones, then constants, which have no help context and report 0.
        if (memid == MEMBERID_NIL) return answer(own.name, own.help, own.helpContext);
        for (const Type* t = &own; t; t = lib_->Referenced(t->base)) {
            for (const Func& f : t->funcs)
                if (f.desc.memid == memid) return answer(f.name, f.help, f.helpContext);
            if (t->kind != TKIND_INTERFACE) break;
        }
        for (const Value& v : own.values)
            if (v.desc.memid == memid) return answer(v.name, v.help, 0);
        return TYPE_E_ELEMENTNOTFOUND;
    }
    // DLL entries belong to module types, and the parser accepts only enums, interfaces and
    // classes, so the answer is an error with the out values cleared.
    HRESULT GetDllEntry(MEMBERID, INVOKEKIND, BSTR* dll, BSTR* name, WORD* ordinal) override {
        if (dll) *dll = nullptr;
        if (name) *name = nullptr;
        if (ordinal) *ordinal = 0;
        return TYPE_E_BADMODULEKIND;
    }
    HRESULT GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) override {
        if (!info) return E_INVALIDARG;
        *info = nullptr;
        // The two standard references are markers and not indices, so they are resolved before the
        // bounds check below, which would otherwise turn them away.
        if (ref == kRefIUnknown || ref == kRefIDispatch) {
            *info = new TypeInfoObject(StandardLibrary(), ref == kRefIUnknown ? 0 : 1);
            return S_OK;
        }
        if (ref >= lib_->types.size()) return TYPE_E_ELEMENTNOTFOUND;
        *info = new TypeInfoObject(lib_, ref);
        return S_OK;
    }
    HRESULT AddressOfMember(MEMBERID, INVOKEKIND, PVOID* address) override {
        if (address) *address = nullptr;
        return E_NOTIMPL;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, PVOID* object) override {
        if (!object) return E_INVALIDARG;
        *object = nullptr;
        // Only a class has a CLSID to create from; for an interface or an enum the GUID names
        // something else.
        if (Own().kind != TKIND_COCLASS) return TYPE_E_WRONGTYPEKIND;
        return CoCreateInstance(Own().attr.guid, outer, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                iid, object);
    }
    HRESULT GetMops(MEMBERID, BSTR* mops) override {
        if (mops) *mops = nullptr;
        return S_OK;
    }
    HRESULT GetContainingTypeLib(ITypeLib** lib, UINT* index) override;
    // The release methods have nothing to do because the Get methods return pointers into the
    // library. If one of those ever returns a copy, its counterpart here must free it.
    void ReleaseTypeAttr(TYPEATTR*) override {}
    void ReleaseFuncDesc(FUNCDESC*) override {}
    void ReleaseVarDesc(VARDESC*) override {}

  private:
    // index_ is not checked here. The places that create a TypeInfoObject check it first or take
    // it from a loop over the types, and the library does not change afterwards.
    const Type& Own() const { return lib_->types[index_]; }

    // Shared ownership lets a type information object outlive the ITypeLib it came from.
    std::shared_ptr<const Library> lib_;
    size_t index_;
};

// The library as a whole, over the same shared contents as its type information objects. Each
// request for a type makes a new TypeInfoObject with its own reference for the caller.
class TypeLibObject final : public Counted<ITypeLib> {
  public:
    explicit TypeLibObject(std::shared_ptr<const Library> lib) : lib_(std::move(lib)) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return Query(iid, IID_ITypeLib, object);
    }
    UINT GetTypeInfoCount() override { return static_cast<UINT>(lib_->types.size()); }
    HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override {
        if (!info) return E_INVALIDARG;
        *info = nullptr;
        if (index >= lib_->types.size()) return TYPE_E_ELEMENTNOTFOUND;
        *info = new TypeInfoObject(lib_, index);
        return S_OK;
    }
    HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override {
        if (!kind) return E_INVALIDARG;
        if (index >= lib_->types.size()) return TYPE_E_ELEMENTNOTFOUND;
        *kind = lib_->types[index].kind;
        return S_OK;
    }
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override {
        if (!info) return E_INVALIDARG;
        *info = nullptr;
        for (size_t i = 0; i < lib_->types.size(); ++i) {
            // A null GUID is never matched, so types stored without one are not returned by
            // accident. When two types share a GUID the first one wins.
            if (lib_->types[i].attr.guid == guid && guid != GUID_NULL) {
                *info = new TypeInfoObject(lib_, i);
                return S_OK;
            }
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetLibAttr(TLIBATTR** attr) override {
        if (!attr) return E_INVALIDARG;
        *attr = const_cast<TLIBATTR*>(&lib_->attr);
        return S_OK;
    }
    HRESULT GetTypeComp(ITypeComp** comp) override {
        if (comp) *comp = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetDocumentation(INT index, BSTR* name, BSTR* doc, DWORD* helpContext,
                             BSTR* helpFile) override {
        const std::string* n = &lib_->name;
        const std::string* d = &lib_->help;
        DWORD context = lib_->helpContext;
        // Index -1 stands for the library itself, whose texts are set above as the starting
        // values. Other negative numbers are refused before the cast to size_t can matter.
        if (index != -1) {
            if (index < 0 || static_cast<size_t>(index) >= lib_->types.size())
                return TYPE_E_ELEMENTNOTFOUND;
            const Type& t = lib_->types[index];
            n = &t.name;
            d = &t.help;
            context = t.helpContext;
        }
        PutText(name, *n);
        PutText(doc, *d, true);
        if (helpContext) *helpContext = context;
        PutText(helpFile, lib_->helpFile, true);
        return S_OK;
    }
    HRESULT IsName(LPOLESTR name, ULONG, BOOL* found) override {
        if (!name || !found) return E_INVALIDARG;
        *found = FALSE;
        const std::string wanted = WideToAnsi(name);
        // The hash argument is ignored and the names are compared one by one. A name that is not
        // found is still a success, with found left FALSE.
        const std::string* match = Find(wanted, nullptr, nullptr);
        if (!match) return S_OK;
        *found = TRUE;
        // The caller's buffer gets the library's spelling.
        const std::u16string wide = AnsiToWide(*match);
        std::memcpy(name, wide.data(), wide.size() * sizeof(OLECHAR));
        return S_OK;
    }
    HRESULT FindName(LPOLESTR name, ULONG, ITypeInfo** infos, MEMBERID* ids,
                     USHORT* found) override {
        if (!name || !infos || !ids || !found) return E_INVALIDARG;
        const std::string wanted = WideToAnsi(name);
        USHORT n = 0;
        // On entry *found is the capacity of both arrays, on return the number filled. If three
        // types match and the capacity is 2, the first two are returned and the third is not
        // looked at.
        for (size_t i = 0; i < lib_->types.size() && n < *found; ++i) {
            const Type& t = lib_->types[i];
            MEMBERID id = MEMBERID_NIL;
            // Each type gives at most one entry. Its own name is tried first and leaves the id at
            // MEMBERID_NIL; otherwise the first matching function, then the first matching
            // constant, supplies the id. Parameter names are not searched, unlike in IsName.
            bool hit = SameName(t.name, wanted);
            for (const Func& f : t.funcs)
                if (!hit && SameName(f.name, wanted)) hit = true, id = f.desc.memid;
            for (const Value& v : t.values)
                if (!hit && SameName(v.name, wanted)) hit = true, id = v.desc.memid;
            if (!hit) continue;
            infos[n] = new TypeInfoObject(lib_, i);
            ids[n] = id;
            ++n;
        }
        *found = n;
        return S_OK;
    }
    void ReleaseTLibAttr(TLIBATTR*) override {}

  private:
    // Returns the library's own spelling of the first match, going type by type through the type
    // name, the functions with their parameters, and the constants. The pointer leads into lib_
    // and must not outlive it.
    const std::string* Find(const std::string& wanted, const Type** type, MEMBERID* id) {
        for (const Type& t : lib_->types) {
            if (SameName(t.name, wanted)) return &t.name;
            for (const Func& f : t.funcs) {
                if (SameName(f.name, wanted)) return &f.name;
                for (const Param& p : f.params)
                    if (!p.name.empty() && SameName(p.name, wanted)) return &p.name;
            }
            for (const Value& v : t.values)
                if (SameName(v.name, wanted)) return &v.name;
        }
        (void)type;
        (void)id;
        return nullptr;
    }

    std::shared_ptr<const Library> lib_;
};

// Defined down here because it needs the complete TypeLibObject. Each call makes a new object over
// the same contents, so two calls give different pointers to equal libraries.
HRESULT TypeInfoObject::GetContainingTypeLib(ITypeLib** lib, UINT* index) {
    if (!lib) return E_INVALIDARG;
    *lib = new TypeLibObject(lib_);
    if (index) *index = static_cast<UINT>(index_);
    return S_OK;
}

HRESULT FromBytes(const BYTE* data, size_t size, ITypeLib** lib) {
    std::shared_ptr<const Library> parsed = Parse(data, size, nullptr);
    if (!parsed) {
        // Separates a damaged library from foreign data: bytes that start with the right mark but
        // fail to parse are invalid data, anything else is an unsupported format. The size test
        // comes first so that fewer than four bytes are not compared.
        return size >= 4 && std::memcmp(data, "SOTL", 4) == 0 ? TYPE_E_INVDATAREAD
                                                              : TYPE_E_UNSUPFORMAT;
    }
    *lib = new (std::nothrow) TypeLibObject(std::move(parsed));
    return *lib ? S_OK : E_OUTOFMEMORY;
}

// The "TYPELIB" resource 1 of a module.
HRESULT FromModule(HMODULE module, ITypeLib** lib) {
    // The resource bytes belong to the module, but the parser copies what it keeps. The caller may
    // therefore unload the module as soon as this returns.
    HRSRC found = FindResourceA(module, MAKEINTRESOURCE(1), "TYPELIB");
    if (!found) return TYPE_E_CANTLOADLIBRARY;
    HGLOBAL loaded = LoadResource(module, found);
    const auto* data = static_cast<const BYTE*>(LockResource(loaded));
    const DWORD size = SizeofResource(module, found);
    if (!data) return TYPE_E_CANTLOADLIBRARY;
    return FromBytes(data, size, lib);
}

// Registration, lookup and removal all build their paths from this key, so its form must stay the
// same for them. A GUID in braces has 38 characters, and the buffer adds one for the terminator.
std::string LibKey(REFGUID libid) {
    char text[39];
    GuidToText(libid, text);
    return std::string("TypeLib\\") + text;
}

// Version and locale keys are lower-case hexadecimal without leading zeros or a prefix: minor
// version 10 becomes "a" and locale 0x0409 becomes "409". LoadRegTypeLib reads the version back
// with %x.
std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

// Deletes a key with everything below it.
void DeleteTree(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyA(root, path.c_str(), &key) != ERROR_SUCCESS) return;
    char name[256];
    // Index 0 is asked for each time because deleting a subkey moves the next one into its place;
    // counting upwards would skip every other one. The key itself goes last, once it has no
    // children.
    while (RegEnumKeyA(key, 0, name, sizeof name) == ERROR_SUCCESS)
        DeleteTree(root, path + "\\" + name);
    RegCloseKey(key);
    RegDeleteKeyA(root, path.c_str());
}

} // namespace
} // namespace platform::tlb

namespace platform {
HRESULT LoadTypeLibFromMemory(const BYTE* data, size_t size, ITypeLib** lib) {
    if (!lib) return E_INVALIDARG;
    *lib = nullptr;
    // A null pointer is accepted together with size 0, which then fails in the parser as an
    // unsupported format.
    if (!data && size) return E_INVALIDARG;
    return tlb::FromBytes(data, size, lib);
}
} // namespace platform

extern "C" {

HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** lib) {
    if (!lib) return E_INVALIDARG;
    *lib = nullptr;
    if (!file) return E_INVALIDARG;
    const std::string path = platform::WideToAnsi(file);
    if (path.empty()) return TYPE_E_CANTLOADLIBRARY;
    struct stat st {};
    // Only a regular file is read here. A directory or a path that does not exist falls through to
    // the lookup by module name.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // Catches a file that could not be opened. The iterators read straight from the stream
        // buffer, so reaching the end does not by itself put the stream in a failed state.
        if (!in && !in.eof()) return TYPE_E_CANTLOADLIBRARY;
        if (bytes.size() >= 4 && std::memcmp(bytes.data(),
                                             "\x7F"
                                             "ELF",
                                             4) == 0) {
            // A module file: its resource.
            HMODULE module = LoadLibraryA(path.c_str());
            if (!module) return TYPE_E_CANTLOADLIBRARY;
            // The result has to be kept across FreeLibrary, which balances the LoadLibraryA above
            // on success and failure alike. The module found by GetModuleHandleA further down is
            // not freed, because that call takes no reference.
            const HRESULT hr = platform::tlb::FromModule(module, lib);
            FreeLibrary(module);
            return hr;
        }
        return platform::tlb::FromBytes(bytes.data(), bytes.size(), lib);
    }
    // A module by name: one already loaded, else one next to the program.
    if (HMODULE loaded = GetModuleHandleA(path.c_str()))
        return platform::tlb::FromModule(loaded, lib);
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) return TYPE_E_CANTLOADLIBRARY;
    const HRESULT hr = platform::tlb::FromModule(module, lib);
    FreeLibrary(module);
    return hr;
}

HRESULT LoadTypeLibEx(LPCOLESTR file, REGKIND kind, ITypeLib** lib) {
    HRESULT hr = LoadTypeLib(file, lib);
    // Registration happens only for REGKIND_REGISTER; other kinds behave like LoadTypeLib. If it
    // fails, the loaded library is released and the out pointer cleared, so a failed call leaves
    // the caller nothing to release.
    if (SUCCEEDED(hr) && kind == REGKIND_REGISTER) {
        hr = RegisterTypeLib(*lib, file, nullptr);
        if (FAILED(hr)) {
            (*lib)->Release();
            *lib = nullptr;
        }
    }
    return hr;
}

HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** lib) {
    if (!lib) return E_INVALIDARG;
    *lib = nullptr;
    const std::string base = platform::tlb::LibKey(libid);
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, base.c_str(), &key) != ERROR_SUCCESS)
        return TYPE_E_LIBNOTREGISTERED;
    // The same major version with the highest minor version at least the one asked for.
    std::string best;
    // Starting at -1 lets minor version 0 win when it is the only candidate.
    long bestMinor = -1;
    char name[256];
    for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        unsigned maj = 0, min = 0;
        char tail = 0;
        // The extra %c catches trailing characters: "1.2" converts two fields and is accepted,
        // "1.2x" converts three and is skipped, as are names that are not versions.
        if (std::sscanf(name, "%x.%x%c", &maj, &min, &tail) != 2) continue;
        // Versions are compared as numbers, not as text. Asked for 1.2 with 1.0, 1.5, 1.a and 2.0
        // registered, this picks 1.a, since a is 10; 1.0 is too old and 2.0 has another major
        // version.
        if (maj == major && min >= minor && static_cast<long>(min) > bestMinor) {
            bestMinor = min;
            best = name;
        }
    }
    RegCloseKey(key);
    if (best.empty()) return TYPE_E_LIBNOTREGISTERED;
    // The locale asked for, its language, the neutral one, then any registered one.
    std::vector<std::string> locales = {platform::tlb::Hex(lcid), platform::tlb::Hex(lcid & 0x3FF),
                                        "0"};
    // The subkeys are added behind the preferred locales, so they serve as a last resort. For
    // locale 0x409 the order is "409", "9", "0" and then whatever is registered. FLAGS and HELPDIR
    // are listed too, but RegisterTypeLib writes no win32 key below them, so they drop out in the
    // loop.
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, (base + "\\" + best).c_str(), &key) == ERROR_SUCCESS) {
        for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i)
            locales.emplace_back(name);
        RegCloseKey(key);
    }
    for (const std::string& locale : locales) {
        char path[1024];
        LONG size = sizeof path;
        const std::string sub = base + "\\" + best + "\\" + locale + "\\win32";
        if (RegQueryValueA(HKEY_CLASSES_ROOT, sub.c_str(), path, &size) != ERROR_SUCCESS || !*path)
            continue;
        // The first locale with a path decides: the result of loading it is returned even when it
        // fails, and later locales are not tried.
        const std::u16string wide = platform::AnsiToWide(path);
        return LoadTypeLib(wide.c_str(), lib);
    }
    return TYPE_E_LIBNOTREGISTERED;
}

HRESULT RegisterTypeLib(ITypeLib* lib, LPCOLESTR fullPath, LPCOLESTR helpDir) {
    if (!lib || !fullPath) return E_INVALIDARG;
    TLIBATTR* attr = nullptr;
    if (FAILED(lib->GetLibAttr(&attr))) return E_INVALIDARG;
    BSTR name = nullptr, doc = nullptr;
    lib->GetDocumentation(-1, &name, &doc, nullptr, nullptr);
    // The title is the help text, or the name when there is none. Both strings belong to this
    // function and are freed once the title has been copied.
    const std::string title = platform::WideToAnsi(doc ? doc : (name ? name : u""));
    SysFreeString(name);
    SysFreeString(doc);
    const std::string path = platform::WideToAnsi(fullPath);
    const std::string version =
        platform::tlb::Hex(attr->wMajorVerNum) + "." + platform::tlb::Hex(attr->wMinorVerNum);
    const std::string key = platform::tlb::LibKey(attr->guid) + "\\" + version;
    // Without a help directory the folder part of the library's path is used: /opt/app/x.tlb gives
    // /opt/app.
    std::string folder = helpDir ? platform::WideToAnsi(helpDir) : path.substr(0, path.rfind('/'));
    const std::string lcidKey = platform::tlb::Hex(attr->lcid);
    lib->ReleaseTLibAttr(attr);
    // The && chain stops at the first value that cannot be written. Values already written stay in
    // the registry, so a failed call can leave a partial registration.
    bool ok = RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, title.c_str(), 0) == 0 &&
              RegSetValueA(HKEY_CLASSES_ROOT, (key + "\\" + lcidKey + "\\win32").c_str(), REG_SZ,
                           path.c_str(), 0) == 0 &&
              RegSetValueA(HKEY_CLASSES_ROOT, (key + "\\FLAGS").c_str(), REG_SZ, "0", 0) == 0 &&
              RegSetValueA(HKEY_CLASSES_ROOT, (key + "\\HELPDIR").c_str(), REG_SZ, folder.c_str(),
                           0) == 0;
    // Automation interfaces are marshalled through the library.
    TLIBATTR* again = nullptr;
    lib->GetLibAttr(&again);
    char libText[39];
    platform::GuidToText(again->guid, libText);
    lib->ReleaseTLibAttr(again);
    // The ok test ends the loop at the first registry error, and is also what skips it when the
    // library's own keys failed.
    for (UINT i = 0; ok && i < lib->GetTypeInfoCount(); ++i) {
        ITypeInfo* info = nullptr;
        if (FAILED(lib->GetTypeInfo(i, &info))) continue;
        TYPEATTR* ta = nullptr;
        info->GetTypeAttr(&ta);
        // Just interfaces marked dual or OLE automation get an Interface entry. Others have calls
        // the library may not fully describe to a marshaller, so they are left alone.
        if (ta->typekind == TKIND_INTERFACE &&
            (ta->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION))) {
            char iid[39];
            platform::GuidToText(ta->guid, iid);
            BSTR typeName = nullptr;
            info->GetDocumentation(MEMBERID_NIL, &typeName, nullptr, nullptr, nullptr);
            const std::string ikey = std::string("Interface\\") + iid;
            // The interface's key holds its name, and its TypeLib subkey leads back to this
            // library's GUID.
            ok = RegSetValueA(HKEY_CLASSES_ROOT, ikey.c_str(), REG_SZ,
                              platform::WideToAnsi(typeName ? typeName : u"").c_str(), 0) == 0 &&
                 RegSetValueA(HKEY_CLASSES_ROOT, (ikey + "\\TypeLib").c_str(), REG_SZ, libText,
                              0) == 0;
            SysFreeString(typeName);
        }
        info->ReleaseTypeAttr(ta);
        info->Release();
    }
    return ok ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID, SYSKIND) {
    const std::string base = platform::tlb::LibKey(libid);
    const std::string key =
        base + "\\" + platform::tlb::Hex(major) + "." + platform::tlb::Hex(minor);
    HKEY probe = nullptr;
    // The key is opened just to learn whether this version is registered, so that an unknown
    // version is reported as an error instead of passing as a removal.
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, key.c_str(), &probe) != ERROR_SUCCESS)
        return TYPE_E_REGISTRYACCESS;
    RegCloseKey(probe);
    // The whole version goes, with its entries for all locales; the locale and system kind
    // arguments do not narrow this.
    platform::tlb::DeleteTree(HKEY_CLASSES_ROOT, key);
    // The library's key goes with its last version.
    HKEY rest = nullptr;
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, base.c_str(), &rest) == ERROR_SUCCESS) {
        char name[256];
        // Failing to list even a first subkey is taken as no versions left. Another registered
        // version keeps the library's key in place.
        const bool empty = RegEnumKeyA(rest, 0, name, sizeof name) != ERROR_SUCCESS;
        RegCloseKey(rest);
        if (empty) RegDeleteKeyA(HKEY_CLASSES_ROOT, base.c_str());
    }
    return S_OK;
}
}
