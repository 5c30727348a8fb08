// read_zlx, write_zlx and flush_zlx: the ".zlx" file on disk, its messages, and the model's
// lifetime; with the exported message and file-replacement routines.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "exchange/assoc_list.h"
#include "exchange/library_state.h"
#include "exchange/message_ids.h"
#include "exchange/messages.h"
#include "exchange/proc2data.h"
#include "exchange/replace_file.h"
#include "exchange/zlx_format.h"
#include "platform/win/files.h"

namespace exchange {
namespace {

constexpr char kExtension[] = ".zlx";
constexpr size_t kMinPathLength = 5;
constexpr UINT kWriteChunk = 1u << 20;

bool HasZlxName(const char* path) {
    const size_t length = path ? std::strlen(path) : 0;
    if (length < kMinPathLength) return false;
    const char* ext = path + length - (sizeof kExtension - 1);
    for (size_t i = 0; i < sizeof kExtension - 1; ++i) {
        char c = ext[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kExtension[i]) return false;
    }
    return true;
}

bool ReadWholeFile(HFILE file, std::vector<uint8_t>* bytes) {
    const LONG size = _llseek(file, 0, FILE_END);
    if (size == HFILE_ERROR || _llseek(file, 0, FILE_BEGIN) != 0) return false;
    bytes->resize(static_cast<size_t>(size));
    return _lread(file, bytes->data(), static_cast<UINT>(size)) == static_cast<UINT>(size);
}

bool WriteAll(HFILE file, const std::vector<uint8_t>& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const UINT chunk = static_cast<UINT>(std::min<size_t>(kWriteChunk, bytes.size() - done));
        if (_lwrite(file, reinterpret_cast<const char*>(bytes.data() + done), chunk) != chunk)
            return false;
        done += chunk;
    }
    return true;
}

void ShowReadError(HWND owner, const char* path, const ZlxReadResult& result) {
    switch (result.error) {
    case ZlxReadError::AlreadyProcessed:
        ShowMessage(owner, IDS_ALREADY_PROCESSED, path);
        break;
    case ZlxReadError::NotZelmo:
        ShowMessage(owner, IDS_NOT_ZELMO_FILE, path);
        break;
    case ZlxReadError::Newer:
        ShowMessage(owner, IDS_NEWER_REVISION, static_cast<long>(result.version));
        break;
    case ZlxReadError::Older:
        ShowMessage(owner, IDS_OLDER_REVISION, static_cast<long>(result.version));
        break;
    case ZlxReadError::Corrupt:
    case ZlxReadError::None:
        ShowMessage(owner, IDS_FILE_READ_ERROR);
        break;
    }
}

} // namespace
} // namespace exchange

using namespace exchange;

zlx_model* read_zlx(HWND owner, const char* path) {
    if (!HasZlxName(path)) {
        ShowMessage(owner, IDS_NOT_ZLX_FILE, path);
        return nullptr;
    }
    const HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) {
        ShowMessage(owner, IDS_CANNOT_OPEN, path);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    const bool read = ReadWholeFile(file, &bytes);
    _lclose(file);
    if (!read) {
        ShowMessage(owner, IDS_FILE_READ_ERROR);
        return nullptr;
    }
    ZlxReadResult result;
    std::unique_ptr<zlx_model> model = ParseZlx(bytes.data(), bytes.size(), &result);
    if (!model) {
        ShowReadError(owner, path, result);
        return nullptr;
    }
    BuildAssociationList(*model);
    State().current = model.get();
    return model.release();
}

void write_zlx(HWND owner, zlx_model* model, const char* path) {
    if (!model) return;
    const std::string temporary = TemporaryPathFor(path);
    if (temporary.empty()) {
        ShowMessage(owner, IDS_NOT_SAVED);
        return;
    }
    const HFILE file = _lcreat(temporary.c_str(), 0);
    if (file == HFILE_ERROR) {
        ShowMessage(owner, IDS_NOT_SAVED);
        return;
    }
    const bool written = WriteAll(file, SerializeZlx(*model));
    if (_lclose(file) != 0 || !written) {
        ShowMessage(owner, IDS_PARTIALLY_WRITTEN);
        return;
    }
    exchange::ReplaceTargetFile(owner, temporary.c_str(), path);
}

void flush_zlx(zlx_model* model) {
    if (!model) return;
    Proc2DataState& state = State();
    if (state.current == model) state.current = nullptr;
    delete model;
}

int ReplaceTargetFile(HWND owner, const char* temporary, const char* target) {
    return exchange::ReplaceTargetFile(owner, temporary, target);
}

char* FormatOrderedMessage(UINT id, const char* a1, const char* a2, const char* a3,
                           const char* a4) {
    const std::string text = OrderedMessage(id, a1, a2, a3, a4);
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

int CentredMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
    return exchange::CentredMessageBox(owner, text, caption, style);
}
