// Parsing and serialising ".zlx" files.
#include "exchange/zlx_format.h"

#include <cassert>

namespace exchange {
namespace {

constexpr char kFromProcess[] = "ZLtoKD";    // mode 0
constexpr char kFromProcessAlt[] = "ZLtoAO"; // mode 1
constexpr char kWrittenBack[] = "KDtoZL";    // mode 0, written back
constexpr char kWrittenBackAlt[] = "AOtoZL"; // mode 1, written back
static_assert(sizeof kFromProcess == kMagicSize);

constexpr size_t kSlotCount = 10;
constexpr size_t kCountsAt = kSlotCount * 4;
enum Count { kActivities, kArrows, kFirst, kSecond, kThird, kEntities, kAttributes, kCounts };

bool ReadText(ByteReader& in, Text* text) {
    uint16_t length;
    if (!in.U16(&length) || length == 0 || length > in.Left()) return false;
    std::string bytes(length, '\0');
    in.Bytes(bytes.data(), length);
    if (bytes.back() != '\0') return false; // the text would run on past its count
    bytes.pop_back();
    *text = std::move(bytes);
    return true;
}

void WriteText(ByteWriter& out, const std::string& text) {
    assert(text.size() < 0xFFFF); // every text comes from a file, where it fitted
    out.U16(static_cast<uint16_t>(text.size() + 1));
    out.Bytes(text.data(), text.size());
    out.U8(0);
}

// Reads `count` records of type R; the present ones lose their mark (when they carry one) and
// have their texts read after the array.
template <class R>
bool ReadRecords(ByteReader& in, int32_t count, bool hasMark, std::vector<R>* records) {
    if (count < 0 || static_cast<uint64_t>(count) * R::kSize > in.Left()) return false;
    records->resize(static_cast<size_t>(count));
    for (R& r : *records)
        in.Bytes(r.raw.data(), R::kSize);
    for (R& r : *records) {
        if (!IsPresent(r)) continue;
        if (hasMark) r.raw[R::kPresent] &= static_cast<uint8_t>(~kMarkBit);
        for (size_t t = 0; t < R::kTexts; ++t) {
            if (r.I32(4 * t) != 0 && !ReadText(in, &r.texts[t])) return false;
        }
    }
    return true;
}

bool ReadAssocs(ByteReader& in, int32_t count, std::vector<ZlxAssoc>* records) {
    if (count < 0 || static_cast<uint64_t>(count) * ZlxAssoc::kSize > in.Left()) return false;
    records->resize(static_cast<size_t>(count));
    for (ZlxAssoc& r : *records)
        in.Bytes(r.raw.data(), ZlxAssoc::kSize);
    return true;
}

// -1 (none) or the index of a record of an array of `size` records.
bool IndexFits(int32_t index, size_t size) {
    return index == -1 || (index >= 0 && static_cast<size_t>(index) < size);
}

bool IndexesFit(const zlx_model& m) {
    for (const ZlxActivity& a : m.activities)
        if (!IndexFits(a.Parent(), m.activities.size())) return false;
    for (const ZlxEntAttr& e : m.attributes)
        if (!IndexFits(e.Owner(), m.entities.size())) return false;
    for (const ZlxAssoc& r : m.firstAssoc)
        if (!IndexFits(r.Arrow(), m.arrows.size()) || !IndexFits(r.Field2(), m.entities.size()) ||
            !IndexFits(r.Field4(), m.attributes.size()))
            return false;
    for (const ZlxAssoc& r : m.secondAssoc)
        if (!IndexFits(r.Arrow(), m.arrows.size()) || !IndexFits(r.Field2(), m.activities.size()) ||
            !IndexFits(r.Field4(), m.entities.size()))
            return false;
    for (const ZlxAssoc& r : m.thirdAssoc)
        if (!IndexFits(r.Arrow(), m.arrows.size()) || !IndexFits(r.Field2(), m.activities.size()) ||
            !IndexFits(r.Field4(), m.attributes.size()))
            return false;
    return true;
}

// A present record's text slots say which of its texts follow the array. A record that is not
// present has no texts in the file, and its slots go back as they were read: they are the
// process modeller's, carried like every other byte the library does not interpret.
template <class R> void WriteRecords(ByteWriter& out, const std::vector<R>& records) {
    for (const R& r : records) {
        auto raw = r.raw;
        if (IsPresent(r)) {
            for (size_t t = 0; t < R::kTexts; ++t)
                PutU32(raw.data() + 4 * t, r.texts[t] ? 1u : 0u);
        }
        out.Bytes(raw.data(), raw.size());
    }
    for (const R& r : records) {
        if (!IsPresent(r)) continue;
        for (const Text& t : r.texts)
            if (t) WriteText(out, *t);
    }
}

void WriteAssocs(ByteWriter& out, const std::vector<ZlxAssoc>& records) {
    for (const ZlxAssoc& r : records)
        out.Bytes(r.raw.data(), r.raw.size());
}

uint32_t Slot(bool there) {
    return there ? 1u : 0u;
}

} // namespace

std::unique_ptr<zlx_model> ParseZlx(const uint8_t* data, size_t size, ZlxReadResult* result) {
    *result = ZlxReadResult{};
    ByteReader in(data, size);
    auto fail = [&](ZlxReadError error) {
        result->error = error;
        return nullptr;
    };

    char magic[kMagicSize];
    if (!in.Bytes(magic, kMagicSize)) return fail(ZlxReadError::Corrupt);
    int16_t mode;
    if (std::memcmp(magic, kWrittenBack, kMagicSize) == 0 ||
        std::memcmp(magic, kWrittenBackAlt, kMagicSize) == 0)
        return fail(ZlxReadError::AlreadyProcessed);
    if (std::memcmp(magic, kFromProcess, kMagicSize) == 0)
        mode = 0;
    else if (std::memcmp(magic, kFromProcessAlt, kMagicSize) == 0)
        mode = 1;
    else
        return fail(ZlxReadError::NotZelmo);

    uint16_t version;
    if (!in.U16(&version)) return fail(ZlxReadError::Corrupt);
    result->version = version;
    if (version > kZlxVersion) return fail(ZlxReadError::Newer);
    if (version < kZlxVersion) return fail(ZlxReadError::Older);

    uint8_t header[kHeaderSize];
    if (!in.Bytes(header, kHeaderSize)) return fail(ZlxReadError::Corrupt);
    int32_t counts[kCounts];
    for (int c = 0; c < kCounts; ++c)
        counts[c] = GetI32(header + kCountsAt + 4 * c);

    auto model = std::make_unique<zlx_model>();
    model->runtime.mode = mode;
    if (!ReadText(in, &model->headerText) ||
        !ReadRecords(in, counts[kActivities], true, &model->activities) ||
        !ReadRecords(in, counts[kArrows], true, &model->arrows) ||
        !ReadRecords(in, counts[kEntities], false, &model->entities) ||
        !ReadRecords(in, counts[kAttributes], false, &model->attributes) ||
        !ReadAssocs(in, counts[kFirst], &model->firstAssoc) ||
        !ReadAssocs(in, counts[kSecond], &model->secondAssoc) ||
        !ReadAssocs(in, counts[kThird], &model->thirdAssoc) || !IndexesFit(*model))
        return fail(ZlxReadError::Corrupt);
    return model;
}

std::vector<uint8_t> SerializeZlx(const zlx_model& m) {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    out.Bytes(m.runtime.mode == 1 ? kWrittenBackAlt : kWrittenBack, kMagicSize);
    out.U16(kZlxVersion);

    const uint32_t slots[kSlotCount] = {
        Slot(!m.activities.empty()),
        Slot(!m.arrows.empty()),
        Slot(!m.firstAssoc.empty()),
        Slot(!m.secondAssoc.empty()),
        Slot(!m.thirdAssoc.empty()),
        Slot(!m.entities.empty()),
        Slot(!m.attributes.empty()),
        Slot(true), // the header text is always written
        Slot(true), // the run-time block
        Slot(!m.runtime.list.empty()),
    };
    for (uint32_t s : slots)
        out.U32(s);
    const size_t counts[kCounts] = {m.activities.size(),  m.arrows.size(),     m.firstAssoc.size(),
                                    m.secondAssoc.size(), m.thirdAssoc.size(), m.entities.size(),
                                    m.attributes.size()};
    for (size_t c : counts)
        out.U32(static_cast<uint32_t>(c));

    WriteText(out, m.headerText ? *m.headerText : std::string());
    WriteRecords(out, m.activities);
    WriteRecords(out, m.arrows);
    WriteRecords(out, m.entities);
    WriteRecords(out, m.attributes);
    WriteAssocs(out, m.firstAssoc);
    WriteAssocs(out, m.secondAssoc);
    WriteAssocs(out, m.thirdAssoc);
    return bytes;
}

} // namespace exchange
