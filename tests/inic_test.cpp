#include "app/inic.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/globalisok.h"
#include "death_style.h"
#include "headless_graph.h"
#include "platform/font8x8.h"
#include "support/expected_layout.h"

using testing::ExitedWithCode;

TEST(InicTest, LaysOut640By480AsTheWorkedExample) {
  HeadlessGraph graph(640, 480);
  Inic();
  EXPECT_EQ(XMax, 639);
  EXPECT_EQ(YMax, 479);
  EXPECT_EQ(Szel, 315);
  EXPECT_EQ(Mag, 231);
  for (int i = 1; i <= 7; ++i) {
    const layout::Window& w = layout::kWindows[i - 1];
    EXPECT_EQ(A[i].BF.X, w.x1) << "window " << i;
    EXPECT_EQ(A[i].BF.Y, w.y1) << "window " << i;
    EXPECT_EQ(A[i].JA.X, w.x2) << "window " << i;
    EXPECT_EQ(A[i].JA.Y, w.y2) << "window " << i;
    EXPECT_EQ(A[i].Cimke.view(), w.label) << "window " << i;
    EXPECT_EQ(A[i].Szin, w.colour) << "window " << i;
  }
}

TEST(InicTest, OtherSurfacesFollowTheSameRules) {
  // 640 x 400: the window bottoms and the edge images' start line that the panels rely on.
  HeadlessGraph graph(640, 400);
  Inic();
  EXPECT_EQ(A[2].JA.Y, 199);
  EXPECT_EQ(A[6].BF.Y + 9, 311);
  EXPECT_EQ(A[7].JA.X, 637);
}

TEST(InicTest, DrawsTheFrameTitleAndWindowFrames) {
  HeadlessGraph graph(640, 480);
  Inic();
  const platform::Surface& s = platform::GraphSurface();
  for (int x : {0, 320, 639}) {
    EXPECT_EQ(s.At(x, 0), 15);
    EXPECT_EQ(s.At(x, 479), 15);
  }
  for (int y : {0, 240, 479}) {
    EXPECT_EQ(s.At(0, y), 15);
    EXPECT_EQ(s.At(639, y), 15);
  }
  // The title is centred on x 316 with its top at y 2: 15 glyphs from x 256.
  const std::string_view title = layout::kTitle;
  ASSERT_EQ(title.size(), 15u);
  for (std::size_t i = 0; i < title.size(); ++i) {
    const platform::Glyph& glyph = platform::kFont8x8[static_cast<unsigned char>(title[i])];
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        const int x = 256 + static_cast<int>(i) * 8 + col;
        const bool set = glyph[row] & (0x80 >> col);
        ASSERT_EQ(s.At(x, 2 + row), set ? 15 : 0) << "title pixel " << x << "," << 2 + row;
      }
  }
  EXPECT_EQ(s.At(255, 2 + 1), 0);
  // Window 1's frame, red, from (2, 10) to 4 short of its bottom-right corner (313, 239).
  for (auto [x, y] : {std::pair{2, 10}, {309, 10}, {2, 235}, {309, 235}, {150, 235}, {309, 100}})
    EXPECT_EQ(s.At(x, y), 4) << x << "," << y;
  EXPECT_EQ(s.At(310, 10), 0);
  EXPECT_EQ(s.At(2, 236), 0);
  EXPECT_EQ(s.At(3, 11), 0);
}

TEST(InicTest, EveryInicStartsFromAFreshlyDrawnLayout) {
  HeadlessGraph graph(320, 200);
  Inic();
  const std::vector<std::uint8_t> first = platform::GraphSurface().pixels;
  platform::PutPixel(5, 5, 9);  // in window 7's viewport, which Inic leaves in force
  Inic();
  EXPECT_EQ(platform::GraphSurface().pixels, first);
  EXPECT_EQ(graph.opened, 1);
}

TEST(InicDeathTest, WithoutAScreenItWritesTheConsoleLineAndExitsWith1) {
  auto run = [] {
    setenv("LC_ALL", "C", 1);
    platform::SetScreenOpener([] { return std::unique_ptr<platform::Screen>(); });
    // Only standard output reaches the captured stream: the line must come there.
    const int captured = dup(2);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 2);
    dup2(captured, 1);
    Inic();
  };
  // The C locale's ASCII has none of the accented letters.
  EXPECT_EXIT(run(), ExitedWithCode(1), "^ Legyen az aktalis alkonyvtarban a megfelelo BGI allomany!\n$");
}
