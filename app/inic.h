// Opens (or reopens) the graphics screen and draws the layout: the white frame, the
// title and the seven labelled windows, whose places it records in A.
#pragma once

#include <string_view>

// The program's title, also its window's title (code page 437).
inline constexpr std::string_view Cim = "Nagy\xA1t\xA2 program";

// Written when the graphics screen cannot be opened.
inline constexpr std::string_view GrafikaHiba =
    " Legyen az akt\xA0lis alk\x94nyvt\xA0rban a megfelel\x93 BGI \xA0llom\xA0ny!";

void Inic();
