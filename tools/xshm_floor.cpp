// nagyito_xshm_floor: the floor the program's X11 window is measured against. It shows
// the program's four frames, drawn beforehand, with Xlib and MIT-SHM alone (plain puts
// where the connection is not local): one window covering the screen, each frame put
// on map, on expose and after each key; the fourth key ends it. tools/measure_window.sh
// and tools/measure_slow_link.sh run it beside the program.
//   nagyito_xshm_floor --prepare FILE WIDTHxHEIGHT SCALE   draws the frames into FILE
//   NAGYITO_FLOOR_FRAMES=FILE nagyito_xshm_floor [--scale SCALE]   shows them
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/frames.h"
#include "platform/palette.h"

// Last: its macros (None, Status, Bool) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

constexpr int kFrames = 4;

int Prepare(const char* file, const char* size, int scale) {
  int width = 0, height = 0;
  if (std::sscanf(size, "%dx%d", &width, &height) != 2 || width < 1 || height < 1) return 2;
  std::ofstream out(file, std::ios::binary);
  for (const platform::Surface& frame : RenderFrames(width / scale, height / scale))
    out.write(reinterpret_cast<const char*>(frame.pixels.data()), static_cast<std::streamsize>(frame.pixels.size()));
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--prepare") return Prepare(argv[2], argv[3], std::atoi(argv[4]));
  const int scale = argc == 3 && std::string(argv[1]) == "--scale" ? std::atoi(argv[2]) : 1;
  const char* file = std::getenv("NAGYITO_FLOOR_FRAMES");
  Display* display = XOpenDisplay(nullptr);
  if (file == nullptr || display == nullptr || scale < 1) return 2;
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  Visual* visual = DefaultVisual(display, screen);
  if (visual->c_class != TrueColor || DefaultDepth(display, screen) != 24) return 2;

  // The frames are read where they lie, and each is put with one look-up a pixel.
  const int surfaceWidth = width / scale, surfaceHeight = height / scale;
  const std::size_t frameBytes = static_cast<std::size_t>(surfaceWidth) * surfaceHeight;
  const int fd = open(file, O_RDONLY);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || static_cast<std::size_t>(info.st_size) != kFrames * frameBytes) return 2;
  const auto* frames =
      static_cast<const std::uint8_t*>(mmap(nullptr, kFrames * frameBytes, PROT_READ, MAP_PRIVATE, fd, 0));
  close(fd);
  if (frames == MAP_FAILED) return 2;

  // Shared memory where the server can reach ours; over TCP (a slow link, say) a
  // segment cannot be attached, and the picture goes in the requests.
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const bool local = getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                     address.ss_family == AF_UNIX;
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  if (local) {
    image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &segment, static_cast<unsigned>(width),
                            static_cast<unsigned>(height));
    if (image == nullptr || image->bits_per_pixel != 32) return 2;
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    XShmAttach(display, &segment);
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);
  } else {
    image = XCreateImage(display, visual, 24, ZPixmap, 0, nullptr, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), 32, 0);
    if (image == nullptr || image->bits_per_pixel != 32) return 2;
    image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
  }

  std::uint32_t xrgb[256];
  for (int i = 0; i < 256; ++i) {
    const platform::Rgb c = platform::DefaultPalette()[i];
    xrgb[i] = std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
  }
  const auto show = [&](int k) {
    const std::uint8_t* frame = frames + k * frameBytes;
    for (int y = 0; y < height; ++y) {
      auto* row =
          reinterpret_cast<std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
      const std::uint8_t* from = frame + static_cast<std::size_t>(y / scale) * surfaceWidth;
      const int shown = y / scale < surfaceHeight ? surfaceWidth * scale : 0;
      if (scale == 1)
        for (int x = 0; x < shown; ++x) row[x] = xrgb[from[x]];
      else
        for (int x = 0; x < shown; ++x) row[x] = xrgb[from[x / scale]];
      for (int x = shown; x < width; ++x) row[x] = 0;
    }
  };

  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.event_mask = ExposureMask | KeyPressMask | StructureNotifyMask;
  const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWBackPixel | CWEventMask, &attributes);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  int shown = 0;
  show(shown);
  XMapWindow(display, window);
  const auto put = [&] {
    if (local)
      XShmPutImage(display, window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                   False);
    else
      XPutImage(display, window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display);
  };
  for (XEvent event;;) {
    XNextEvent(display, &event);
    switch (event.type) {
      case MapNotify:
        XSetInputFocus(display, window, RevertToNone, CurrentTime);  // no window manager does it
        put();
        break;
      case Expose:
        if (event.xexpose.count == 0) put();
        break;
      case KeyPress:
        if (++shown == kFrames) return 0;
        show(shown);
        put();
        break;
      default: break;
    }
  }
}
