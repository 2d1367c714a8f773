/*
 * Drives one browser tab through DevTools commands and turns what it shows into values a test can
 * compare. The constructor sets the tab up on a blank document and only then navigates; from there
 * the page's requests come back as events, which are answered from a folder unless the page is
 * opened from disk or from a server. The reading methods run a script in the page or take a
 * screenshot, each a single look at that moment. The waiting functions at the end repeat such a
 * look until it matches or time runs out, pumping browser events in between so that the page can
 * go on loading.
 */
#include "web_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/palette.h"
#include "tools/png_decode_test.h"

#ifndef NAGYITO_WEB_SHOTS_DIR
#error "NAGYITO_WEB_SHOTS_DIR must name where failing canvases go"
#endif

namespace wintest {
namespace {

// The canvas copied onto one of the driver's own: asking the page's canvas for a 2D
// context would give it one, or none if the page draws it otherwise. The RGBA bytes
// come back as base64, about 1.3 bytes a byte, instead of a JSON array of numbers.
constexpr const char* kReadCanvas = R"((() => {
  const c = document.getElementById('screen');
  if (!(c instanceof HTMLCanvasElement) || c.width === 0 || c.height === 0) return {time: performance.now()};
  const copy = document.createElement('canvas');
  copy.width = c.width;
  copy.height = c.height;
  const g = copy.getContext('2d', {willReadFrequently: true});
  g.drawImage(c, 0, 0);
  const d = g.getImageData(0, 0, c.width, c.height).data;
  let s = '';
  for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
  return {width: c.width, height: c.height, time: performance.now(), rgba: btoa(s)};
})())";

// The canvas's own size is in its pixels, the rectangle in CSS pixels, so the two differ whenever
// the page scales the canvas. Without a canvas the numbers are 0 and the rendering style is empty,
// yet title, body and scrolling are still reported.
constexpr const char* kReadLayout = R"((() => {
  const c = document.getElementById('screen');
  const r = c ? c.getBoundingClientRect() : {left: 0, top: 0, width: 0, height: 0};
  const e = document.documentElement;
  const body = getComputedStyle(document.body);
  return {canvasWidth: c ? c.width : 0, canvasHeight: c ? c.height : 0, left: r.left, top: r.top,
          cssWidth: r.width, cssHeight: r.height, imageRendering: c ? getComputedStyle(c).imageRendering : '',
          title: document.title, bodyMargin: body.margin, bodyBackground: body.backgroundColor,
          scrolls: e.scrollWidth > innerWidth || e.scrollHeight > innerHeight};
})())";

// Browsers compile WebAssembly while it streams in only if it comes as application/wasm. The
// extension is matched with its case, and an unlisted one falls back to plain bytes.
std::string ContentType(const std::filesystem::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".js") return "text/javascript";
  if (ext == ".wasm") return "application/wasm";
  if (ext == ".ico") return "image/x-icon";
  return "application/octet-stream";
}

// Names a file for a failing picture after the running test, or "page" outside one. A
// parameterised test has slashes in its names, which would be read as folders: Web/WebZoom with
// EveryDevicePixelIsExact/Ratio1 becomes
// Web_WebZoom.EveryDevicePixelIsExact_Ratio1.1.screenshot.ppm.
std::string FileName(const std::string& what) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "page";
  for (char& c : name)
    if (c == '/') c = '_';
  // Counts across the whole process, so that two pictures from one test do not overwrite each
  // other. A new process starts at 1 again.
  static int counter = 0;
  return std::string(NAGYITO_WEB_SHOTS_DIR) + "/" + name + "." + std::to_string(++counter) + "." + what + ".ppm";
}

// Width and height are CSS pixels, which the browser multiplies by the ratio: 640 x 480 at 1.25 is
// a window of 800 x 600 device pixels.
std::string Metrics(Viewport v) {
  return JsonObject()
      .Num("width", v.width)
      .Num("height", v.height)
      .Num("deviceScaleFactor", v.pixelRatio)
      .Bool("mobile", false)
      .Text();
}

}  // namespace

// The short form: scripts run, the folder answers the requests, and no content type is overridden.
WebPage::WebPage(DevTools& browser, std::filesystem::path folder, Viewport viewport, const std::string& query,
                 const std::string& firstScript, std::string heldBack)
    : WebPage(browser, std::move(folder), viewport,
              Opening{query, firstScript, std::move(heldBack), false, false, {}, {}}) {}

