// A loaded drawing as a view sees it: the list file's header and pointers into its tables.
#pragma once

#include "display_list/list_header.h"
#include "dwg/drawing_tables.h"
#include "dwg/loader.h"

namespace lum::dwg {

struct LoadedView : display_list::ListHeader, DrawingTables {};

inline LoadedView viewOf(LoadedDrawing& drawing) {
    LoadedView view;
    static_cast<display_list::ListHeader&>(view) = drawing.header;
    static_cast<DrawingTables&>(view) = drawing.tables();
    return view;
}

}  // namespace lum::dwg
