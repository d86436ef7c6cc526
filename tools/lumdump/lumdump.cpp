// lumdump: what a DWG file holds (header, tables, entity counts by type) and what the loader
// makes of it (load result, display-list records), as text or as one JSON object.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line/program_options.h"
#include "display_list/list_directory.h"
#include "display_list/list_format.h"
#include "dwg/drawing_summary.h"
#include "dwg/load_state.h"
#include "dwg/loader.h"
#include "platform/dos.h"
#include "platform/fake_backend.h"

namespace {

using namespace lum;
using namespace lum::dwg;

constexpr command_line::ProgramUsage USAGE{
    "lumdump",
    "Usage: lumdump [--json] [--records] FILE.DWG\n"
    "  Prints the DWG header (version, section offsets, table counts), the layers, blocks and\n"
    "  text styles, the entity counts by type of the entities section and of the block\n"
    "  definitions, and the result of loading the drawing.\n"
    "  --records  also the display-list records the loader wrote (main list, then per block)\n"
    "  --json     one JSON object: version, result, layers, blocks, styles (table counts),\n"
    "             entities, blockEntities (name -> count), deleted, converted (entities\n"
    "             the loader converted, name -> count), opensInPaperSpace, and more detail\n"
    "  --help     this text\n"
    "  --version  the version\n",
    {}};

std::string typeName(size_t t) {
    const std::string_view n = entityTypeName(uint8_t(t));
    return n.empty() ? "TYPE" + std::to_string(t) : std::string(n);
}

std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else
            out += char(c);
    }
    return out + "\"";
}

// Bytes of the file as text: printable ASCII as it is, others as \xNN.
std::string printable(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

// A header the checks refuse (no "AC" at the start, or a version outside the supported range)
// says nothing about the rest of the file: its offsets and counts are not decoded.
bool headerRefused(const DrawingSummary& s) { return s.result == LOAD_NOT_DWG || s.result == LOAD_UNSUPPORTED; }

std::string refusalText(const DrawingSummary& s) {
    return s.result == LOAD_NOT_DWG ? "not a DWG file (it does not start with \"AC\")"
                                    : "not supported (AC1002 to AC1009 are)";
}

std::string jsonCounts(const TypeCounts& counts) {
    std::string out = "{";
    bool first = true;
    for (size_t t = 0; t < counts.size(); ++t) {
        if (!counts[t]) continue;
        out += (first ? "" : ", ") + jsonString(typeName(t)) + ": " + std::to_string(counts[t]);
        first = false;
    }
    return out + "}";
}

const char* kindName(uint8_t kind) {
    switch (kind) {
        case BLOCK_DIMENSION: return "dimension";
        case BLOCK_HATCH: return "hatch";
        case BLOCK_ANONYMOUS: return "anonymous";
        default: return "named";
    }
}

struct ListRecords {
    int32_t offset = 0;
    std::vector<RecordHeader> records;
    bool damaged = false;
};

// The records of the list starting at pos in the display-list file.
ListRecords readList(const std::vector<uint8_t>& file, size_t pos) {
    ListRecords list;
    list.offset = int32_t(pos);
    list.damaged = !walkListImage(
        file, pos, [](const ChunkHeader&, std::span<const uint8_t>) {},
        [&](const RecordView& v) { list.records.push_back(v.header); });
    return list;
}

struct LoadOutcome {
    LoadResult result = LOAD_OPEN_FAILED;
    bool damaged = false;  // the loader found the drawing damaged and kept what it read
    ListRecords main;
    std::vector<ListRecords> blocks;  // per block index; offset 0 = no list
    TypeCounts converted{};           // entities the loader converted, by type (both passes)
    bool paperSpaceCurrent = false;   // the viewer opens it in paper space
    std::string noTempFile;           // LOAD_NO_TEMP_FILE: where and why
};

// Loads the drawing as the viewer does and reads its lists back from the display-list file.
LoadOutcome loadAndRead(platform::Dos& dos, const std::string& path, bool wantRecords) {
    LoadOutcome out;
    NoLoadProgress progress;
    LoaderContext loader(dos, progress);
    LoadedDrawing drawing;
    out.result = loadDrawing(loader, drawing, path, {});
    if (out.result == LOAD_NO_TEMP_FILE) out.noTempFile = noTempFileMessage(loader, std::string::npos);
    const auto& converted = loader.state().converted;
    for (size_t t = 0; t < converted.size() && t < out.converted.size(); ++t) out.converted[t] = converted[t];
    out.paperSpaceCurrent = drawing.paperSpaceCurrent;
    out.damaged = drawing.damaged;
    display_list::ListDirectory directory;
    if (out.result == LOAD_OK && drawing.listFile && wantRecords &&
        display_list::readListDirectory(drawing.listFile, drawing.header, directory)) {
        std::vector<uint8_t> file(size_t(std::max<int64_t>(0, drawing.listFile.size())));
        drawing.listFile.seek(0);
        file.resize(drawing.listFile.read(file.data(), file.size()));
        out.main = readList(file, MAIN_LIST_OFFSET);
        for (const int32_t off : directory.blockOffsets)
            out.blocks.push_back(off > 0 ? readList(file, size_t(off)) : ListRecords{});
    }
    closeDrawing(loader, drawing);
    return out;
}

void printRecordsText(const ListRecords& l) {
    for (const RecordHeader& r : l.records) {
        std::printf("    type %2d  layer %5d  colour %3d  kind %2d  flags 0x%02x  count %d\n", r.type, r.layer,
                    r.colour, r.kind, r.flags, r.count);
    }
    if (l.damaged) std::printf("    (list damaged)\n");
}

std::string recordsJson(const ListRecords& l) {
    std::string out = "[";
    for (size_t i = 0; i < l.records.size(); ++i) {
        const RecordHeader& r = l.records[i];
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "%s{\"type\": %d, \"layer\": %d, \"colour\": %d, \"kind\": %d, \"flags\": %d, \"count\": %d}",
                      i ? ", " : "", r.type, r.layer, r.colour, r.kind, r.flags, r.count);
        out += buf;
    }
    return out + "]";
}

