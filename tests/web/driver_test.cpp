// Tests of the browser driver itself: its JSON and base64 against known texts, and
// reading a canvas, screenshots, keys and served files against a page of its own of
// known pixels. The tests of the web edition stand on all of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "support/devtools_pipe.h"
#include "support/magnified.h"
#include "support/process.h"
#include "web_page.h"

namespace wintest {
namespace {

// The checks go from plain text outwards: tables of known strings feed the JSON and base64
// functions, one test starts a child process with its pipe ends crossed, and the rest drive
// Chromium against a generated page. The page tests share DriverPage, which holds the browser, a
// temporary folder and the open page. Its Open has to come first in a test body, since page_ is
// null until then. The pixel formula stands twice, in C++ and in the page's script, so a canvas
// read back is compared with a surface that never passed through the browser.
struct TextCase {
  const char* json;
  const char* text;  // the string it holds, as UTF-8
};

class JsonStrings : public ::testing::TestWithParam<TextCase> {};

TEST_P(JsonStrings, ReadAsWritten) {
  const Json value = Json::Parse(GetParam().json);
  ASSERT_EQ(value.kind(), Json::Kind::String);
  EXPECT_EQ(value.String(), GetParam().text);
  // JsonQuoted is free to choose its escapes: what is compared is the text after parsing it back,
  // not the quoted form.
  EXPECT_EQ(Json::Parse(JsonQuoted(GetParam().text)).String(), GetParam().text) << JsonQuoted(GetParam().text);
}

// The last case needs two escapes joined into one character: 0x10000 + (0xD83D - 0xD800) * 0x400 +
// (0xDE00 - 0xDC00) is U+1F600, four bytes in UTF-8. The texts are C strings, so a NUL character
// cannot be a case here.
INSTANTIATE_TEST_SUITE_P(Driver, JsonStrings,
                         ::testing::Values(TextCase{R"("")", ""}, TextCase{R"("plain")", "plain"},
                                           TextCase{R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
                                           TextCase{R"("\u0001\u001f")", "\x01\x1f"},
                                           TextCase{R"("Nagy\u00edt\u00f3")", "Nagyító"},
                                           TextCase{R"("Nagyító")", "Nagyító"},
                                           TextCase{R"("\u20ac\ud83d\ude00")", "€\xF0\x9F\x98\x80"}));

TEST(DriverJson, ReadsNestedValues) {
  const Json v = Json::Parse(R"( {"id": 7, "result": {"a": [1, -2.5, 3e2, true, false, null], "s": "x"}} )");
  EXPECT_EQ(v["id"].Int(), 7);
  const Json& a = v["result"]["a"];
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[1].Number(), -2.5);
  EXPECT_EQ(a[2].Int(), 300);
  EXPECT_TRUE(a[3].Bool());
  EXPECT_FALSE(a[4].Bool());
  EXPECT_TRUE(a[5].IsNull());
  EXPECT_TRUE(a[6].IsNull()) << "past the end";
  // Looking up a missing key gives a null that can itself be indexed, so a caller can follow a
  // path through a reply without testing each step.
  EXPECT_TRUE(v["missing"]["deeper"].IsNull());
  EXPECT_EQ(v["result"]["s"].String(), "x");
  // Reading a value as another kind throws instead of converting. Int is stricter than Number: 3e2
  // passes as 300, while -2.5 throws.
  EXPECT_THROW(v["result"]["s"].Number(), std::runtime_error);
  EXPECT_THROW(a[1].Int(), std::runtime_error) << "not whole";
  // Members come out in the order of the calls. Str escapes its value, Num writes 640 without a
  // fraction, and Raw puts its text in unquoted, so that text must already be JSON.
  EXPECT_EQ(JsonObject().Str("k", "v\"").Num("n", 0.5).Num("w", 640).Bool("b", false).Raw("r", "[1]").Text(),
            R"({"k":"v\"","n":0.5,"w":640,"b":false,"r":[1]})");
}

class JsonFaults : public ::testing::TestWithParam<std::string> {};

TEST_P(JsonFaults, AreRefused) { EXPECT_THROW(Json::Parse(GetParam()), std::runtime_error) << GetParam(); }

// The last case is well-formed, its brackets balanced, and is refused for being 100 levels deep.
// "1 2" fails for what follows a complete value, and the two surrogate cases fail because neither
// half has its partner.
INSTANTIATE_TEST_SUITE_P(Driver, JsonFaults,
                         ::testing::Values("", "{", R"({"a":1,})", "[1 2]", "[1,]", R"({"a" 1})", "tru", "nul",
                                           R"("open)", R"("\x")", R"("\u12")", R"("\ud800")", R"("\udc00x")", "1 2",
                                           "-", std::string(100, '[') + std::string(100, ']')));

