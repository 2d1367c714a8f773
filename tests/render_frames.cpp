/*
 * Runs the real program in a forked child with an in-memory screen and brings its frames back
 * through a pipe. The child writes the pixels of each presented frame, the parent gathers the
 * bytes until the pipe closes, checks the exit status and cuts the bytes into surfaces.
 */
#include "render_frames.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/futtatas.h"
#include "platform/graph.h"
#include "platform/backends/screen_headless.h"

namespace wintest {

std::vector<platform::Surface> RenderFrames(int width, int height) {
  // Unwritten stdio text would be copied into the child by fork and could then appear twice.
  std::fflush(nullptr);
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(ends[0]);
    platform::SetScreenOpener([width, height, out = ends[1]] {
      auto screen = std::make_unique<platform::HeadlessScreen>(
          width, height, std::vector<platform::ScreenEvent>(4, platform::TextInput{U'x'}));
      screen->onPresent = [out](const platform::Surface& frame) {
        const auto* bytes = frame.pixels.data();
        // A write to a pipe may take fewer bytes than asked, so it goes on from where it stopped.
        // A failed write ends the child with status 1, which the parent reports as an exception.
        for (std::size_t done = 0; done < frame.pixels.size();) {
          const ssize_t n = write(out, bytes + done, frame.pixels.size() - done);
          if (n <= 0) _exit(1);
          done += static_cast<std::size_t>(n);
        }
      };
      return screen;
    });
    Futtatas();
    // Leaves without running the exit handlers and static destructors inherited from the parent.
    _exit(0);
  }
  // While the parent holds a writing end open, read would never report the end of the data.
  close(ends[1]);
  std::vector<std::uint8_t> all;
  std::vector<std::uint8_t> buffer(1 << 16);
  // Reading must come before waitpid: a child blocked on a full pipe would not exit, and both
  // would wait for ever.
  for (ssize_t n; (n = read(ends[0], buffer.data(), buffer.size())) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    all.insert(all.end(), buffer.begin(), buffer.begin() + n);
  }
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the in-memory run failed");
  const std::size_t frameSize = static_cast<std::size_t>(width) * height;
  std::vector<platform::Surface> frames;
  // The frames follow each other without separators, so the size alone divides them: 640 x 480
  // takes 307200 bytes.
  for (std::size_t at = 0; at + frameSize <= all.size(); at += frameSize) {
    platform::Surface frame(width, height);
    std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(at), frameSize, frame.pixels.begin());
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace wintest
