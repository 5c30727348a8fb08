// TextStore: the texts of a string column's rows outside the row cache, by store index, in chunks
// of memory that never move.
//
// Each index holds no text (it reads as the empty text) or points at a record in a chunk: a u32
// capacity, a u32 length, the text and its NUL; the pointer is the text's first byte. Since a chunk
// never moves or shrinks while a text lives in it, a text's pointer stays valid until its own
// index is set, appended to or cleared, whatever happens to the other indexes. A text costs its
// 8-byte pointer and a record 9 bytes longer than the text, packed one after the other, where a
// vector of strings costs 32 bytes a text and a heap block for texts over 15 bytes.
//
// Operations: Set and Append write a text in place when it fits the record's capacity, else into a
// new record (Append with room to grow, so that repeated appends cost amortised linear time); the
// old record's bytes then stay unused until the store holds no text any more, when Clear or Reset
// gives every chunk back. Text and Length are O(1); GrowTo and Reserve cost the index array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace rtm {

class TextStore {
  public:
    TextStore() = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    size_t Size() const { return texts_.size(); }
    // Makes indexes up to n - 1 exist; new ones hold no text.
    void GrowTo(size_t n) {
        if (n > texts_.size()) texts_.resize(n, nullptr);
    }
    void Reserve(size_t n) { texts_.reserve(n); }

    // The text at an index (the empty text for none or an index past the end).
    const char* Text(size_t index) const {
        const char* text = index < texts_.size() ? texts_[index] : nullptr;
        return text ? text : "";
    }
    // The texts by index, null for no text, for readers that walk many of them.
    const char* const* Data() const { return texts_.data(); }
    // The length of a text the store holds (not null).
    static uint32_t Length(const char* text) { return Field(text, kLengthAt); }

    // Sets the text at an index that exists. The text may be the index's own.
    void Set(size_t index, std::string_view text) {
        // Most texts go to an index without text and fit the newest chunk.
        const size_t bytes = kHeader + text.size() + 1;
        if (texts_[index] || text.empty() || bytes > left_) return SetElsewhere(index, text);
        char* record = next_ + kHeader;
        next_ += bytes;
        left_ -= bytes;
        const uint32_t head[2] = {static_cast<uint32_t>(text.size()),
                                  static_cast<uint32_t>(text.size())};
        std::memcpy(record - kHeader, head, sizeof head);
        CopyText(record, text);
        texts_[index] = record;
        textBytes_ += text.size();
        ++live_;
    }
    // Appends to the text at an index that exists. The text may be the index's own.
    void Append(size_t index, std::string_view text);
    // The index holds no text any more.
    void Clear(size_t index);
    // No index and no chunk any more.
    void Reset();

    // The summed length of the texts held, and the bytes of records no text uses any more.
    size_t TextBytes() const { return textBytes_; }
    size_t UnusedBytes() const { return unusedBytes_; }

  private:
    static constexpr ptrdiff_t kCapacityAt = -8, kLengthAt = -4;
    static constexpr size_t kHeader = 8;

    static uint32_t Field(const char* text, ptrdiff_t at) {
        uint32_t v;
        std::memcpy(&v, text + at, sizeof v);
        return v;
    }
    static void SetField(char* text, ptrdiff_t at, uint32_t v) {
        std::memcpy(text + at, &v, sizeof v);
    }
    void SetElsewhere(size_t index, std::string_view text);
    // Copies the text and a NUL; short texts without a call.
    static void CopyText(char* to, std::string_view text) {
        const size_t n = text.size();
        if (n >= 8 && n <= 16) {
            // Two copies of 8 bytes that overlap in the middle.
            std::memcpy(to, text.data(), 8);
            std::memcpy(to + n - 8, text.data() + n - 8, 8);
        } else {
            std::memcpy(to, text.data(), n);
        }
        to[n] = '\0';
    }
    // A new record of the capacity (its length unset); the text pointer.
    char* NewRecord(size_t capacity);
    // Takes the record out of use.
    void Drop(const char* text);

    std::vector<char*> texts_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    char* next_ = nullptr; // free bytes of the newest chunk
    size_t left_ = 0;
    size_t chunkSize_ = 0; // of the newest chunk; grows from small to kLargestChunk
    size_t live_ = 0;      // texts held
    size_t textBytes_ = 0, unusedBytes_ = 0;
};

} // namespace rtm