struct Base64Case {
  const char* bytes;
  const char* text;
};

class Base64Known : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Known, EncodesAndDecodes) {
  EXPECT_EQ(Base64Encode(GetParam().bytes), GetParam().text);
  EXPECT_EQ(Base64Decode(GetParam().text), GetParam().bytes);
}

// One byte leaves two padding signs: "f" is 01100110, split into 011001 and 100000, which are 25
// and 32, "Z" and "g". The last case has bytes above 0x7F, which are negative where char is
// signed, and reaches "/" in the alphabet.
INSTANTIATE_TEST_SUITE_P(Driver, Base64Known,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="}, Base64Case{"fo", "Zm8="},
                                           Base64Case{"foo", "Zm9v"}, Base64Case{"foob", "Zm9vYg=="},
                                           Base64Case{"fooba", "Zm9vYmE="}, Base64Case{"foobar", "Zm9vYmFy"},
                                           Base64Case{"\xff\xfe\xfd", "//79"}));

// The table's C strings cannot carry a zero byte, so this test covers it. 256 bytes leave one over
// after groups of three, so the round trip goes through padding as well.
TEST(DriverBase64, KeepsEveryByteAndRefusesWhatIsNotBase64) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
  // In turn: a length that is no multiple of four, padding before a digit, a character outside the
  // alphabet, data after the padding, and padding alone.
  for (const char* bad : {"Zm9", "Zm=v", "Z!==", "Zg==Zg==", "===="})
    EXPECT_THROW(Base64Decode(bad), std::runtime_error) << bad;
}

// Descriptor `fd` of this process, set aside while a test puts its own there, and
// put back as it was (ctest may have left something on 3 or 4).
class SetAside {
 public:
  // F_GETFD fails with -1 on a closed descriptor, so flags_ also records whether there was
  // anything to put back.
  explicit SetAside(int fd) : fd_(fd), flags_(fcntl(fd, F_GETFD)) {
    // The copy is placed at 10 or above, out of the way of 3 and 4, and close-on-exec keeps it
    // from the child.
    if (flags_ >= 0) saved_ = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  }
  ~SetAside() {
    if (flags_ < 0) {
      close(fd_);
    } else if (saved_ >= 0) {
      // dup3 closes what the test left on the descriptor and puts the saved one there in one step.
      // Close-on-exec belongs to the descriptor and is not copied with it, so it is set again from
      // the flags read at the start.
      dup3(saved_, fd_, (flags_ & FD_CLOEXEC) != 0 ? O_CLOEXEC : 0);
      close(saved_);
    }
  }
  // A copy would restore and close the same descriptors a second time.
  SetAside(const SetAside&) = delete;
  SetAside& operator=(const SetAside&) = delete;

 private:
  int fd_, flags_, saved_ = -1;
};

