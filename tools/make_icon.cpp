// Writes the program's icon, packaging/nagyito.png; the file is committed, so the
// build never runs this:  build/tools/nagyito_make_icon packaging/nagyito.png
#include <fstream>
#include <iostream>

#include "tools/river_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT.png\n";
    return 2;
  }
  const std::vector<std::uint8_t> png = icon::RiverIconPng();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) {
    std::cerr << argv[0] << ": cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