// The order matters: whatever must hold from the page's first request or first script has to be in
// place before the navigation at the end. The browser is kept by reference and must outlive the
// page.
WebPage::WebPage(DevTools& browser, std::filesystem::path folder, Viewport viewport, const Opening& opening)
    : browser_(browser), folder_(std::move(folder)), types_(opening.types), heldBack_(opening.heldBack) {
  // A blank document first, because the settings below need a tab to apply to before the real page
  // starts.
  target_ = browser_.Call("Target.createTarget", JsonObject().Str("url", "about:blank").Text())["targetId"].String();
  // A flattened session shares the browser's one connection; passing session_ with a command is
  // what directs it to this tab.
  session_ = browser_
                 .Call("Target.attachToTarget",
                       JsonObject().Str("targetId", target_).Bool("flatten", true).Text())["sessionId"]
                 .String();
  // Set before interception is switched on: a paused request stays pending until it is answered,
  // so one that went unnoticed would stall the page.
  browser_.OnEvent([this](const Json& event) { Answer(event); });
  if (!opening.fromDisk && opening.server.empty())
    browser_.Call("Fetch.enable", JsonObject().Raw("patterns", R"([{"urlPattern":"*"}])").Text(), session_);
  if (!opening.server.empty()) {  // each page loads anew, as on a first visit
    browser_.Call("Network.enable", "{}", session_);
    browser_.Call("Network.setCacheDisabled", R"({"cacheDisabled":true})", session_);
  }
  browser_.Call("Emulation.setDeviceMetricsOverride", Metrics(viewport), session_);
  if (opening.noScript) browser_.Call("Emulation.setScriptExecutionDisabled", R"({"value":true})", session_);
  if (!opening.firstScript.empty()) {
    browser_.Call("Page.enable", "{}", session_);
    // The browser runs this script in each new document ahead of the document's own scripts, so it
    // can replace functions the page is about to use.
    browser_.Call("Page.addScriptToEvaluateOnNewDocument", JsonObject().Str("source", opening.firstScript).Text(),
                  session_);
  }
  // Opening from disk takes precedence over a server address. With neither, the origin is the
  // made-up one that Serve recognises.
  const std::string origin = opening.fromDisk          ? "file://" + std::filesystem::absolute(folder_).string()
                             : !opening.server.empty() ? opening.server
                                                       : std::string(kOrigin);
  // A navigation that fails still gets an ordinary reply, with the reason in errorText. Success
  // does not mean that the page's scripts have finished, hence the waiting functions below.
  const Json navigated =
      browser_.Call("Page.navigate", JsonObject().Str("url", origin + "/index.html" + opening.query).Text(), session_);
  if (navigated.Has("errorText")) throw std::runtime_error("the page did not load: " + navigated["errorText"].String());
}

// The handler holds this object's address, so it is removed before anything else happens. An
// exception leaving a destructor would end the program, so a failing close is swallowed.
WebPage::~WebPage() {
  browser_.OnEvent(nullptr);
  try {
    browser_.Call("Target.closeTarget", JsonObject().Str("targetId", target_).Text());
  } catch (const std::exception&) {
    // The browser's own end closes it.
  }
}

void WebPage::Answer(const Json& event) {
  // Checks the kind first, so an event without the key, such as one that belongs to no session,
  // counts as a mismatch.
  const auto is = [&](const char* key, const std::string& value) {
    return event[key].kind() == Json::Kind::String && event[key].String() == value;
  };
  if (!is("method", "Fetch.requestPaused") || !is("sessionId", session_)) return;
  const Json& params = event["params"];
  const std::string& id = params["requestId"].String();
  const std::string& url = params["request"]["url"].String();
  // The whole URL is compared, so the same file asked for with a query is not held but served at
  // once.
  if (!heldBack_.empty() && url == std::string(kOrigin) + "/" + heldBack_) {
    held_.emplace_back(id, url);
    return;
  }
  Serve(id, url);
}

// Returns at once if a request is already held. Call it before Release, which forgets the name:
// after that nothing is held any more and the loop has nothing to wait for.
void WebPage::AwaitHeld() {
  // Each request the page makes is one such event, answered as it arrived.
  while (held_.empty()) browser_.AwaitEvent("Fetch.requestPaused", session_);
}

