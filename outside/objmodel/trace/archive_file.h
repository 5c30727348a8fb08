// The trace archive file: a 289-byte header followed by the archived trace entries.
//
// Header, byte-packed, integers little-endian: 0 magic "rqx*" and a zero byte (5); 5 creation
// time (i32); 9 repository name (256 bytes, zero-terminated, the rest zero); 265 number of
// entries (i32); 269 size of the file in bytes (u32); 273 and 277 reserved (0); 281 time of the
// first entry (i32, 0 when none); 285 time of the last entry (i32).
// Entry: u32 length of the bytes that follow it, u32 time, u32 session, u32 object id, u16 class
// id, i32 result, then operation, user name and detail, each a u16 length and its bytes.
//
// Pure functions over bytes: encoding, and a reader that checks everything it reads against the
// bytes it has (a name without its terminator is read as its 256 bytes; a short header, a wrong
// magic, an entry running past the end, texts running past their entry, or an entry count or
// size that disagrees with the file are refused with a reason). Cost: linear in the file.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace objmodel {
namespace ArchiveFile {

constexpr size_t kHeaderSize = 289;
constexpr size_t kNameSize = 256;
extern const char kMagic[5];

struct Header {
    int32_t created = 0;
    std::string repository;
    int32_t entries = 0;
    uint32_t size = 0;
    int32_t firstTime = 0, lastTime = 0;
};

struct Entry {
    uint32_t time = 0, session = 0, objectId = 0;
    uint16_t classId = 0;
    int32_t rc = 0;
    std::string operation, userName, detail;
};

// The 289 header bytes (a name longer than 255 bytes is cut so that it keeps its terminator).
SUITE_EXPORT std::string EncodeHeader(const Header& header);
// One entry (texts longer than 65535 bytes are cut).
SUITE_EXPORT std::string EncodeEntry(const Entry& entry);
// The header of the first bytes of a file; false with a reason when they are not one.
SUITE_EXPORT bool DecodeHeader(const std::string& bytes, Header* header, std::string* error);
// A whole file: the header and every entry; false with a reason when it is damaged.
SUITE_EXPORT bool ReadArchive(const std::string& bytes, Header* header, std::vector<Entry>* entries,
                              std::string* error);

} // namespace ArchiveFile
} // namespace objmodel
