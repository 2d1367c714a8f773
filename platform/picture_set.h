// Surfaces as 8-bit indexed PNG files that replace the files of their names all
// together or not at all. Each is written under a temporary name beside its final one,
// and only once all are written do they take their places, the old ones kept aside
// until the last new one is in: no one ever sees half a picture, nor half a set.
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

// One at a time: an ending signal's handler reads what it wrote.
class PictureSet {
 public:
  static constexpr int kMaxPictures = 4;

  // While it lives, Halt and an ending signal (INT, TERM, HUP, QUIT, PIPE) remove what
  // it wrote; the signal then ends the process as it would have.
  PictureSet();
  ~PictureSet();  // removes what was written and not put in place
  PictureSet(const PictureSet&) = delete;
  PictureSet& operator=(const PictureSet&) = delete;

  int Size() const;
  // Writes `surface` (see WritePicture) to a new file in the directory of `path`.
  // Throws PictureError, having removed what it wrote.
  void Add(const std::string& path, const Surface& surface, const Palette& palette, int scale);
  // Puts every picture in place, replacing what was there, or none: throws
  // PictureError, having put back what was there.
  void PutInPlace();
};

}  // namespace platform
