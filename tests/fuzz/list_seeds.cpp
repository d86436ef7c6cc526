// Seeds for display_list_fuzz: each drawing named on the command line loaded, and its display-list
// file written in the fuzz target's input form (control bytes, block offsets, layer flags, the
// file after its header) into the output directory.
#include <cstdio>
#include <string>
#include <vector>

#include "display_list/list_format.h"
#include "display_list/list_header.h"
#include "dwg/load_progress.h"
#include "dwg/loader.h"
#include "platform/bytes.h"
#include "platform/fake_backend.h"
#include "platform/file.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
    using namespace lum;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR DRAWING...\n", argv[0]);
        return 2;
    }
    int written = 0;
    for (int i = 2; i < argc; ++i) {
        platform::FakeBackend backend;
        platform::Machine machine(backend);
        dwg::NoLoadProgress progress;
        dwg::LoaderContext loader(machine.dos, progress);
        dwg::LoadedDrawing drawing;
        if (dwg::loadDrawing(loader, drawing, argv[i], {}) != dwg::LOAD_OK || !drawing.listFile) {
            dwg::closeDrawing(loader, drawing);
            continue;
        }
        const dwg::DrawingTables tables = drawing.tables();
        const display_list::ListHeader& header = drawing.header;
        platform::File& list = drawing.listFile;
        std::vector<uint8_t> file(size_t(list.size()));
        list.seek(0);
        file.resize(list.read(file.data(), file.size()));

        std::vector<uint8_t> seed = {display_list::MAIN_LIST_OFFSET > 0 ? uint8_t(written) : uint8_t(0), 0, 0, 0, 0, 0};
        for (int b = 0; b < 8; ++b) {
            uint8_t word[4] = {0, 0, 0, 0};
            if (b < header.blockCount && tables.blockOffsets) storeI32(word, tables.blockOffsets[b]);
            seed.insert(seed.end(), word, word + 4);
        }
        for (int l = 0; l < 16; ++l)
            seed.push_back(l < header.layerCount && tables.layerFlags ? tables.layerFlags[l] : 1);
        if (file.size() > display_list::LIST_HEADER_BYTES)
            seed.insert(seed.end(), file.begin() + display_list::LIST_HEADER_BYTES, file.end());
        dwg::closeDrawing(loader, drawing);

        const std::string out = std::string(argv[1]) + "/list" + std::to_string(i - 1);
        std::FILE* f = std::fopen(out.c_str(), "wb");
        if (!f) return 1;
        std::fwrite(seed.data(), 1, seed.size(), f);
        std::fclose(f);
        ++written;
    }
    std::printf("%d seeds\n", written);
    return 0;
}
