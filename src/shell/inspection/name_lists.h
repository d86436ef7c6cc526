// The MView, layer and block lists: rows built from the drawing's name tables (or, for the
// MViews, from their count) and shown with the shell's list box at text cell (5, 4).
#pragma once

namespace lum::shell {

class Shell;

// The chosen MView k (from 0), or a negative value when cancelled.
int chooseMView(Shell& shell);
// The chosen layer's index, or a negative value when cancelled.
int chooseLayer(Shell& shell);
// The chosen block's index, or a negative value when cancelled or when no block is offered.
int chooseBlock(Shell& shell);

}  // namespace lum::shell
