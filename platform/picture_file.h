// A surface as an 8-bit indexed PNG file, written under a temporary name beside its
// final one and put in place only when complete, so no one ever sees half a picture.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/palette.h"
#include "platform/surface.h"

namespace platform {

// Why a picture could not be written: "cannot write 'PATH': REASON".
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PictureFile {
 public:
  // Writes `surface` with all 256 entries of `palette`, each pixel as `scale` x `scale`
  // pixels of the file, to a new file in the directory of `path`, synced to disk.
  // Throws PictureError, having removed what it wrote.
  PictureFile(std::string path, const Surface& surface, const Palette& palette, int scale);
  // Removes the written file unless it was put in place.
  ~PictureFile();
  PictureFile(PictureFile&& other) noexcept;
  PictureFile& operator=(PictureFile&&) = delete;

  // Renames the written file to `path`, replacing what was there. Throws PictureError.
  void PutInPlace();

 private:
  std::string path_;
  std::string temporary_;  // empty once put in place
};

}  // namespace platform