// The name is cleared first, so a later request for the same file is served directly and nothing
// is added to the list while it is being walked. A second call finds the list empty and does
// nothing.
void WebPage::Release() {
  heldBack_.clear();
  for (const auto& [id, url] : held_) Serve(id, url);
  held_.clear();
}

// Answers one paused request and records it with its status code, 0 standing for a URL outside the
// page's origin, which is refused. The slash ending the prefix keeps a longer host name that
// merely begins like the origin from matching.
void WebPage::Serve(const std::string& id, const std::string& url) {
  const std::string prefix = std::string(kOrigin) + "/";
  if (url.compare(0, prefix.size(), prefix) != 0) {
    served_.push_back({url, 0});
    browser_.Post("Fetch.failRequest", JsonObject().Str("requestId", id).Str("errorReason", "BlockedByClient").Text(),
                  session_);
    return;
  }
  // Reduces the URL to a file name: index.html?scale=2 looks up index.html, and the bare origin
  // does too. Percent escapes are not decoded.
  std::string name = url.substr(prefix.size());
  name = name.substr(0, name.find_first_of("?#"));
  if (name.empty()) name = "index.html";
  const std::filesystem::path file = folder_ / name;
  std::string body;
  int code = 404;
  // Only the folder's own files; the page needs no others.
  if (name.find('/') == std::string::npos && name != ".." && std::filesystem::is_regular_file(file)) {
    std::ifstream in(file, std::ios::binary);
    body.assign(std::istreambuf_iterator<char>(in), {});
    code = 200;
  }
  served_.push_back({url, code});
  // Looked up by the name without its query. An entry here wins over the extension, which lets a
  // test serve a file under a different type.
  const auto type = types_.find(name);
  const std::string headers =
      "[{\"name\":\"Content-Type\",\"value\":" + JsonQuoted(type != types_.end() ? type->second : ContentType(file)) +
      "},{\"name\":\"Cache-Control\",\"value\":\"no-store\"}]";
  // The protocol carries the body as base64, so binary files such as .wasm pass through JSON
  // unchanged. A missing file is answered too, with 404 and an empty body.
  browser_.Post("Fetch.fulfillRequest",
                JsonObject()
                    .Str("requestId", id)
                    .Num("responseCode", code)
                    .Raw("responseHeaders", headers)
                    .Str("body", Base64Encode(body))
                    .Text(),
                session_);
}

// Runs an expression in the page and returns its value as JSON. A promise is awaited first, and
// the value is copied out rather than returned as a handle to a page object.
Json WebPage::Evaluate(const std::string& expression) {
  const Json result = browser_.Call(
      "Runtime.evaluate",
      JsonObject().Str("expression", expression).Bool("returnByValue", true).Bool("awaitPromise", true).Text(),
      session_);
  if (result.Has("exceptionDetails")) {
    const Json& details = result["exceptionDetails"];
    // An Error object has a description; a thrown plain value such as a string has none, and then
    // the general text is used.
    const Json& description = details["exception"]["description"];
    throw std::runtime_error("the page threw: " + (description.kind() == Json::Kind::String
                                                       ? description.String()
                                                       : details["text"].String()));
  }
  return result["result"]["value"];
}

// A missing or empty canvas is no error: found stays unset and only the page's time is filled in,
// so a caller can try again. A script that throws does raise an exception.
Canvas WebPage::ReadCanvas() {
  const Json value = Evaluate(kReadCanvas);
  Canvas canvas;
  canvas.pageTime = value["time"].Number();
  if (!value.Has("rgba")) return canvas;
  canvas.found = true;
  canvas.image.width = value["width"].Int();
  canvas.image.height = value["height"].Int();
  const std::string rgba = Base64Decode(value["rgba"].String());
  const std::size_t count = static_cast<std::size_t>(canvas.image.width) * canvas.image.height;
  // The loop below reads four bytes a pixel without further checks, so the length has to agree
  // with the size first.
  if (rgba.size() != count * 4) throw std::runtime_error("the canvas's pixels do not fill its size");
  canvas.image.pixels.resize(count);
  canvas.opaque.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(rgba.data() + i * 4);
    canvas.image.pixels[i] = {p[0], p[1], p[2]};
    // The image keeps only red, green and blue, so whether a pixel was opaque is stored beside it
    // for CanvasShows.
    canvas.opaque[i] = p[3] == 255;
  }
  return canvas;
}