void printText(const std::string& path, const DrawingSummary& s, const LoadOutcome& load, bool records) {
    const DwgHeader& h = s.header;
    std::printf("file %s\n", path.c_str());
    if (headerRefused(s)) {
        std::printf("version \"%s\": %s\n", printable(s.versionText).c_str(), refusalText(s).c_str());
        std::printf("load result: %d\n", int(load.result));
        return;
    }
    std::printf("version %d (AC%04d)\n", s.version, s.version);
    std::printf("entities section %d..%d\nblocks section at %d\nextras section at %d\n", h.entitiesStart, h.entitiesEnd,
                h.blocksStart, h.extrasStart);
    std::printf("tables: %d layers, %d blocks, %d styles\n", h.layerTable.count, h.blockTable.count,
                h.styleTable.count);
    std::printf("layers:\n");
    for (const LayerSummary& l : s.layers)
        std::printf("  %-31s colour %4d  %s%s\n", l.name.c_str(), l.colour, l.off ? "off" : "on",
                    l.frozen ? " frozen" : "");
    std::printf("blocks:\n");
    for (const BlockSummary& b : s.blocks)
        std::printf("  %-31s %-9s offset %d%s%s\n", b.name.c_str(), kindName(b.kind), b.fileOffset,
                    b.hasDefinition ? "" : " (no definition)", b.used ? " used" : "");
    std::printf("styles:\n");
    for (const StyleSummary& st : s.styles) std::printf("  %-31s font %s\n", st.name.c_str(), st.fontFile.c_str());
    std::printf("entities: %s\n", formatTypeCounts(s.entities).c_str());
    std::printf("block entities: %s\n", formatTypeCounts(s.blockEntities).c_str());
    std::printf("deleted: %u\n", s.deleted);
    if (s.damaged) std::printf("scan: stopped early (damaged entity data)\n");
    std::printf("load result: %d\n", int(load.result));
    if (load.damaged) std::printf("load: drawing damaged, what could be read was kept\n");
    if (!records || load.result != LOAD_OK) return;
    std::printf("records of the main list:\n");
    printRecordsText(load.main);
    for (size_t i = 0; i < load.blocks.size(); ++i) {
        if (load.blocks[i].offset == 0) continue;
        std::printf("records of block %zu (%s) at %d:\n", i, i < s.blocks.size() ? s.blocks[i].name.c_str() : "?",
                    load.blocks[i].offset);
        printRecordsText(load.blocks[i]);
    }
}

