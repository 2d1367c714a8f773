/*
 * Renders a size's frames on its first request and keeps them in a map, where later insertions
 * leave references already returned valid.
 */
#include "support/reference.h"

#include <map>
#include <utility>

#include "app/frames.h"

namespace wintest {

const std::vector<platform::Surface>& ReferenceFrames(int width, int height) {
  static std::map<std::pair<int, int>, std::vector<platform::Surface>> rendered;
  auto found = rendered.find({width, height});
  if (found == rendered.end()) found = rendered.emplace(std::pair{width, height}, RenderFrames(width, height)).first;
  return found->second;
}

}  // namespace wintest