// The values are matched to the fields by position, so this list has to follow the order in which
// Layout declares them.
Layout WebPage::ReadLayout() {
  const Json v = Evaluate(kReadLayout);
  return {v["canvasWidth"].Int(),   v["canvasHeight"].Int(),      v["left"].Number(),           v["top"].Number(),
          v["cssWidth"].Number(),   v["cssHeight"].Number(),      v["imageRendering"].String(), v["title"].String(),
          v["bodyMargin"].String(), v["bodyBackground"].String(), v["scrolls"].Bool()};
}

std::string WebPage::Status() { return Text("status"); }

// A missing element yields a text naming its id, which tells it apart from an element that is
// there but empty.
std::string WebPage::Text(const std::string& id) {
  const Json text = Evaluate("(() => { const s = document.getElementById(" + JsonQuoted(id) +
                             "); return s ? s.textContent : null; })()");
  return text.IsNull() ? "(no #" + id + ")" : text.String();
}

// Sends a key down and up. The modifier bit 8 is Shift, so pressing Shift itself with modifiers 10
// goes down with 10 and comes up with 2.
void WebPage::Press(const WebKey& key) {
  JsonObject down;
  down.Str("type", "keyDown").Str("key", key.key).Str("code", key.code).Num("windowsVirtualKeyCode", key.virtualKey);
  down.Num("modifiers", key.modifiers);
  // Only a key that types something carries text; without it the browser reports the key but
  // enters no character.
  if (*key.text != '\0') down.Str("text", key.text).Str("unmodifiedText", key.text);
  browser_.Call("Input.dispatchKeyEvent", down.Text(), session_);
  // Releasing a modifier leaves it no longer held.
  const int held = std::string_view(key.key) == "Shift" ? key.modifiers & ~8 : key.modifiers;
  browser_.Call("Input.dispatchKeyEvent",
                JsonObject()
                    .Str("type", "keyUp")
                    .Str("key", key.key)
                    .Str("code", key.code)
                    .Num("windowsVirtualKeyCode", key.virtualKey)
                    .Num("modifiers", held)
                    .Text(),
                session_);
}

// Replaces the size and ratio set at opening. The page may redraw later than this returns, so
// follow it with a waiting function.
void WebPage::Resize(Viewport viewport) {
  browser_.Call("Emulation.setDeviceMetricsOverride", Metrics(viewport), session_);
}

// Presses at the centre of the element, in CSS pixels from the window's top-left. It does not
// scroll there, and whatever lies on top at that point gets the click. An unknown id makes the
// script throw, and so Evaluate.
void WebPage::Click(const std::string& id) {
  const Json r = Evaluate("(() => { const r = document.getElementById(" + JsonQuoted(id) +
                          ").getBoundingClientRect(); return {x: r.left + r.width / 2, y: r.top + r.height / 2}; })()");
  for (const char* type : {"mousePressed", "mouseReleased"})
    browser_.Call("Input.dispatchMouseEvent",
                  JsonObject()
                      .Str("type", type)
                      .Num("x", r["x"].Number())
                      .Num("y", r["y"].Number())
                      .Str("button", "left")
                      .Num("clickCount", 1)
                      .Text(),
                  session_);
}

// Takes the visible window, or with wholePage everything the document scrolls over. The clip is
// given in CSS pixels, while the picture comes back in device pixels.
Image WebPage::Screenshot(bool wholePage) {
  JsonObject params;
  params.Str("format", "png");
  if (wholePage) {
    const Json size =
        Evaluate("({width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight})");
    params.Bool("captureBeyondViewport", true)
        .Raw("clip", JsonObject()
                         .Num("x", 0)
                         .Num("y", 0)
                         .Num("width", size["width"].Number())
                         .Num("height", size["height"].Number())
                         .Num("scale", 1)
                         .Text());
  }
  const Json shot = browser_.Call("Page.captureScreenshot", params.Text(), session_);
  const std::string file = Base64Decode(shot["data"].String());
  const pngread::Decoded png = pngread::Decode(std::vector<std::uint8_t>(file.begin(), file.end()));
  if (!png.ok) throw std::runtime_error("the screenshot is no PNG: " + png.message);
  Image image;
  image.width = png.width;
  image.height = png.height;
  image.pixels.reserve(static_cast<std::size_t>(png.width) * png.height);
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      // Alpha is dropped from the result, so a pixel that is not opaque is refused rather than
      // compared by its colour alone.
      const pngread::Rgba c = png.At(x, y);
      if (c.a != 255) throw std::runtime_error("the screenshot is not opaque");
      image.pixels.push_back({c.r, c.g, c.b});
    }
  return image;
}

