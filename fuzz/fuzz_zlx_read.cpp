// Feeds arbitrary bytes to read_zlx as a ".zlx" file and checks what the library promises
// whatever the file holds: a refused file gives null after exactly one message; an accepted
// model answers every query and walk without leaving its arrays, writes back without a message,
// and what it wrote reads again and writes back to the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/proc2data.h"
#include "platform/desk/desk.h"
#include "fuzz/fuzz_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_zlx_read", what);
}

const std::string& Folder() {
    return fuzz::ScratchFolder("fuzz_zlx_");
}

void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

size_t Boxes() {
    const size_t n = desk::MessageBoxes().size();
    for (const desk::MessageBoxEvent& box : desk::MessageBoxes())
        Check(box.caption == "ZLtoKD.DLL", "a message without the library's caption");
    return n;
}

// Every query once, with indexes from the walks and a few that name nothing.
void Query(zlx_model* m, const uint8_t* data, size_t size) {
    std::vector<short> activities, arrows;
    short index;
    while (next_actid(m, &index))
        activities.push_back(index);
    while (next_arrid(m, &index))
        arrows.push_back(index);
    int32_t a, b;
    const char *s1, *s2, *s3;
    while (verify_KDent(m, &a, &s1)) {
    }
    while (verify_KDea(m, &a, &b, &s1, &s2)) {
    }
    short round = 0;
    while (new_KDent(m, &index, &s1, &s2))
        new_KDent_id(m, index, 1000 + round++, 1, 2);
    while (new_KDea(m, &index, &a, &s1, &s2, &s3))
        new_KDea_id(m, index, 7, 2000 + round++, 3);
    for (short i : {short(-2), short(-1), short(0), short(1), short(32767)}) {
        get_actname(m, i);
        get_arrowname(m, i);
        get_entityname(m, i);
        get_ent_id(m, i);
        get_att_id(m, i);
        get_EAent_id(m, i);
        mark_subtree(m, i, 1);
        get_istidx_entname(m, i);
        get_istidx_attrole(m, i);
        get_istidx_attbase(m, i);
    }
    for (short act : activities) {
        if (get_actname(m, act)) Check(get_actid(m, get_actname(m, act)) >= 0, "a name not found");
    }
    for (int type = 1; type <= 3; ++type) {
        sort_ist(static_cast<short>(type));
        int entry;
        for (short arrow : arrows)
            while (next_arr_assoc(m, arrow, &a, &b, &entry)) {
                Check(a >= 0 && (b >= 0 || b == -1), "a pair the walk must pass over");
                get_istidx_entname(m, entry);
                get_istidx_attrole(m, entry);
            }
        for (size_t i = 0; i < size && i < 8; ++i)
            mark_subtree(m, static_cast<short>(data[i] % (activities.size() + 1)), data[i] & 1);
        short act, arrow;
        unsigned char eu, au;
        char role;
        while (next_act_arr_assoc(m, &act, &arrow, &a, &b, &eu, &au, &role, &entry))
            Check(eu < 16 && au < 16, "a usage wider than a nibble");
    }
}

// The bytes as the process modeller would hand them over again.
Bytes AsFromProcess(Bytes written) {
    Check(written.size() >= 7, "a written file without its magic");
    const std::string magic(written.begin(), written.begin() + 6);
    Check(magic == "KDtoZL" || magic == "AOtoZL", "a written file with another magic");
    const char* back = magic == "KDtoZL" ? "ZLtoKD" : "ZLtoAO";
    std::copy(back, back + 6, written.begin());
    return written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    desk::Reset();
    desk::SetQuiet(true);
    const std::string in = Folder() + "in.zlx", out = Folder() + "out.zlx";
    Write(in, Bytes(data, data + size));
    zlx_model* m = read_zlx(nullptr, in.c_str());
    if (!m) {
        Check(Boxes() == 1, "a refused file without exactly one message");
        return 0;
    }
    Check(Boxes() == 0, "an accepted file with a message");
    Query(m, data, size);
    write_zlx(nullptr, m, out.c_str());
    flush_zlx(m);
    Check(Boxes() == 0, "writing back showed a message");
    const Bytes first = Read(out);

    Write(in, AsFromProcess(first));
    m = read_zlx(nullptr, in.c_str());
    Check(m != nullptr, "what the library wrote does not read again");
    write_zlx(nullptr, m, out.c_str());
    flush_zlx(m);
    Check(Boxes() == 0, "the second round showed a message");
    Check(Read(out) == first, "writing back what was written back changed it");
    return 0;
}
