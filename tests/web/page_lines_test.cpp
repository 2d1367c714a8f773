// What the page says on itself, beside the picture: while it loads, when it cannot
// load or run, about an address it cannot take, and to a screen reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "web_program.h"

namespace wintest {
namespace {

// Opens the built page under conditions the test sets, such as a wasm file missing or mislabelled,
// a request held back, no server, scripts off or a bad query, and waits for the exact words in one
// of its elements. The tests make page_ themselves, from the web build or from a copied folder,
// and those that expect a run to start then wait for the first demonstration. The last test reads
// the browser's accessibility tree instead of the page's own text.
class WebLines : public WebProgram {
 protected:
  void SetUp() override {
    WebProgram::SetUp();
    // The tests here that reach a demonstration use a 640x480 viewport at the default scale, and
    // so a surface of this size. They make the page directly, without an Open to give the size to.
    width_ = 640;
    height_ = 480;
  }
  ~WebLines() override {
    // The page goes before the folder it was opened on. folder_ is still empty in tests that made
    // no copy, and then there is nothing to remove.
    page_.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  // The page's files in a folder of the test's own, nagyito.wasm left out.
  std::filesystem::path CopyWithoutWasm() {
    // The process id keeps test processes running side by side out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("nagyito-lines-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    for (const char* name : {"index.html", "nagyito.js"})
      std::filesystem::copy_file(kWebDir / name, folder_ / name, std::filesystem::copy_options::overwrite_existing);
    return folder_;
  }

  std::filesystem::path folder_;
};

// --- A wasm file a server gets wrong. ---

enum class Wasm { Kept, Missing, Html };

struct WasmCase {
  const char* name;
  Wasm wasm;
  const char* type;  // what the server calls it
  Viewport viewport;
  const char* status;  // the one line, or empty: the run goes on to its end line
};

void PrintTo(const WasmCase& c, std::ostream* os) { *os << c.name; }

class WebWasmServed : public WebLines, public ::testing::WithParamInterface<WasmCase> {};

TEST_P(WebWasmServed, TheStatusLineSaysOnlyThePagesOwnLine) {
  const WasmCase& c = GetParam();
  const std::filesystem::path folder = CopyWithoutWasm();
  if (c.wasm == Wasm::Kept) std::filesystem::copy_file(kWebDir / "nagyito.wasm", folder / "nagyito.wasm");
  // When the file is Missing neither line writes one, so the request finds nothing in the folder.
  if (c.wasm == Wasm::Html) std::ofstream(folder / "nagyito.wasm") << "<!DOCTYPE html><title>Not here</title>";
  Opening opening;
  opening.types["nagyito.wasm"] = c.type;
  page_ = std::make_unique<WebPage>(*browser_, folder, c.viewport, opening);
  // An empty status marks the case where the load succeeds. It is followed through to the end
  // line, and returns before the checks on a failed load.
  if (*c.status == '\0') {
    ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
    EXPECT_EQ(page_->Status(), "");
    // One key for each of the four demonstrations, sent without waiting for the frames between, so
    // the end line also shows that none was lost.
    for (const WebKey& key :
         {kX, WebKey{"b", "KeyB", 66, "b"}, WebKey{"c", "KeyC", 67, "c"}, WebKey{"d", "KeyD", 68, "d"}})
      page_->Press(key);
    EXPECT_EQ(AwaitStatus(*page_, "nagyito ended with status 0."), "") << Report();
    return;
  }
  EXPECT_EQ(AwaitStatus(*page_, c.status), "") << Report();
  // Wrapped inside the window, not cut at its edge.
  EXPECT_TRUE(page_
                  ->Evaluate("(() => { const s = document.getElementById('status'), r = s.getBoundingClientRect();"
                             " return r.right <= innerWidth && s.scrollWidth <= s.clientWidth; })()")
                  .Bool());
  EXPECT_TRUE(page_->Evaluate("document.getElementById('again').hidden").Bool()) << "loading again is the answer";
}

// Browsers compile WebAssembly while it streams in only when it is served as application/wasm, so
// the first case needs the page to manage with another type. The HTML case does arrive, but its
// bytes are no WebAssembly module. The failures use a window 200 wide so that the line has to
// wrap.
INSTANTIATE_TEST_SUITE_P(
    Web, WebWasmServed,
    ::testing::Values(WasmCase{"OfTheWrongTypeRunsToTheEnd", Wasm::Kept, "application/octet-stream", {640, 480, 1}, ""},
                      WasmCase{"MissingCannotBeLoaded",
                               Wasm::Missing,
                               "text/html",
                               {200, 150, 1},
                               "nagyito could not be loaded (nagyito.wasm)."},
                      WasmCase{"AnHtmlPageInItsPlaceCannotBeLoaded",
                               Wasm::Html,
                               "text/html",
                               {200, 150, 1},
                               "nagyito could not be loaded (nagyito.wasm)."}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Before the first frame. ---

TEST_F(WebLines, ALoadingLineShowsUntilTheFirstFrame) {
  // The last argument names the file whose request is held. The loading line can then be read for
  // as long as needed, with no race against a fast load.
  page_ = std::make_unique<WebPage>(*browser_, kWebDir, Viewport{640, 480, 1}, "", "", "nagyito.wasm");
  page_->AwaitHeld();
  EXPECT_EQ(AwaitStatus(*page_, "Loading nagyito…"), "");
  // From here the load goes on, and the first frame has to clear the line.
  page_->Release();
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  EXPECT_EQ(page_->Status(), "");
}

TEST_F(WebLines, FromDiskThePageSaysItMustBeServed) {
  Opening opening;
  // The files are the same complete build as elsewhere; what changes is that no server hands them
  // out.
  opening.fromDisk = true;
  page_ = std::make_unique<WebPage>(*browser_, kWebDir, Viewport{640, 480, 1}, opening);
  EXPECT_EQ(AwaitStatus(*page_, "nagyito must be served over HTTP: run ./dev.sh serve and open the address it prints."),
            "");
}

TEST_F(WebLines, WithoutJavaScriptThePageSaysWhatItNeeds) {
  Opening opening;
  // The page's own script cannot write a status line now, so the words have to be in its markup
  // already.
  opening.noScript = true;
  page_ = std::make_unique<WebPage>(*browser_, kWebDir, Viewport{640, 480, 1}, opening);
  // With scripts on, what noscript holds is text, not an element.
  EXPECT_EQ(
      AwaitText(*page_, "noscript", "nagyito needs JavaScript and WebAssembly: turn them on and load the page again."),
      "");
}

// --- A scale the page cannot take. ---

struct ScaleCase {
  const char* query;
  const char* note;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.query; }

class WebBadScale : public WebLines, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(WebBadScale, IsNamedAndTheRunGoesOnAtTheDefault) {
  page_ = std::make_unique<WebPage>(*browser_, kWebDir, Viewport{640, 480, 1}, GetParam().query);
  // The note has an element of its own, apart from the status line, which must still be empty once
  // the program runs.
  EXPECT_EQ(AwaitText(*page_, "note", GetParam().note), "");
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  EXPECT_EQ(page_->Status(), "");
}

// 0 and 9 lie just outside the range. 12 begins with a digit that would be valid alone, so reading
// one character is not enough, and the empty value must not pass as a number. The cases are named
// by index, since a query holds characters a test name may not.
INSTANTIATE_TEST_SUITE_P(
    Web, WebBadScale,
    ::testing::Values(ScaleCase{"?scale=9", "scale '9' is ignored; a scale is a whole number from 1 to 8"},
                      ScaleCase{"?scale=0", "scale '0' is ignored; a scale is a whole number from 1 to 8"},
                      ScaleCase{"?scale=12", "scale '12' is ignored; a scale is a whole number from 1 to 8"},
                      ScaleCase{"?scale=", "scale '' is ignored; a scale is a whole number from 1 to 8"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// --- To a screen reader. ---

// The accessibility tree's node of `role`: its name and its live property ("" for none).
struct Accessible {
  // Tells a missing node from one that is there with no name or live property, as both leave the
  // strings empty.
  bool found = false;
  std::string name, live;
};

// Returns the first node of the role in the order the browser lists them; later ones of the same
// role are not looked at.
Accessible Find(WebPage& page, const std::string& role) {
  // Held by value, because the reply it is taken from is a temporary.
  const Json nodes = page.Browser().Call("Accessibility.getFullAXTree", "{}", page.Session())["nodes"];
  Accessible a;
  for (std::size_t i = 0; i < nodes.size() && !a.found; ++i) {
    const Json& node = nodes[i];
    // The kind is tested before the text is read, since a node may come without a role value; such
    // a node is passed over.
    if (node["role"]["value"].kind() != Json::Kind::String || node["role"]["value"].String() != role) continue;
    a.found = true;
    if (node["name"]["value"].kind() == Json::Kind::String) a.name = node["name"]["value"].String();
    const Json& properties = node["properties"];
    // A property is a name and a value object with the plain value inside, hence "value" twice.
    for (std::size_t p = 0; p < properties.size(); ++p)
      if (properties[p]["name"].String() == "live") a.live = properties[p]["value"]["value"].String();
  }
  return a;
}

TEST_F(WebLines, TheCanvasSaysWhichDemonstrationAndTheStatusLineIsLive) {
  page_ = std::make_unique<WebPage>(*browser_, kWebDir, Viewport{640, 480, 1});
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(0));
  EXPECT_EQ(Find(*page_, "image").name, "Demonstration 1 of 4: press a key to go on.");
  // The label is read again after a step, so a text fixed in the markup would not pass.
  page_->Press(kX);
  ASSERT_NO_FATAL_FAILURE(AwaitDemonstration(1));
  EXPECT_EQ(Find(*page_, "image").name, "Demonstration 2 of 4: press a key to go on.");
  const Accessible status = Find(*page_, "status");
  // Checked apart from the live property, so a failure shows whether the node or just its setting
  // is missing.
  EXPECT_TRUE(status.found);
  EXPECT_EQ(status.live, "polite");
  // The icon it names is there to load.
  EXPECT_EQ(page_
                ->Evaluate("fetch(document.querySelector('link[rel=icon]').href)"
                           ".then(r => r.status + ' ' + r.headers.get('Content-Type'))")
                .String(),
            "200 image/x-icon");
}

}  // namespace
}  // namespace wintest
