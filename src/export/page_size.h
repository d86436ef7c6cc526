// Paper sizes by name (A4, A3, A2, A1, A0, letter) or as WxHmm.
#pragma once

#include <optional>
#include <string_view>

#include "export/export_options.h"

namespace lum::exporting {

// The size named (case folded), portrait; nothing for a name or size it does not know.
std::optional<PageSize> parsePageSize(std::string_view text);

}  // namespace lum::exporting
