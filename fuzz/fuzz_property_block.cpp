// Feeds arbitrary bytes to the property-set block reader (CHNPropertySet::ReadFromBlock), as a
// client reads the shared block another process wrote. Whatever the bytes: a refused block leaves
// the set exactly as it was; an accepted one keeps every section's size in step with its
// contents, writes exactly GetBlockSize bytes, and reads back and writes again to the same bytes
// (two reads restore the section order). Every property's value text and description is asked
// for. Undefined behaviour stops the run as a crash does; any broken promise aborts.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "modelapi/property_set.h"
#include "modelapi/variant_helpers.h"
#include "platform/desk/desk.h"

namespace {

const FMTID kSentinel{0x01020304u, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
constexpr uint8_t kCanary = 0xA5;

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_property_block", what);
}

// Writes the set into a buffer one canary longer than it says it needs.
std::vector<uint8_t> Write(const CHNPropertySet& set) {
    const DWORD size = set.GetBlockSize();
    std::vector<uint8_t> out(size + 16, kCanary);
    set.WriteToBlock(out.data());
    for (size_t i = size; i < out.size(); ++i)
        Check(out[i] == kCanary, "wrote past its size");
    out.resize(size);
    return out;
}

void CheckSections(const CHNPropertySet& set) {
    int count = 0;
    HNPOSITION pos = set.Sections().GetHeadPosition();
    while (pos) {
        auto* s = static_cast<CHNPropertySection*>(set.Sections().GetNext(pos));
        ++count;
        DWORD size = 20;
        DWORD properties = 0;
        HNPOSITION n = s->Names().GetHeadPosition();
        while (n)
            size += 8 + static_cast<CHNPropertyName*>(s->Names().GetNext(n))->GetLength();
        HNPOSITION p = s->Properties().GetHeadPosition();
        while (p) {
            auto* property = static_cast<CHNProperty*>(s->Properties().GetNext(p));
            size += 12 + property->GetSize();
            ++properties;
            property->GetValueText();
            const char *name, *text, *type;
            short vt;
            int editable;
            delete GetPropertyInfo(property, &name, &text, &type, &vt, &editable);
            char typeName[32];
            VariantTypeToName(property->GetType(), typeName);
        }
        Check(s->GetByteSize() == size, "section size out of step with its contents");
        Check(s->GetPropertyCount() == properties, "property count out of step");
    }
    Check(static_cast<DWORD>(count) == set.Header().sectionCount, "section count out of step");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    desk::SetQuiet(true);
    desk::Reset();
    desk::SetQuiet(true);

    CHNPropertySet set;
    set.AddSection(kSentinel);
    const std::vector<uint8_t> before = Write(set);
    if (!set.ReadFromBlock(data, size)) {
        Check(Write(set) == before, "a refused block changed the set");
        return 0;
    }
    Check(set.GetSection(kSentinel) != nullptr, "an accepted block lost a section");
    set.RemoveSection(kSentinel, TRUE);
    CheckSections(set);

    const std::vector<uint8_t> first = Write(set);
    CHNPropertySet second;
    Check(second.ReadFromBlock(first.data(), first.size()), "a written block was refused");
    CheckSections(second);
    const std::vector<uint8_t> secondBytes = Write(second);
    Check(secondBytes.size() == first.size(), "reading back changed the size");
    CHNPropertySet third;
    Check(third.ReadFromBlock(secondBytes.data(), secondBytes.size()),
          "a written block was refused");
    Check(Write(third) == first, "writing, reading and writing again changed the bytes");
    return 0;
}
