// Passes split over worker threads, with the picture and the results of the one-thread pass.
//
// The draw: the top list's chunks are cut into runs of about equal bytes, one run per worker.
// Each worker has its own renderer (the pass's settings, setup and walk state copied from the
// caller's), its own reader over the list file's map (platform/file_mapping.h), and its own
// copy of the screen and adapter, which marks the pixels its writes reach. The draw writes in
// replace mode, so a pixel ends in the colour of the last write to it: the workers' marked pixels
// are composed onto the screen in list order. Every colour step that is split colours each
// record by the record alone; those that count or keep levels across records run on one thread.
// The pass-wide block work budget: each run is walked with a guess of the work before it and
// checked against the exact work in list order, walked again where the guess could make a
// difference (run_schedule.h). A run that ends early (a damaged chunk or record) ends the pass
// there, as the one-thread walk does. The pick: in many small runs, walked armed by one worker a
// thread (a pick sets no pixel; what each run leaves is kept); the paths of references and the
// first hit are taken from the runs in list order.
#pragma once

#include <memory>

#include "render/renderer.h"

namespace lum::render {

// LUM_THREADS when set to a number (1 .. 64), else the cores, at most 8.
int threadsFromEnvironment();

class ParallelPasses;

// The passes that split: the draw (and the marker view); the pick, whose runs draw nothing and
// whose first hit in list order is the pass's; the extents walk, whose runs' extents are merged
// in list order (the block cache and the block bounds are then built by the caller).
enum class SplitPass : uint8_t { Draw, Pick, Extents };

// Walks the pass redrawView set up on the caller's renderer with its workers; false when the
// pass is one the workers cannot split or share (the caller then walks it itself).
bool walkInParallel(Renderer& r, SplitPass pass);

}  // namespace lum::render
