#include "rowtable/text_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace rtm {

namespace {
// Chunks start small, so that a small table takes little memory, and double up to this size.
constexpr size_t kFirstChunk = 256;
constexpr size_t kLargestChunk = 64 * 1024;
// A record above this size gets a chunk of its own, so that it leaves no large tail unused.
constexpr size_t kOwnChunkAbove = kLargestChunk / 4;
// A record's capacity is a 32-bit number.
constexpr size_t kMostCapacity = UINT32_MAX;
} // namespace

char* TextStore::NewRecord(size_t capacity) {
    if (capacity > kMostCapacity) throw std::bad_alloc();
    const size_t bytes = kHeader + capacity + 1;
    char* record;
    if (bytes <= left_) {
        record = next_;
        next_ += bytes;
        left_ -= bytes;
    } else if (bytes > kOwnChunkAbove) {
        chunks_.emplace_back(new char[bytes]);
        record = chunks_.back().get();
    } else {
        unusedBytes_ += left_;
        // Twice the last chunk, and room for the record at least.
        chunkSize_ =
            std::max(bytes, std::min(kLargestChunk, std::max(kFirstChunk, 2 * chunkSize_)));
        chunks_.emplace_back(new char[chunkSize_]);
        record = chunks_.back().get();
        next_ = record + bytes;
        left_ = chunkSize_ - bytes;
    }
    char* text = record + kHeader;
    SetField(text, kCapacityAt, static_cast<uint32_t>(capacity));
    return text;
}

void TextStore::Drop(const char* text) {
    const uint32_t length = Length(text);
    textBytes_ -= length;
    unusedBytes_ += kHeader + Field(text, kCapacityAt) + 1;
    if (--live_ == 0) {
        // No text lives in any chunk: every chunk goes back.
        chunks_.clear();
        next_ = nullptr;
        left_ = chunkSize_ = unusedBytes_ = 0;
    }
}

void TextStore::SetElsewhere(size_t index, std::string_view text) {
    if (text.empty()) {
        // No record: the empty text reads the same.
        Clear(index);
        return;
    }
    char* old = texts_[index];
    if (old && text.size() <= Field(old, kCapacityAt)) {
        // In place; the text may overlap the old one.
        textBytes_ += text.size();
        textBytes_ -= Length(old);
        std::memmove(old, text.data(), text.size());
        old[text.size()] = '\0';
        SetField(old, kLengthAt, static_cast<uint32_t>(text.size()));
        return;
    }
    // The old record stays put until the new text is copied: the text may lie in it.
    char* record = NewRecord(text.size());
    std::memcpy(record, text.data(), text.size());
    record[text.size()] = '\0';
    SetField(record, kLengthAt, static_cast<uint32_t>(text.size()));
    texts_[index] = record;
    textBytes_ += text.size();
    ++live_;
    if (old) Drop(old);
}

void TextStore::Append(size_t index, std::string_view text) {
    char* old = texts_[index];
    const size_t length = old ? Length(old) : 0;
    const size_t total = length + text.size();
    if (old && total <= Field(old, kCapacityAt)) {
        std::memmove(old + length, text.data(), text.size());
        old[total] = '\0';
        SetField(old, kLengthAt, static_cast<uint32_t>(total));
        textBytes_ += text.size();
        return;
    }
    char* record = NewRecord(std::max(total, std::min(2 * length, kMostCapacity)));
    if (length) std::memcpy(record, old, length);
    std::memcpy(record + length, text.data(), text.size());
    record[total] = '\0';
    SetField(record, kLengthAt, static_cast<uint32_t>(total));
    texts_[index] = record;
    textBytes_ += total;
    ++live_;
    if (old) Drop(old);
}

void TextStore::Clear(size_t index) {
    if (char* old = texts_[index]) {
        texts_[index] = nullptr;
        Drop(old);
    }
}

void TextStore::Reset() {
    std::vector<char*>().swap(texts_);
    chunks_.clear();
    chunks_.shrink_to_fit();
    next_ = nullptr;
    left_ = chunkSize_ = live_ = textBytes_ = unusedBytes_ = 0;
}

} // namespace rtm
