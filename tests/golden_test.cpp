// Fingerprints that do not come from this code: SHA-256 of the river map, of the four
// frames at two sizes and of the font, as an implementation written apart from this one
// computed them. A fault that the window tests' in-memory reference shares with the
// program passes those tests, but not these. A frame that differs is written as a PNG
// beside the test's output, to be looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frames.h"
#include "app/globalisok.h"
#include "app/inic.h"
#include "golden_frames.h"
#include "headless_graph.h"
#include "panels/elkiemeles.h"
#include "platform/font8x8.h"
#include "platform/palette.h"
#include "platform/picture_set.h"
#include "platform/random.h"
#include "support/expected_layout.h"
#include "tables/feltolt.h"
#include "tables/folyo_generalas.h"

#ifndef NAGYITO_GOLDEN_DIR
#error "NAGYITO_GOLDEN_DIR must name where differing frames go"
#endif

namespace {

using golden::FramesCase;
using golden::Sha256;

// Written as the export writes it; false where it could not be.
bool WritePng(const std::string& path, const platform::Surface& frame) {
  try {
    platform::PictureSet picture;
    picture.Add(path, frame, platform::DefaultPalette(), 1);
    picture.PutInPlace();
    return true;
  } catch (const platform::PictureError&) {
    return false;
  }
}

TEST(GoldenTest, RiverMap) {
  static FuggvenyTabla map;
  platform::RandomSource seedZero;
  FolyoGeneralas(map, seedZero);
  std::vector<std::uint8_t> cells;
  for (std::int32_t row = 1; row <= 100; ++row)
    for (std::int32_t column = 1; column <= 100; ++column) cells.push_back(map.FV[row][column]);
  EXPECT_EQ(Sha256(cells), "c67d5a4d1e32c15a34ab7bb36f25e8a16117482dc3f6973205c24fe522ce0a90");
}

TEST(GoldenTest, Font) {
  std::vector<std::uint8_t> rows;
  for (const platform::Glyph& glyph : platform::kFont8x8) rows.insert(rows.end(), glyph.begin(), glyph.end());
  ASSERT_EQ(rows.size(), 2048u);
  EXPECT_EQ(Sha256(rows), "e081586f2db5094d270dffb77e89adcd48fc7317b0982c6ce45e1ec7cb3cfed5");
}

class GoldenFrames : public ::testing::TestWithParam<FramesCase> {};

TEST_P(GoldenFrames, EachDemonstrationHasItsFingerprint) {
  const FramesCase& c = GetParam();
  const std::vector<platform::Surface> frames = RenderFrames(c.width, c.height);
  ASSERT_EQ(frames.size(), 4u);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    SCOPED_TRACE("demonstration " + std::to_string(k + 1));
    const std::string got = Sha256(frames[k].pixels);
    if (got == c.sha256[k]) continue;
    const std::string path = std::string(NAGYITO_GOLDEN_DIR) + "/golden-" + std::to_string(c.width) + "x" +
                             std::to_string(c.height) + "-" + std::to_string(k + 1) + ".png";
    ADD_FAILURE() << "SHA-256 " << got << ", not " << c.sha256[k] << "; the frame is "
                  << (WritePng(path, frames[k]) ? path : "not written");
  }
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenFrames, ::testing::ValuesIn(golden::kFrames), [](const auto& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

// What the windows hold, against tables and panels made on their own: demonstration k's
// "Eredeti" shows the k-th table cell for cell, and windows 6 and 7 are the north and
// north-east edge images of it, each drawn alone. Neither the order of the
// demonstrations nor the directions can change unnoticed.
TEST(GoldenWindowsTest, EachDemonstrationShowsItsTableAndItsEdges) {
  const std::vector<platform::Surface> frames = RenderFrames(640, 480);
  ASSERT_EQ(frames.size(), 4u);
  static Tomb<FuggvenyTabla, 0, 3> tables;
  platform::RandomSource seedZero;
  FolyoGeneralas(tables[0], seedZero);
  Feltolt(ForgEllipszFv, 0.1, 0.1, tables[1]);
  Feltolt(Sin_SinFv, 0.1, 0.1, tables[2]);
  Feltolt(X_YFv, 0.1, 0.1, tables[3]);

  HeadlessGraph graph(640, 480);
  Inic();  // for the windows the edge images are drawn in
  const platform::Surface& drawn = platform::GraphSurface();
  for (std::int32_t k = 0; k <= 3; ++k) {
    SCOPED_TRACE("demonstration " + std::to_string(k + 1));
    const FuggvenyTabla& T = tables[k];
    const platform::Surface& frame = frames[static_cast<std::size_t>(k)];
    // A window's image area starts 2 right of its corner and 9 below it; cell [r, c]
    // is its pixel (c, r).
    const int left = layout::kWindows[0].x1 + 2, top = layout::kWindows[0].y1 + 9;
    int differing = 0;
    for (std::int32_t r = 1; r <= T.M; ++r)
      for (std::int32_t c = 1; c <= T.N; ++c) differing += frame.At(left + c, top + r) != T.FV[r][c];
    EXPECT_EQ(differing, 0) << "cells of table " << k << " not in \"Eredeti\"";

    const std::pair<std::int32_t, Irany> edges[] = {{6, Eszak}, {7, EszakKelet}};
    for (const auto& [window, direction] : edges) {
      platform::ClearDevice();
      Elkiemeles(A[window], T, direction);
      const int x0 = layout::kWindows[window - 1].x1 + 2, y0 = layout::kWindows[window - 1].y1 + 9;
      differing = 0;
      for (int y = 2; y <= T.M - 1; ++y)
        for (int x = 2; x <= T.N - 1; ++x) differing += frame.At(x0 + x, y0 + y) != drawn.At(x0 + x, y0 + y);
      EXPECT_EQ(differing, 0) << "window " << window << " is not the edge image in direction " << direction;
    }
  }
}

}  // namespace
