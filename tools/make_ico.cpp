// Writes the Windows icon, packaging/nagyito.ico, from the program's PNG icon; both
// are committed, and the unit tests check that they agree:
//   build/tools/nagyito_make_ico packaging/nagyito.png packaging/nagyito.ico
#include <fstream>
#include <iostream>
#include <iterator>

#include "tools/ico.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " ICON.png OUTPUT.ico\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[0] << ": cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in), {}};
  const auto ico = icon::IcoOfPng(png);
  if (!ico) {
    std::cerr << argv[0] << ": " << argv[1] << " is no PNG of at most 256 x 256 pixels\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(ico->data()), static_cast<std::streamsize>(ico->size()));
  out.close();
  if (!out) {
    std::cerr << argv[0] << ": cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