// The browser reads descriptor 3 and writes 4. Here the pipes' own ends sit on 4 and 3,
// crossed: a launcher that moved them one by one would hand on the wrong one.
TEST(DriverLaunch, HandsOnDescriptorsThatSitWhereTheyGo) {
  int in[2], out[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  for (int* end : {&in[0], &in[1], &out[0], &out[1]}) {  // off 3 and 4, which pipe2 may have given
    const int high = fcntl(*end, F_DUPFD_CLOEXEC, 10);
    ASSERT_GE(high, 10);
    close(*end);
    *end = high;
  }
  RunResult run;
  {
    // Taken after the pipe ends have moved up, so what is saved is what the process had there
    // before, not an end of these pipes.
    const SetAside three(3), four(4);
    ASSERT_EQ(dup3(in[0], 4, O_CLOEXEC), 4);
    ASSERT_EQ(dup3(out[1], 3, O_CLOEXEC), 3);
    ProcessOptions options({"cp", "/dev/fd/3", "/dev/fd/4"});
    // The order is the child's: the first entry becomes its 3, the second its 4. Moved one by one,
    // 4 onto 3 would overwrite the write end, and 3 onto 4 would then hand on the read end again.
    options.passFds = {4, 3};
    ASSERT_EQ(write(in[1], "pipe", 4), 4);
    // Four bytes fit in the pipe, so the write does not wait for a reader. This end is closed
    // before the run because cp reads until no writer is left.
    close(in[1]);
    run = RunToEnd(std::move(options));
  }
  close(in[0]);
  // The block has already given back 3, the other copy of this end. With no writer left, the read
  // below returns 0 if cp wrote nothing, where it would otherwise wait for ever.
  close(out[1]);
  EXPECT_EQ(run.status, ExitedWith(0)) << run.err;
  char got[8] = {};
  EXPECT_EQ(read(out[0], got, sizeof got), 4);
  EXPECT_STREQ(got, "pipe");
  close(out[0]);
}

// --- A page of known pixels. ---

// Pixel (x, y) of the page's canvas is palette colour (7x + 3y) mod 256, or with a
// fault planted at (5, 2).
enum class Fault { None, WrongColour, Transparent };

// 7 has no factor in common with 256, so 256 neighbouring pixels of a row take every palette index
// once. Pixel (5, 2) is 41, and (37, 0) wraps from 259 to 3.
std::uint8_t Pattern(int x, int y) { return static_cast<std::uint8_t>((7 * x + 3 * y) & 255); }

platform::Surface PatternSurface(int width, int height) {
  platform::Surface s(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) s.At(x, y) = Pattern(x, y);
  return s;
}

// The canvas is sized as the program's page sizes it at its default scale.
std::string PatternPage(Fault fault) {
  // The list ends in a comma, which a JavaScript array literal allows without adding an element.
  std::string palette;
  for (const platform::Rgb& c : platform::DefaultPalette())
    palette += "[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "],";
  // The script compares the fault with 1 and 2, so these follow the order of the enumerators. On a
  // canvas 320 wide the faulty pixel starts at byte (2 * 320 + 5) * 4 = 2580; one fault flips the
  // lowest bit of its red, the other clears its alpha. "ready" is written last, after the picture
  // is drawn and the key listeners are in place.
  return R"(<!doctype html><html><head><meta charset="utf-8"><title>Pattern</title>
<style>body{margin:0;background:#000;overflow:hidden}canvas{display:block;image-rendering:pixelated}</style></head>
<body><canvas id="screen"></canvas><p id="status"></p><script src="missing.js"></script><script>
const palette = [)" +
         palette + R"(];
const dpr = devicePixelRatio, n = Math.max(1, Math.floor(dpr)), c = document.getElementById('screen');
c.width = Math.floor(innerWidth * dpr / n);
c.height = Math.floor(innerHeight * dpr / n);
c.style.width = c.width * n / dpr + 'px';
c.style.height = c.height * n / dpr + 'px';
const g = c.getContext('2d'), im = g.createImageData(c.width, c.height);
for (let y = 0; y < c.height; ++y)
  for (let x = 0; x < c.width; ++x) {
    const p = palette[(7 * x + 3 * y) & 255], i = (y * c.width + x) * 4;
    im.data.set([p[0], p[1], p[2], 255], i);
  }
const fault = )" +
         std::to_string(static_cast<int>(fault)) + R"(, at = (2 * c.width + 5) * 4;
if (fault === 1) im.data[at] ^= 1;
if (fault === 2) im.data[at + 3] = 0;
g.putImageData(im, 0, 0);
const log = [];
addEventListener('keydown', e => log.push('down ' + e.key + ' ' + e.code + ' ' + e.keyCode + (e.shiftKey ? ' shift' : '')));
addEventListener('keypress', e => log.push('press ' + e.charCode));
addEventListener('keyup', e => log.push('up ' + e.key));
document.getElementById('status').textContent = 'ready';
</script></body></html>)";
}

class DriverPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running, but TearDown still runs, with folder_ empty.
    if (DevTools::Executable().empty()) GTEST_SKIP() << "chromium is not installed: no browser to drive";
    folder_ = std::filesystem::temp_directory_path() / ("nagyito-page-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    browser_ = std::make_unique<DevTools>();
  }
  void TearDown() override {
    // The page was made on the browser and the folder, so it goes first, then the browser, then
    // the files.
    page_.reset();
    browser_.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  void Open(Fault fault, Viewport viewport) {
    // The stream is a temporary: it is closed, and the file complete, before the page is loaded.
    std::ofstream(folder_ / "index.html") << PatternPage(fault);
    page_ = std::make_unique<WebPage>(*browser_, folder_, viewport);
    // A failed ASSERT returns from Open alone, which is why the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(AwaitStatus(*page_, "ready"), "");
  }

  std::filesystem::path folder_;
  std::unique_ptr<DevTools> browser_;
  std::unique_ptr<WebPage> page_;
};

