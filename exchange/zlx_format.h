// The ".zlx" file format: the bytes of a process-to-data file parsed into a `zlx_model`, and a
// model serialised back into bytes. No files, messages or cursors here: read_zlx and write_zlx
// do the file work around these two.
//
// Layout (little-endian): a 7-byte magic ("ZLtoKD" or "ZLtoAO" from the process modeller,
// "KDtoZL" or "AOtoZL" once written back), a u16 format version (1), a 68-byte header (ten
// 32-bit slots, then the seven i32 counts of activities, arrows, the three association arrays,
// entities and entity-attributes), a counted header text, then each record array followed by the
// texts of its present records (activities, arrows, entities, entity-attributes), then the three
// association arrays. A counted text is a u16 length that counts its terminating zero byte, then
// that many bytes.
//
// The file is outside input: every count is checked against the bytes left before anything is
// allocated for it, every text must fit and end in its zero byte, and every record index must be
// -1 or name a record of its array; anything else makes the file corrupt. The slots of the
// header and the text slots of present records are written as 1 when the thing they stand for
// is there and 0 when not, never as an address; records that are not present keep the text
// slots they were read with (no texts follow them either way). The header text is always
// written, so what the writer writes the reader reads. Parsing costs time linear in the file's
// size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "exchange/zlx_model.h"

namespace exchange {

constexpr size_t kMagicSize = 7;
constexpr size_t kHeaderSize = 68;
constexpr uint16_t kZlxVersion = 1;

enum class ZlxReadError {
    None,
    AlreadyProcessed, // written back by the data modeller already ("KDtoZL", "AOtoZL")
    NotZelmo,         // any other magic
    Newer,            // a format version above 1
    Older,            // a format version below 1
    Corrupt,          // short, inconsistent or out-of-range content
};

struct ZlxReadResult {
    ZlxReadError error = ZlxReadError::None;
    unsigned version = 0; // the format version read, for the Newer and Older errors
};

// The model the bytes describe, with its mode set from the magic and every walk cursor at -1;
// the association list is not built yet. nullptr when the bytes are refused (see result).
std::unique_ptr<zlx_model> ParseZlx(const uint8_t* data, size_t size, ZlxReadResult* result);

// The bytes of the file that write_zlx writes for the model.
std::vector<uint8_t> SerializeZlx(const zlx_model& model);

} // namespace exchange
