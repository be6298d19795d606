#pragma once
// The pictures of the screens around the run (buttons, panels, bars, icons, badges), painted by
// code at start-up like the game's sprites.
#include "media/picture_recipe.h"

#include <optional>
#include <string_view>
#include <vector>

namespace hd {

// Icons, ui_button_round, ui_button_white, ui_bar_fill and ui_white are painted in light greys
// (no hue) so the UI tints them by multiplying, and skin_locked in darker ones; icons are white on
// transparent with a soft grey shade and a faint drop shadow. Everything else carries its own
// colours. Row 0 is the top of each picture.
std::vector<PictureRecipe> uiPictureRecipes();
std::vector<NamedPicture> paintUiPictures(); // every one of them, here and now

// How far in from each edge the unscaled corners of a 9-sliced picture reach, in pixels of the
// picture. Between the margins every row is the same from column to column and the edge
// columns are the same from row to row, so stretching the middle never bends a corner.
struct SliceMargins {
    int left, top, right, bottom;
};

// The stretchable pictures, their sizes and slice margins. Draw a sliced picture at least as large
// as its margins together (a button 72×80, the plate 72×68), or its corners overlap.
//
//   picture            size      left top right bottom   notes
//   ui_button_*        256×96     36   36   36    44     the bottom margin holds the lip;
//                                                        ui_button_white is for tinting
//   ui_button_round    128×128    -    -    -     -      round: scale it, never slice it
//   ui_panel           192×192    44   44   44    44     dark, translucent, light border
//   ui_panel_light     192×192    40   40   40    44     light card with a soft lip
//   ui_plate           192×72     36   34   36    34     behind coin and gem counters
//   ui_bar_back        256×52     24   24   24    24     the track
//   ui_bar_fill        256×44     20   20   20    20     drawn inside the track
//   ui_white           16×16      -    -    -     -      plain: stretch it as it is
//   ui_vignette        128×128    -    -    -     -      stretch it whole over the screen
struct UiSlice {
    std::string_view picture;
    int width, height;
    SliceMargins margins;
};
inline constexpr UiSlice kUiSlices[] = {
    {"ui_button_green", 256, 96, {36, 36, 36, 44}},  {"ui_button_blue", 256, 96, {36, 36, 36, 44}},
    {"ui_button_orange", 256, 96, {36, 36, 36, 44}}, {"ui_button_pink", 256, 96, {36, 36, 36, 44}},
    {"ui_button_grey", 256, 96, {36, 36, 36, 44}},   {"ui_button_white", 256, 96, {36, 36, 36, 44}},
    {"ui_panel", 192, 192, {44, 44, 44, 44}},        {"ui_panel_light", 192, 192, {40, 40, 40, 44}},
    {"ui_plate", 192, 72, {36, 34, 36, 34}},         {"ui_bar_back", 256, 52, {24, 24, 24, 24}},
    {"ui_bar_fill", 256, 44, {20, 20, 20, 20}},
};

// The slice margins of a picture from the table above; none for pictures drawn unsliced.
std::optional<SliceMargins> uiSliceMargins(std::string_view picture);

} // namespace hd
