// A memo file: the texts of a table's memo fields, each in a run of whole blocks named by the
// number of its first block. Texts are appended, never rewritten; appended blocks are kept in a
// buffer that Flush writes together with the header's next-free-block number.
//
// Three layouts: FoxPro (.fpt: big-endian header with the block size, each text behind a type
// and length), dBase IV (.dbt: blocks of the header's size, each text behind a marker and its
// length) and dBase III as Clipper writes it (.dbt: 512-byte blocks, each text ended by 0x1A).
// Read and Write return 0 or a negative error code of the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "outside/codebase/file.h"

namespace codebase {

enum class MemoKind { kFoxPro, kDBase4, kDBase3 };

class MemoStore {
  public:
    virtual ~MemoStore() = default;
    // An existing memo file; nullptr with *error set when its header is not one of this kind.
    static std::unique_ptr<MemoStore> Open(MemoKind kind, File file, int* error);
    // A new, empty memo file written into `file`; tableName goes into a dBase IV header.
    static std::unique_ptr<MemoStore> Create(MemoKind kind, File file, const std::string& tableName,
                                             int* error);

    MemoKind kind() const { return kind_; }
    // The text starting at `block`.
    virtual int Read(uint32_t block, std::string* text) = 0;
    // Appends a text and gives its first block.
    int Write(std::string_view text, uint32_t* block);
    int Flush();

  protected:
    MemoStore(MemoKind kind, File file, uint32_t blockSize, uint32_t nextBlock);
    // The stored form of a text: header, text and terminator as the layout has them.
    virtual std::string Encode(std::string_view text) const = 0;
    virtual void PutNextBlock(uint8_t* header) const = 0;
    // Reads `size` bytes at a byte offset, from the file or the unwritten buffer.
    long ReadBytes(uint64_t offset, void* data, size_t size);
    // Whether the file (with the unwritten buffer) holds `size` bytes at a byte offset: a length
    // read from a damaged file is checked so before anything is made that long.
    bool Holds(uint64_t offset, uint64_t size) const;

    MemoKind kind_;
    File file_;
    uint32_t blockSize_;
    uint32_t nextBlock_;        // the first block not yet used
    uint32_t pendingStart_ = 0; // the first block held in pending_
    std::string pending_;       // whole blocks not yet written
};

} // namespace codebase
