// The fixture of the tests of the web edition: a browser, the page opened in it from
// the web build's folder, and what to wait for and report.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/devtools_pipe.h"
#include "support/reference.h"
#include "web_page.h"

#ifndef NAGYITO_WEB_DIR
#error "NAGYITO_WEB_DIR must name the web build's folder"
#endif

namespace wintest {

inline const std::filesystem::path kWebDir = NAGYITO_WEB_DIR;
inline constexpr const char* kEndedWithZero = "nagyito ended with status 0.";
// The keys that step through the four demonstrations.
inline constexpr WebKey kX{"x", "KeyX", 88, "x"};
inline constexpr WebKey kB{"b", "KeyB", 66, "b"};
inline constexpr WebKey kC{"c", "KeyC", 67, "c"};
inline constexpr WebKey kD{"d", "KeyD", 68, "d"};

class WebProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (DevTools::Executable().empty()) GTEST_SKIP() << "chromium is not installed: the web edition is not tested";
    if (!std::filesystem::is_regular_file(kWebDir / "index.html"))
      GTEST_SKIP() << "no web build in " << kWebDir << " (no index.html): the web edition is not tested";
    browser_ = std::make_unique<DevTools>();
  }

  void Open(Viewport viewport, int surfaceWidth, int surfaceHeight, const std::string& query = "",
            const std::string& heldBack = "") {
    width_ = surfaceWidth;
    height_ = surfaceHeight;
    ASSERT_EQ(ReferenceFrames(width_, height_).size(), 4u) << "the in-memory run shows one frame per demonstration";
    page_ = std::make_unique<WebPage>(*browser_, kWebDir, viewport, query, "", heldBack);
  }

  // The page with `firstScript` run before its own, for a surface of 640 x 480.
  void OpenWith(const std::string& firstScript, Viewport viewport = {640, 480, 1}) {
    width_ = 640;
    height_ = 480;
    page_ = std::make_unique<WebPage>(*browser_, kWebDir, viewport, "", firstScript);
  }

  // Polls the canvas until it shows demonstration `index` (0..3); a fatal failure when
  // it does not (wrap in ASSERT_NO_FATAL_FAILURE).
  void AwaitDemonstration(int index) {
    const CanvasWait wait = AwaitCanvas(*page_, ReferenceFrames(width_, height_)[index]);
    ASSERT_TRUE(wait.ok) << "demonstration " << index + 1 << ": " << wait.why << Report();
  }

  void ExpectEndsWithZero() {
    const std::string why = AwaitStatus(*page_, kEndedWithZero);
    EXPECT_EQ(why, "") << Report();
  }

  std::string Report() {
    std::string failures;
    for (const std::string& f : browser_->Failures()) failures += "\n" + f;
    return "\n--- status: " + page_->Status() + failures;
  }

  std::unique_ptr<DevTools> browser_;
  std::unique_ptr<WebPage> page_;
  int width_ = 0, height_ = 0;
};

}  // namespace wintest
