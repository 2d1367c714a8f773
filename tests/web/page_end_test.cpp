// The end of a run on the page: the end line above the picture, which it leaves whole,
// and "Start again", which runs the program anew without loading the page again.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/inic.h"
#include "platform/cp437.h"
#include "support/magnified.h"
#include "web_program.h"

namespace wintest {
namespace {

constexpr WebKey kEnter{"Enter", "Enter", 13, "\r"};
constexpr WebKey kSpace{" ", "Space", 32, " "};

class WebEnd : public WebProgram {
 protected:
  // Each of the four demonstrations, the frame rendered in memory, then the end line.
  void RunToTheEnd() {
    const WebKey keys[] = {kX, kB, kC, kD};
    for (int i = 0; i < 4; ++i) {
      ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(i));
      page_->Press(keys[i]);
    }
    ASSERT_EQ(AwaitStatus(*page_, kEndedWithZero), "") << Report();
  }
};

// --- The end line. ---

struct EndCase {
  const char* name;
  Viewport viewport;
  int scale;        // device pixels a surface pixel
  double zoom = 1;  // the browser's zoom once the run has ended: 1 for none
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class WebEndLine : public WebEnd, public ::testing::WithParamInterface<EndCase> {};

TEST_P(WebEndLine, StandsWholeAboveTheLastPictureAndCoversNoneOfIt) {
  const EndCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(c.viewport, c.viewport.width, c.viewport.height));
  ASSERT_NO_FATAL_FAILURE(RunToTheEnd());
  if (c.zoom != 1) {
    page_->Resize(Zoomed(c.viewport, c.zoom));
    // The page places the picture anew as the next frame is laid out: after it, then.
    page_->Evaluate("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(0))))");
    ASSERT_FLOAT_EQ(static_cast<float>(page_->Evaluate("devicePixelRatio").Number()),
                    static_cast<float>(c.viewport.pixelRatio * c.zoom));
  }
  const Json placed = page_->Evaluate(R"((() => {
    const s = document.getElementById('status'), r = s.getBoundingClientRect();
    const b = document.getElementById('again').getBoundingClientRect();
    return {whole: r.left >= 0 && r.right <= innerWidth && s.scrollWidth <= s.clientWidth &&
                   s.scrollHeight <= s.clientHeight,
            button: b.width > 0 && b.left >= 0 && b.right <= innerWidth,
            bottom: Math.max(r.bottom, b.bottom) * devicePixelRatio,
            top: document.getElementById('screen').getBoundingClientRect().top * devicePixelRatio};
  })())");
  EXPECT_TRUE(placed["whole"].Bool()) << "the end line is cut";
  EXPECT_TRUE(placed["button"].Bool()) << "Start again is not in the window";
  const double top = placed["top"].Number();
  ASSERT_GT(top, 0) << "the picture did not move down";
  ASSERT_EQ(top, std::round(top)) << "the picture moved down by part of a device pixel";
  EXPECT_LE(placed["bottom"].Number(), top) << "the picture covers the end line or the button";

  // The whole last picture below the lines, each pixel still scale x scale.
  const platform::Surface picture =
      Magnified(ReferenceFrames(width_, height_)[3], c.scale, width_ * c.scale, height_ * c.scale);
  const Image shot = page_->Screenshot(true);
  const int y0 = static_cast<int>(top);
  ASSERT_GE(shot.width, picture.width);
  ASSERT_GE(shot.height, y0 + picture.height) << "the page does not scroll to the picture's last row";
  platform::Surface expected(shot.width, shot.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) expected.At(x, y0 + y) = picture.At(x, y);
  const std::string why = ShowsSurface(expected, Rect{0, y0, picture.width - 1, y0 + picture.height - 1})(shot);
  if (!why.empty()) WritePpm(std::string(NAGYITO_WEB_SHOTS_DIR) + "/end-line-" + c.name + ".ppm", shot);
  EXPECT_EQ(why, "");
}

