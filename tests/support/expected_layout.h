// The layout on a 640 x 480 surface, written out here once, apart from the program's
// own table, for the tests that hold the program to it.
#pragma once

namespace layout {

struct Window {
  int x1, y1, x2, y2;  // the window's corners
  const char* label;   // code page 437 bytes
  const char* shown;   // the label as a reader sees it, for messages
  int colour;          // palette index
};

// Windows 1 to 7. Code page 437: 0xA0 á, 0xA1 í, 0xA2 ó, 0x82 é, 0x90 É.
inline constexpr Window kWindows[7] = {
    {2, 10, 313, 239, "Eredeti", "Eredeti", 4},
    {322, 10, 637, 239, "Nagy\xA1t\xA0s dupl\xA0zva", "Nagyítás duplázva", 1},
    {2, 246, 313, 477, "Nagy\xA1t\xA0s \xA0tlagolva", "Nagyítás átlagolva", 2},
    {322, 246, 480, 362, "Elhagy\xA2 kicsny\xA1t\x82s", "Elhagyó kicsnyítés", 14},
    {480, 246, 637, 362, "Atlag-kicsiny\xA1t\x82s", "Atlag-kicsinyítés", 14},
    {322, 362, 480, 477, "\x90lkiemel\x82s:\x90", "Élkiemelés:É", 3},
    {480, 362, 637, 477, "\x90lkiemel\x82s:\x90-K", "Élkiemelés:É-K", 3},
};

// The title, centred on x 316 with its top row at y 2.
inline constexpr const char* kTitle = "Nagy\xA1t\xA2 program";
inline constexpr int kTitleCentreX = 316;
inline constexpr int kTitleTop = 2;

}  // namespace layout
