#include "app/options.h"

#include <getopt.h>

#include <optional>
#include <string_view>

#include "platform/scale.h"

namespace {

constexpr char kUsage[] =
    "Usage: nagyito [OPTION]...\n"
    "Shows four images, each seven ways: as they are, enlarged, reduced and with\n"
    "their edges enhanced. Any key steps to the next image; after the fourth the\n"
    "program ends.\n"
    "\n"
    "  --scale N   show each pixel as N x N screen pixels, N from 1 to 8\n"
    "  --help      show this help and end\n"
    "  --version   show the version and end\n"
    "\n"
    "Without --scale the scale comes from the environment variable NAGYITO_SCALE,\n"
    "else from the desktop's own setting (Xft.dpi on X11, the monitor's DPI on\n"
    "Windows), else it is 1.\n";

ParsedOptions Failure(std::string why) {
  ParsedOptions parsed;
  parsed.end = true;
  parsed.status = 2;
  parsed.err = "nagyito: " + why + "\nTry 'nagyito --help' for more information.\n";
  return parsed;
}

ParsedOptions Success(std::string out) {
  ParsedOptions parsed;
  parsed.end = true;
  parsed.out = std::move(out);
  return parsed;
}

}  // namespace

ParsedOptions ParseOptions(int argc, char** argv, const char* scaleVariable) {
  enum : int { kScale = 1000, kHelp, kVersion };
  static const option kLong[] = {{"scale", required_argument, nullptr, kScale},
                                 {"help", no_argument, nullptr, kHelp},
                                 {"version", no_argument, nullptr, kVersion},
                                 {nullptr, 0, nullptr, 0}};
  ParsedOptions parsed;
  opterr = 0;  // the messages are ours, in one form
  optind = 0;  // also resets what an earlier parse left
  for (int option; (option = getopt_long(argc, argv, "", kLong, nullptr)) != -1;) {
    switch (option) {
      case kScale: {
        const std::optional<int> scale = platform::ParseScale(optarg);
        if (!scale) return Failure("invalid scale '" + std::string(optarg) + "'; a scale is a whole number from 1 to 8");
        parsed.options.scale = *scale;
        break;
      }
      case kHelp: return Success(kUsage);
      case kVersion: return Success("nagyito " NAGYITO_VERSION "\n");
      default: {
        const std::string_view given = argv[optind - 1];
        if (optopt == kScale) return Failure("option '--scale' needs a value");
        return Failure("unknown option '" + std::string(given) + "'");
      }
    }
  }
  if (optind < argc) return Failure("unexpected argument '" + std::string(argv[optind]) + "'");
  // Read only without --scale, so that --help and --scale work whatever it holds.
  if (parsed.options.scale == 0 && scaleVariable != nullptr && *scaleVariable != '\0') {
    const std::optional<int> scale = platform::ParseScale(scaleVariable);
    if (!scale)
      return Failure("NAGYITO_SCALE is '" + std::string(scaleVariable) + "'; a scale is a whole number from 1 to 8");
    parsed.options.scale = *scale;
  }
  return parsed;
}
