/*
 * Turns the command line and two environment values into a ParsedOptions, without printing or
 * exiting itself. getopt_long walks the arguments against kLong; a wrong one becomes a message
 * through Diagnosis and Failure, while help and version leave early through Success. What depends
 * on several options together is settled after the loop, when all of them have been seen. An
 * export returns before the environment values are looked at, so a bad value there cannot stop it.
 */
#include "app/options.h"

#include <getopt.h>

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/scale.h"

namespace {

// The help text is kept in pieces because the export options and the closing note differ by
// platform; the kHelp case joins them in order.
constexpr char kUsageOptions[] =
    "Usage: nagyito [OPTION]...\n"
    "Shows four images, each seven ways: as they are, enlarged, reduced and with\n"
    "their edges enhanced. Any key steps to the next image; after the fourth the\n"
    "program ends.\n"
    "\n"
    "  --scale N      show each pixel as N x N screen pixels, N from 1 to 8\n";
constexpr char kUsageEnd[] =
    "  --help         show this help and end\n"
    "  --version      show the version and end\n"
    "\n";
// Pictures are written with libpng, which the Windows build has not got.
#ifndef _WIN32
constexpr char kExportOptions[] =
    "  --export DIR   open no window: write the four images' screens as\n"
    "                 DIR/demo1.png .. DIR/demo4.png, making DIR if it is missing;\n"
    "                 with --scale N each pixel is N x N pixels of the file\n"
    "  --size WxH     with --export, the screen to draw on: W x H pixels, each\n"
    "                 from 1 to 16384 (without it 640x480)\n";
constexpr char kScaleNote[] =
    "Without --scale the window's scale comes from the environment variable\n"
    "NAGYITO_SCALE, else from the desktop's own setting (Xft.dpi on X11, the\n"
    "output's scale on Wayland), else it is 1; an export's is 1.\n"
    "\n"
    "The window opens on the Wayland compositor that WAYLAND_DISPLAY names, else on\n"
    "the X server that DISPLAY names; NAGYITO_BACKEND (x11 or wayland) uses that one\n"
    "alone.\n";
#else
constexpr char kExportOptions[] = "";
constexpr char kScaleNote[] =
    "Without --scale the scale comes from the environment variable NAGYITO_SCALE,\n"
    "else from the desktop's own setting (Xft.dpi on X11, the monitor's DPI on\n"
    "Windows), else it is 1.\n";
#endif

// Returns fresh options, so nothing parsed before the mistake survives. With end set, main writes
// err to standard error and ends with the status.
ParsedOptions Failure(const std::string& why) {
  ParsedOptions parsed;
  parsed.end = true;
  parsed.status = 2;
  parsed.err = "nagyito: " + why + "\nTry 'nagyito --help' for more information.\n";
  return parsed;
}

// "WIDTHxHEIGHT" in decimal digits, each side from 1 to kMaxExportSide.
std::optional<std::pair<int, int>> ParseSize(std::string_view text) {
  const auto side = [](std::string_view digits) -> std::optional<int> {
    if (digits.empty()) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      // The value is at most 16384 before this step, so it reaches at most 163849 and fits an int.
      value = value * 10 + (c - '0');
      if (value > kMaxExportSide) return std::nullopt;  // before it can overflow
    }
    if (value < 1) return std::nullopt;
    return value;
  };
  // Splits at the first x only. In "640x480x2" the second side is "480x2", whose x is no digit, so
  // the size is refused.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<int> width = side(text.substr(0, x)), height = side(text.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return std::pair{*width, *height};
}

// The status keeps its default of 0, and main writes the text to standard output.
ParsedOptions Success(std::string out) {
  ParsedOptions parsed;
  parsed.end = true;
  parsed.out = std::move(out);
  return parsed;
}

// The values start above any character code, so Diagnosis can tell a short option's letter in
// optopt from one of these long options.
enum : int { kScale = 1000, kHelp, kVersion, kExport, kSize };
// The row of nulls ends the table both for getopt_long and for the loops in Diagnosis, so new
// options go before it.
const option kLong[] = {{"scale", required_argument, nullptr, kScale},
                        {"help", no_argument, nullptr, kHelp},
                        {"version", no_argument, nullptr, kVersion},
#ifndef _WIN32
                        {"export", required_argument, nullptr, kExport},
                        {"size", required_argument, nullptr, kSize},
#endif
                        {nullptr, 0, nullptr, 0}};