struct ReadCase {
  const char* name;
  Fault fault;
  const char* failure;  // what CanvasShows says, in part; empty: it passes
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class DriverReads : public DriverPage, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(DriverReads, TheCanvasExactly) {
  ASSERT_NO_FATAL_FAILURE(Open(GetParam().fault, {320, 200, 1}));
  // An empty string means the canvas matches; otherwise it says what differs.
  const std::string why = CanvasShows(page_->ReadCanvas(), PatternSurface(320, 200));
  if (*GetParam().failure == '\0')
    EXPECT_EQ(why, "");
  else
    EXPECT_NE(why.find(GetParam().failure), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Driver, DriverReads,
                         ::testing::Values(ReadCase{"EveryColourOfThePalette", Fault::None, ""},
                                           ReadCase{"OneWrongBit", Fault::WrongColour, "1 pixels differ in"},
                                           ReadCase{"OneTransparentPixel", Fault::Transparent,
                                                    "1 pixels of the canvas are not opaque"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverPage, ScreenshotsShowEachCanvasPixelAsDevicePixels) {
  ASSERT_NO_FATAL_FAILURE(Open(Fault::None, {160, 100, 2}));
  // At two device pixels a CSS pixel the page takes n = 2, so its canvas is 160 * 2 / 2 = 160
  // wide, while the screenshot is 320x200.
  const platform::Surface surface = PatternSurface(160, 100);
  ASSERT_EQ(CanvasShows(page_->ReadCanvas(), surface), "");
  const Image shot = page_->Screenshot();
  EXPECT_EQ(ShowsExactly(Magnified(surface, 2, 320, 200))(shot), "");
  // Shown one to one it would not pass, nor at the CSS size: the check sees the scale.
  EXPECT_NE(ShowsExactly(Magnified(surface, 1, 320, 200))(shot), "");
  EXPECT_NE(ShowsExactly(Magnified(surface, 1, 160, 100))(shot).find("the window is 320x200 device pixels"),
            std::string::npos);
}

TEST_F(DriverPage, KeysArriveAsTheBrowserReportsThem) {
  ASSERT_NO_FATAL_FAILURE(Open(Fault::None, {160, 100, 1}));
  // A key's fields are key, code, key code, text and modifiers. The text is what brings a
  // keypress: "x" gives 120, and F1 with none gives no press.
  page_->Press({"x", "KeyX", 88, "x"});
  page_->Press({"F1", "F1", 112, ""});
  page_->Press({"Shift", "ShiftLeft", 16, "", 8});
  EXPECT_EQ(page_->Evaluate("log.join('; ')").String(),
            "down x KeyX 88; press 120; up x; down F1 F1 112; up F1; down Shift ShiftLeft 16 shift; up Shift");
}

TEST_F(DriverPage, ServesTheFolderAndNothingElse) {
  ASSERT_NO_FATAL_FAILURE(Open(Fault::None, {160, 100, 1}));
  const auto served = [&](const std::string& name) {
    for (const Served& s : page_->Requests())
      if (s.url == std::string(WebPage::kOrigin) + "/" + name) return s.code;
    // -1 tells a file that was not asked for from one answered with an error.
    return -1;
  };
  EXPECT_EQ(served("index.html"), 200);
  EXPECT_EQ(served("missing.js"), 404);
  EXPECT_EQ(page_->Evaluate("fetch('/index.html?x').then(r => r.status)").Int(), 200) << "a query is not a name";
  EXPECT_EQ(page_->Evaluate("fetch('/sub/index.html').then(r => r.status)").Int(), 404);
  // Both outcomes of the promise become text, so a refusal arrives as a value and not as an
  // exception.
  EXPECT_EQ(page_->Evaluate("fetch('http://127.0.0.2/').then(() => 'fetched', () => 'refused')").String(), "refused");
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(browser_->Failures().empty()) << browser_->Failures().front();
}

}  // namespace
}  // namespace wintest