void printJson(const std::string& path, const DrawingSummary& s, const LoadOutcome& load, bool records) {
    const DwgHeader& h = s.header;
    std::string o = "{";
    o += "\"file\": " + jsonString(std::filesystem::path(path).filename().string());
    o += ", \"version\": " + std::to_string(s.version);
    o += ", \"result\": " + std::to_string(int(load.result));
    if (headerRefused(s)) {
        o += ", \"versionText\": " + jsonString(s.versionText) + ", \"supported\": false}\n";
        std::fputs(o.c_str(), stdout);
        return;
    }
    o += ", \"layers\": " + std::to_string(h.layerTable.count);
    o += ", \"blocks\": " + std::to_string(h.blockTable.count);
    o += ", \"styles\": " + std::to_string(h.styleTable.count);
    o += ", \"entities\": " + jsonCounts(s.entities);
    o += ", \"blockEntities\": " + jsonCounts(s.blockEntities);
    o += ", \"converted\": " + jsonCounts(load.converted);
    o += std::string(", \"opensInPaperSpace\": ") + (load.paperSpaceCurrent ? "true" : "false");
    o += ", \"deleted\": " + std::to_string(s.deleted);
    o += ", \"damaged\": " + std::string(s.damaged ? "true" : "false");
    o += ", \"loadDamaged\": " + std::string(load.damaged ? "true" : "false");
    o += ", \"sections\": {\"entitiesStart\": " + std::to_string(h.entitiesStart) +
         ", \"entitiesEnd\": " + std::to_string(h.entitiesEnd) + ", \"blocksStart\": " + std::to_string(h.blocksStart) +
         ", \"extrasStart\": " + std::to_string(h.extrasStart) + "}";
    o += ", \"layerTable\": [";
    for (size_t i = 0; i < s.layers.size(); ++i) {
        const LayerSummary& l = s.layers[i];
        o += (i ? ", " : "") + std::string("{\"name\": ") + jsonString(l.name) +
             ", \"colour\": " + std::to_string(l.colour) + ", \"off\": " + (l.off ? "true" : "false") +
             ", \"frozen\": " + (l.frozen ? "true" : "false") + "}";
    }
    o += "], \"blockTable\": [";
    for (size_t i = 0; i < s.blocks.size(); ++i) {
        const BlockSummary& b = s.blocks[i];
        o += (i ? ", " : "") + std::string("{\"name\": ") + jsonString(b.name) +
             ", \"kind\": " + std::to_string(b.kind) + ", \"offset\": " + std::to_string(b.fileOffset) +
             ", \"definition\": " + (b.hasDefinition ? "true" : "false") +
             ", \"used\": " + (b.used ? "true" : "false") + "}";
    }
    o += "], \"styleTable\": [";
    for (size_t i = 0; i < s.styles.size(); ++i)
        o += (i ? ", " : "") + std::string("{\"name\": ") + jsonString(s.styles[i].name) +
             ", \"font\": " + jsonString(s.styles[i].fontFile) + "}";
    o += "]";
    if (records && load.result == LOAD_OK) {
        o += ", \"records\": {\"main\": " + recordsJson(load.main) + ", \"blocks\": {";
        bool first = true;
        for (size_t i = 0; i < load.blocks.size(); ++i) {
            if (load.blocks[i].offset == 0) continue;
            o += (first ? "" : ", ") + jsonString(std::to_string(i)) + ": " + recordsJson(load.blocks[i]);
            first = false;
        }
        o += "}}";
    }
    o += "}\n";
    std::fputs(o.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false, records = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (const auto status = command_line::answerStandardOption(USAGE, a)) return *status;
        if (a == "--json") json = true;
        else if (a == "--records")
            records = true;
        else if (command_line::looksLikeOption(a))
            return command_line::usageError(USAGE, "unknown option " + a);
        else if (path.empty())
            path = a;
        else
            return command_line::usageError(USAGE, "one file only");
    }
    if (path.empty()) return command_line::usageError(USAGE, "no file given");

    // A file-size limit makes a write fail (as a full disk does) instead of ending the run.
    std::signal(SIGXFSZ, SIG_IGN);
    // Anything but a regular file the loader would refuse as a missing one: say what it is.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        std::fprintf(stderr, "lumdump: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    if (!S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "lumdump: %s is not a regular file\n", path.c_str());
        return 1;
    }
    // A file this user may not read (its mode, an access rule) is said so too, not summed up as empty.
    const int readable = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (readable < 0) {
        std::fprintf(stderr, "lumdump: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    ::close(readable);

    platform::FakeBackend backend;
    platform::Dos dos(backend);
    const DrawingSummary summary = scanDrawingFile(dos, path);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const LoadOutcome load = loadAndRead(dos, error ? path : absolute.string(), records);
    if (json) printJson(path, summary, load, records);
    else
        printText(path, summary, load, records);
    if (load.result == LOAD_NO_TEMP_FILE) {
        std::string message = load.noTempFile;
        if (!message.empty()) message[0] = char(std::tolower(static_cast<unsigned char>(message[0])));
        std::fprintf(stderr, "lumdump: %s: %s\n", path.c_str(), message.c_str());
        return 1;
    }
    if (load.result == LOAD_WRITE_FAILED || load.result == LOAD_TOO_MANY_NAMES) {
        std::fprintf(stderr, "lumdump: %s: %s\n", path.c_str(),
                     load.result == LOAD_WRITE_FAILED ? "the display-list file could not be written"
                                                      : "more layer or block names than a display list holds");
        return 1;
    }
    return 0;
}