// What getopt_long found wrong, in the words GNU tools print. Its own messages would
// start with argv[0], a path, and read differently in each C library we build with.
std::string Diagnosis(std::string_view argument) {
  // No short options are accepted, so "-q" arrives here with optopt 113, the code of q. For a long
  // option that is unknown or ambiguous optopt is 0, and the loop below finds no match.
  if (optopt != 0 && optopt < kScale) return "invalid option -- '" + std::string(1, static_cast<char>(optopt)) + "'";
  for (const option* o = kLong; o->name != nullptr; ++o) {
    // A match means the option is known but its argument is wrong. For "--help=1" one was given
    // where none is taken; for a final "--scale" the required one is absent. has_arg tells the two
    // cases apart.
    if (o->val != optopt) continue;
    const std::string name = std::string("'--") + o->name + "'";
    if (o->has_arg == no_argument) return "option " + name + " doesn't allow an argument";
    return "option " + name + (optopt == kExport ? " needs a directory" : " needs a value");
  }
  // A long option that names none of ours, or more than one; getopt has stepped past it.
  const std::string_view typed = argument.substr(2, argument.find('=') - 2);
  // getopt_long accepts shortened names that fit one option. "--s=4" leaves "s" in typed, which
  // begins both scale and size where both are in the table, so both are listed.
  std::string possibilities;
  for (const option* o = kLong; o->name != nullptr; ++o)
    if (std::string_view(o->name).starts_with(typed)) possibilities += std::string(" '--") + o->name + "'";
  if (possibilities.empty()) return "unrecognized option '" + std::string(argument) + "'";
  return "option '" + std::string(argument) + "' is ambiguous; possibilities:" + possibilities;
}

}  // namespace

ParsedOptions ParseOptions(int argc, char** argv, const char* scaleVariable, const char* backendVariable) {
  ParsedOptions parsed;
  // Held as text until the loop is over, since --size may come before the --export it belongs to.
  const char* size = nullptr;
  opterr = 0;  // the messages are Diagnosis's
  optind = 0;  // also resets what an earlier parse left
  for (int option; (option = getopt_long(argc, argv, "", kLong, nullptr)) != -1;) {
    switch (option) {
      case kScale: {
        const std::optional<int> scale = platform::ParseScale(optarg);
        if (!scale)
          return Failure("invalid scale '" + std::string(optarg) + "'; a scale is a whole number from 1 to 8");
        // A repeated option simply replaces the earlier value, so the last one counts.
        parsed.options.scale = *scale;
        break;
      }
      // Returns at once, so arguments after --help are not examined: "--help --bad" prints the
      // help, "--bad --help" fails.
      case kHelp: return Success(std::string(kUsageOptions) + kExportOptions + kUsageEnd + kScaleNote);
      case kVersion: return Success("nagyito " NAGYITO_VERSION "\n");
      case kExport:
        // An empty exportDir means no export, both below and in main, so an empty name let through
        // here would open a window instead.
        if (*optarg == '\0') return Failure("option '--export' needs a directory");
        parsed.options.exportDir = optarg;
        break;
      case kSize: size = optarg; break;
      default: return Failure(Diagnosis(argv[optind - 1]));
    }
  }
  // Whatever getopt_long leaves over is not an option, and the program takes no other arguments;
  // the first one is named.
  if (optind < argc) return Failure("unexpected argument '" + std::string(argv[optind]) + "'");
  if (!parsed.options.exportDir.empty()) {
    if (size != nullptr) {
      const std::optional<std::pair<int, int>> parsedSize = ParseSize(size);
      if (!parsedSize)
        return Failure("invalid size '" + std::string(size) + "'; a size is WIDTHxHEIGHT, each from 1 to " +
                       std::to_string(kMaxExportSide));
      std::tie(parsed.options.width, parsed.options.height) = *parsedSize;
    }
    if (parsed.options.scale == 0) parsed.options.scale = 1;
    return parsed;
  }
  // A window takes the desktop's size, so a size given for it would be ignored unseen.
  if (size != nullptr) return Failure("option '--size' goes with '--export'; a window is as large as the desktop");
  // Read only without --scale, so that --help and --scale work whatever it holds.
  if (parsed.options.scale == 0 && scaleVariable != nullptr && *scaleVariable != '\0') {
    // A bad value is refused rather than passed over, so a mistyped variable does not quietly give
    // another scale.
    const std::optional<int> scale = platform::ParseScale(scaleVariable);
    if (!scale)
      return Failure("NAGYITO_SCALE is '" + std::string(scaleVariable) + "'; a scale is a whole number from 1 to 8");
    parsed.options.scale = *scale;
  }
  // An empty variable counts as unset and leaves the choice Automatic. The comparison is exact, so
  // "X11" in capitals is refused.
  if (backendVariable != nullptr && *backendVariable != '\0') {
    const std::string_view backend = backendVariable;
    if (backend == "x11")
      parsed.options.backend = Backend::X11;
    else if (backend == "wayland")
      parsed.options.backend = Backend::Wayland;
    else
      return Failure("NAGYITO_BACKEND is '" + std::string(backend) + "'; it is x11 or wayland");
  }
  return parsed;
}
