/*
 * Runs the whole program in a forked child and carries its frames back through a pipe as raw
 * bytes. The child's headless screen writes each surface it is given, followed by one pixel offset
 * if tells were asked for, and the parent reads in exactly that order until the pipe ends. Nothing
 * in the stream gives a size: both sides know width, height and the choice of tells from before
 * the fork.
 */
#include "app/frames.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/futtatas.h"
#include "platform/backends/headless/screen_headless.h"
#include "platform/graph.h"
#include "platform/graph_screen.h"
#include "platform/palette.h"

namespace {

// write may take only part of the data, so the loop goes on from what is done. An error ends the
// child at once with status 1, which RenderFrames turns into an exception.
void WriteAll(int out, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = write(out, bytes + done, size - done);
    if (n <= 0) _exit(1);
    done += static_cast<std::size_t>(n);
  }
}

// False when the pipe ends first.
bool ReadAll(int in, void* data, std::size_t size) {
  auto* bytes = static_cast<std::uint8_t*>(data);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = read(in, bytes + done, size - done);
    // A signal came before any byte did; the read is tried again instead of being taken for the
    // end.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Runs the program in this child process and writes each frame to `out`, each
// followed by its telling pixel if `tell`.
[[noreturn]] void RunInChild(int width, int height, bool tell, int out) {
  // Single pixels, as the panels draw their images while stores are observed.
  std::vector<std::pair<std::size_t, std::uint8_t>> singles;
  platform::Surface before(width, height);  // the black screen
  if (tell)
    platform::ObserveStores([&singles](std::size_t offset, std::size_t count, std::size_t, std::uint8_t color) {
      if (count == 1) singles.emplace_back(offset, color);
    });
  platform::SetScreenOpener([&] {
    auto screen = std::make_unique<platform::HeadlessScreen>(
        width, height, std::vector<platform::ScreenEvent>(4, platform::TextInput{U'x'}));
    screen->onPresent = [&](const platform::Surface& now) {
      WriteAll(out, now.pixels.data(), now.pixels.size());
      if (!tell) return;
      const platform::Palette& colors = platform::DefaultPalette();
      // Searches from the newest store back. A pixel stored as 4 and later covered with 15 fails
      // the first test for its old store; the second compares palette colours, so two indices of
      // the same colour count as no change.
      const auto last = std::find_if(singles.rbegin(), singles.rend(), [&](const auto& store) {
        const auto [offset, value] = store;
        return value == now.pixels[offset] && colors[value] != colors[before.pixels[offset]];
      });
      const std::size_t pixel = last == singles.rend() ? kNoPixel : last->first;
      WriteAll(out, &pixel, sizeof pixel);
      // The next frame is judged by its own stores alone, against this one.
      singles.clear();
      before = now;
    };
    return screen;
  });
  Futtatas();
  _exit(0);
}

}  // namespace

void OpenHeadless(int width, int height) {
  platform::CloseGraph();
  platform::SetScreenOpener([width, height] { return std::make_unique<platform::HeadlessScreen>(width, height); });
}

std::vector<platform::Surface> RenderFrames(int width, int height, std::vector<std::size_t>* tells) {
  // With no bytes to read ReadAll would succeed at once, and the loop below would never end.
  if (width <= 0 || height <= 0) throw std::invalid_argument("no frames of an empty surface");
  // Output still buffered would be copied into the child by the fork and could be written twice.
  std::fflush(nullptr);
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(ends[0]);
    RunInChild(width, height, tells != nullptr, ends[1]);
  }
  // While the parent held this end open, its reads would never see the pipe end.
  close(ends[1]);
  std::vector<platform::Surface> frames;
  if (tells != nullptr) tells->clear();
  for (platform::Surface frame(width, height); ReadAll(ends[0], frame.pixels.data(), frame.pixels.size());) {
    frames.push_back(frame);
    std::size_t pixel = kNoPixel;
    if (tells != nullptr && ReadAll(ends[0], &pixel, sizeof pixel)) tells->push_back(pixel);
  }
  close(ends[0]);
  int status = 0;
  // Waits only after the pipe is drained: a child blocked on a full pipe would never exit.
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the in-memory run failed");
  return frames;
}
