// The screen sizes the real program is run at, one table for the Linux and the Windows
// builds: from the smallest its layout allows, through odd ones and the classic 640 x 480,
// to 4K.
#pragma once

#include <array>
#include <string>
#include <utility>

namespace wintest {

// Width and height.
inline constexpr std::array<std::pair<int, int>, 9> kScreenSizes{{
    {160, 120},
    {161, 121},  // odd
    {320, 200},
    {640, 400},  // the enlarged images run past their windows' bottom
    {640, 480},  // the classic VGA size
    {800, 600},
    {1024, 768},
    {1920, 1080},
    {3840, 2160},
}};

// "640x480", for a test's name.
inline std::string SizeName(std::pair<int, int> size) {
  return std::to_string(size.first) + "x" + std::to_string(size.second);
}

}  // namespace wintest
