// The in-memory block cache: after the extents pass of a new drawing, the lists of small
// blocks are copied into memory so that draw passes need not seek and read the file for every
// reference to them.
//
// The memory budget is measured in walk-buffer units from the free-memory query: room for
// maxDepth + 4 of them must remain, and the estimated list sizes (the distance from each block
// offset to the next one, or to the directory) are dropped largest first until they fit.
#include <algorithm>
#include <vector>

#include "platform/dos.h"
#include "platform/file.h"
#include "render/renderer.h"

namespace lum::render {
namespace {

int probeBlocks(const Renderer& r) {
    if (!r.dos) return PROBE_BLOCKS;
    const uint64_t free = r.dos->largestFreeBlock_bytes();
    return int(std::min<uint64_t>(PROBE_BLOCKS, free / PROBE_SIZE));
}

// Estimated size of each block list, 0 for blocks not worth caching.
std::vector<int32_t> estimateSizes(const Renderer& r) {
    const RenderView& v = *r.view;
    const int32_t count = std::max<int16_t>(v.blockCount, 0);
    std::vector<int32_t> sizes(size_t(count), 0);
    if (!v.blockOffsets) return sizes;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t offset = v.blockOffsets[i];
        if (offset == 0) continue;
        int64_t size = 0;
        for (int32_t j = 0; j < count; ++j) {
            const int64_t d = int64_t(v.blockOffsets[j]) - offset;
            if (j != i && d > 0 && (size == 0 || d < size)) size = d;
        }
        if (size == 0) size = int64_t(v.directoryOffset) - offset;
        if (size > 0 && size < CACHE_MAX_LIST) sizes[size_t(i)] = int32_t(size);
    }
    return sizes;
}

}  // namespace

void buildBlockCache(Renderer& r) {
    r.caches.blocksRequested = false;
    r.caches.blocksActive = true;
    const int obtained = probeBlocks(r);
    const int spare = obtained - r.walk.maxDepth - 4;
    if (spare <= 0) {
        r.caches.blocksActive = false;
        return;
    }
    std::vector<int32_t> sizes = estimateSizes(r);
    auto total = [&] {
        int64_t t = 0;
        for (int32_t s : sizes) t += s;
        return t;
    };
    int64_t sum = total();
    while (sum != 0 && int64_t(spare) * PROBE_SIZE < sum) {
        const int32_t largest = *std::max_element(sizes.begin(), sizes.end());
        for (int32_t& s : sizes)
            if (s == largest) s = 0;
        sum = total();
    }
    if (sum == 0) {
        r.caches.blocksActive = false;
        return;
    }
    platform::File* file = r.view->listFile;
    const FilePositionGuard position(file);
    r.caches.blocks.assign(sizes.size(), {});
    bool any = false;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i] == 0) continue;
        const int32_t offset = r.view->blockOffsets[i];
        uint8_t head[display_list::CHUNK_HEADER_BYTES];
        if (!file->seek(offset) || file->read(head, sizeof head) != sizeof head) continue;
        const display_list::ChunkHeader chunk = display_list::decodeChunkHeader(head);
        if (chunk.chunkKind != display_list::CHUNK_LAST || !display_list::chunkHeaderValid(chunk) ||
            chunk.chunkLength > CACHE_MAX_LIST)
            continue;
        std::vector<uint8_t> copy(size_t(chunk.chunkLength) + 12);
        if (!file->seek(offset) ||
            file->read(copy.data(), copy.size()) < display_list::CHUNK_HEADER_BYTES + chunk.chunkLength)
            continue;
        r.caches.blocks[i] = std::move(copy);
        any = true;
    }
    if (!any) {
        r.caches.blocks.clear();
        r.caches.blocksActive = false;
    }
}

}  // namespace lum::render
