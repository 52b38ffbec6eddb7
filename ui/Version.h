#pragma once
// The product line shown in the main window's caption (also the
// application's title) and in the about box.
inline constexpr const char* kProductLine = "Quorvalance ver 1.38";
