#include "app/export.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/futtatas.h"
#include "platform/backends/headless/screen_headless.h"
#include "platform/graph_screen.h"
#include "platform/halt.h"
#include "platform/palette.h"
#include "platform/picture_set.h"

namespace {

constexpr int kDemonstrations = 4;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "nagyito: %s\n", why.c_str());
  platform::Halt(2);
}

// As mkdir -p: each missing directory on the way; the first that cannot be made is named.
void MakeDirectories(const std::string& dir) {
  for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    const std::string part = dir.substr(0, end);
    if (mkdir(part.c_str(), 0777) != 0) {
      const int error = errno;
      struct stat status {};
      // A file on the way is named by the mkdir below it, which finds no directory.
      const bool there = error == EEXIST &&
                         (end != std::string::npos || (stat(part.c_str(), &status) == 0 && S_ISDIR(status.st_mode)));
      if (!there) Fail("cannot create directory '" + part + "': " + std::strerror(error));
    }
    if (end == std::string::npos) return;
  }
}

// The headless screen's four keys; each wait for one first writes what the screen shows.
class ExportScreen final : public platform::Screen {
 public:
  ExportScreen(const Options& options, platform::PictureSet& pictures)
      : headless_(options.width, options.height,
                  std::vector<platform::ScreenEvent>(kDemonstrations, platform::TextInput{U'x'})),
        dir_(options.exportDir),
        scale_(options.scale),
        pictures_(pictures) {}

  int Width() const override { return headless_.Width(); }
  int Height() const override { return headless_.Height(); }
  void Present(const platform::Surface& surface, std::span<const platform::Area> changed) override {
    headless_.Present(surface, changed);
  }
  platform::ScreenEvent NextEvent() override {
    const std::string path = dir_ + "/demo" + std::to_string(pictures_.Size() + 1) + ".png";
    try {
      pictures_.Add(path, platform::GraphSurface(), platform::DefaultPalette(), scale_);
    } catch (const platform::PictureError& error) {
      Fail(error.what());
    }
    return headless_.NextEvent();
  }
  void PostWake() override { headless_.PostWake(); }

 private:
  platform::HeadlessScreen headless_;
  std::string dir_;
  int scale_;
  platform::PictureSet& pictures_;
};

}  // namespace

int ExportPictures(const Options& options) {
  // Beyond a file size limit a write then fails and is reported, instead of killing.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string dir = options.exportDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  Options exported = options;
  exported.exportDir = dir;
  try {
    MakeDirectories(dir);
    // Written but not yet in place until the run has ended: a failure on the way, or
    // any other way out, leaves the directory as it was.
    platform::PictureSet pictures;
    platform::SetScreenOpener([exported, &pictures] { return std::make_unique<ExportScreen>(exported, pictures); });
    Futtatas();
    try {
      pictures.PutInPlace();
    } catch (const platform::PictureError& error) {
      Fail(error.what());
    }
  } catch (const std::bad_alloc&) {
    platform::HaltOutOfMemory();  // removes what was written
  }
  return 0;
}