// Returns an empty text for a match, otherwise the first difference. Size goes first, so that a
// wrong size is reported as such and not as wrong pixels.
std::string CanvasShows(const Canvas& canvas, const platform::Surface& surface) {
  if (!canvas.found) return "no canvas #screen with a size";
  if (canvas.image.width != surface.width || canvas.image.height != surface.height)
    return "the canvas is " + std::to_string(canvas.image.width) + "x" + std::to_string(canvas.image.height) +
           ", the surface " + std::to_string(surface.width) + "x" + std::to_string(surface.height);
  long transparent = 0;
  for (const bool o : canvas.opaque) transparent += o ? 0 : 1;
  // A transparent pixel would pass for black over the page's background.
  if (transparent != 0) return std::to_string(transparent) + " pixels of the canvas are not opaque";
  return ShowsSurface(surface)(canvas.image);
}

// Looks at least once, even with a timeout of zero, since the deadline is tested only after a
// failed look.
CanvasWait AwaitCanvas(WebPage& page, const platform::Surface& surface, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  CanvasWait wait;
  for (;;) {
    wait.last = page.ReadCanvas();
    wait.why = CanvasShows(wait.last, surface);
    if (wait.why.empty()) {
      wait.ok = true;
      return wait;
    }
    if (Clock::now() >= deadline) break;
    // Pumping instead of sleeping matters: requests the page makes meanwhile are answered from
    // these events, and a plain sleep would leave them paused.
    page.Browser().Pump(std::chrono::milliseconds(5));
  }
  // Without a canvas there is no picture to save, and the reason stands alone.
  if (wait.last.found) {
    const std::string file = FileName("canvas");
    WritePpm(file, wait.last.image);
    wait.why += " (the last canvas read is saved as " + file + ")";
  }
  return wait;
}

// Stricter than ShowsSurface by itself, as the window's size must match too. A width of 1023 at
// ratio 1.25 is 1278.75 device pixels, so a shot 1279 wide fails against a surface of 1278.
ScreenCheck ShowsExactly(const platform::Surface& screen) {
  return [shows = ShowsSurface(screen), width = screen.width, height = screen.height](const Image& image) {
    if (image.width != width || image.height != height)
      return "the window is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
             " device pixels, not " + std::to_string(width) + "x" + std::to_string(height);
    return shows(image);
  };
}

// Works like AwaitCanvas but on what the window displays, with the caller's check giving an empty
// text for a match. There is always a last screenshot, so a timeout always saves one.
ScreenWait AwaitScreenshot(WebPage& page, const ScreenCheck& check, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  ScreenWait wait;
  for (;;) {
    wait.last = page.Screenshot();
    wait.why = check(wait.last);
    if (wait.why.empty()) {
      wait.ok = true;
      return wait;
    }
    if (Clock::now() >= deadline) break;
    page.Browser().Pump(std::chrono::milliseconds(5));
  }
  const std::string file = FileName("screenshot");
  WritePpm(file, wait.last);
  wait.why += " (the last screenshot is saved as " + file + ")";
  return wait;
}

std::string AwaitStatus(WebPage& page, const std::string& text, Clock::duration timeout) {
  return AwaitText(page, "status", text, timeout);
}

// Returns an empty text once the element reads exactly as asked, otherwise what it read last. An
// element that does not exist yet counts as a wrong text, so it may still appear before the
// deadline.
std::string AwaitText(WebPage& page, const std::string& id, const std::string& text, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const std::string now = page.Text(id);
    if (now == text) return "";
    if (Clock::now() >= deadline) return "#" + id + " reads \"" + now + "\"";
    page.Browser().Pump(std::chrono::milliseconds(5));
  }
}

}  // namespace wintest
