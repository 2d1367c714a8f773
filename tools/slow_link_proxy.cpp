// nagyito_slow_link: the window tests' slow link as a program of its own, for
// tools/measure_slow_link.sh.
//   nagyito_slow_link SERVER_DISPLAY DELAY_MS
// Serves the X server on 127.0.0.1:6000+SERVER_DISPLAY over a link that holds every
// byte DELAY_MS each way. Prints the display number it serves on, then forwards until
// its standard input ends, and then prints each connection's round trips before its
// first picture, one line each, in the order they came (-1: it sent no picture).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "support/slow_link.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: nagyito_slow_link SERVER_DISPLAY DELAY_MS\n", stderr);
    return 2;
  }
  try {
    wintest::SlowLink link(6000 + std::atoi(argv[1]), std::chrono::milliseconds(std::atoi(argv[2])));
    std::printf("%d\n", link.DisplayNumber());
    std::fflush(stdout);
    char ignored[256];
    while (read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
    }
    for (const int count : link.RoundTripsBeforePicture()) std::printf("%d\n", count);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