INSTANTIATE_TEST_SUITE_P(Web, WebEndLine,
                         ::testing::Values(EndCase{"At640x480", {640, 480, 1}, 1},
                                           // The line wraps.
                                           EndCase{"InANarrowWindow", {200, 150, 1}, 1},
                                           EndCase{"AtTwoDevicePixels", {640, 480, 2}, 2},
                                           // The picture stays exact when the browser zooms after the end.
                                           EndCase{"ZoomedAfterTheEnd", {640, 480, 1}, 1, 1.25}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Start again. ---

struct AgainCase {
  const char* name;
  const WebKey* key;  // pressed on the focused button, or none: clicked
};

void PrintTo(const AgainCase& c, std::ostream* os) { *os << c.name; }

class WebStartAgain : public WebEnd, public ::testing::WithParamInterface<AgainCase> {};

TEST_P(WebStartAgain, RunsTheFourDemonstrationsAgainOnTheSamePage) {
  ASSERT_NO_FATAL_FAILURE(Open({640, 480, 1}, 640, 480));
  ASSERT_NO_FATAL_FAILURE(RunToTheEnd());
  EXPECT_EQ(page_->Evaluate("document.activeElement.id").String(), "again") << "Start again is not focused";
  page_->Evaluate("window.sameDocument = true");
  if (GetParam().key != nullptr)
    page_->Press(*GetParam().key);
  else
    page_->Click("again");
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  EXPECT_EQ(page_->Status(), "");
  const Layout layout = page_->ReadLayout();
  EXPECT_EQ(layout.top, 0);
  EXPECT_FALSE(layout.scrolls);
  ASSERT_NO_FATAL_FAILURE(RunToTheEnd());
  EXPECT_TRUE(page_->Evaluate("window.sameDocument === true").Bool()) << "the page was loaded again";
  for (const std::string file : {"index.html", "nagyito.js", "nagyito.wasm"}) {
    int requests = 0;
    for (const Served& s : page_->Requests()) requests += s.url == std::string(WebPage::kOrigin) + "/" + file ? 1 : 0;
    EXPECT_EQ(requests, 1) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Web, WebStartAgain,
                         ::testing::Values(AgainCase{"Clicked", nullptr},
                                           AgainCase{"ByEnterOnTheFocusedButton", &kEnter},
                                           AgainCase{"BySpaceOnTheFocusedButton", &kSpace}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run that stopped with a line of its own may go better again: here the memory it
// asked for was refused, so it had no screen to draw on.
TEST_F(WebEnd, AfterTheProgramsOwnLineStartAgainIsOffered) {
  OpenWith("WebAssembly.Memory.prototype.grow = function () { throw new RangeError(); };", {1600, 1200, 1});
  ASSERT_EQ(AwaitStatus(*page_, platform::Cp437ToUtf8(GrafikaHiba)), "");
  EXPECT_EQ(page_->Evaluate("document.activeElement.id").String(), "again") << "Start again is not offered";
  page_->Resize({640, 480, 1});  // a surface that fits in the memory it has
  page_->Press(kEnter);
  ASSERT_NO_FATAL_FAILURE(RunToTheEnd());
}

// Something thrown while the program runs ends the run with its one line, as its own
// error would, and leaves the browser its keys: the program listens no more.
TEST_F(WebEnd, AnExceptionWhileItRunsEndsTheRunWithOneLine) {
  OpenWith("CanvasRenderingContext2D.prototype.putImageData = function () { throw new Error('no canvas today'); };");
  ASSERT_EQ(AwaitStatus(*page_, "nagyito stopped: no canvas today"), "") << Report();
  EXPECT_EQ(page_->Evaluate("document.activeElement.id").String(), "again") << "Start again is not offered";
  page_->Evaluate("window.keysSeen = []; addEventListener('keydown', e => keysSeen.push(e)); 0");
  page_->Press(kX);
  EXPECT_FALSE(page_->Evaluate("keysSeen.length === 1 && keysSeen[0].defaultPrevented").Bool())
      << "the stopped program still takes the keys";
  EXPECT_EQ(page_->Evaluate("keysSeen.length").Int(), 1);
}

}  // namespace
}  // namespace wintest
