// One browser tab showing a folder's page, driven the way a user would: keys through
// the browser's input, the window resized through its device metrics; what it shows
// read as the canvas's pixels and as screenshots.
#pragma once

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "support/devtools_pipe.h"
#include "support/screen_check.h"
#include "support/screen_reader.h"

namespace wintest {

// The browser window's inner size in CSS pixels and its device pixels per CSS pixel.
struct Viewport {
  int width = 640;
  int height = 480;
  double pixelRatio = 1;
};

// A zoom keeps the window's device pixels and changes how many make a CSS pixel.
inline Viewport Zoomed(Viewport v, double zoom) {
  return {static_cast<int>(std::lround(v.width / zoom)), static_cast<int>(std::lround(v.height / zoom)),
          v.pixelRatio * zoom};
}

// A key as the browser reports it: KeyboardEvent key and code, the Windows virtual key
// code, the text it types (empty for none) and the modifiers held (Shift 8, Ctrl 2, Alt 1).
struct WebKey {
  const char* key;
  const char* code;
  int virtualKey;
  const char* text;
  int modifiers = 0;
};

// The canvas's backing store as read, or nothing read yet (found false: no canvas).
struct Canvas {
  bool found = false;
  Image image;               // RGB
  std::vector<bool> opaque;  // per pixel: alpha 255
  double pageTime = 0;       // performance.now() when read: ms since the navigation began
};

// Where the page puts the canvas and how, as the browser lays it out.
struct Layout {
  int canvasWidth = 0, canvasHeight = 0;  // backing store
  double left = 0, top = 0, cssWidth = 0, cssHeight = 0;
  std::string imageRendering, title, bodyMargin, bodyBackground;
  bool scrolls = false;  // the document is wider or taller than the window
};

// A request the page made and how it was answered.
struct Served {
  std::string url;
  int code;  // 0: refused (not on this page's origin)
};

// How a page is opened and served beyond the usual.
struct Opening {
  std::string query;        // "?scale=2", or empty
  std::string firstScript;  // run in the page before its own, when given
  std::string heldBack;     // a file whose requests wait until Release
  bool fromDisk = false;    // the folder's index.html by its file: address, not served
  bool noScript = false;    // JavaScript turned off
  std::string server;       // a real server's address ("http://127.0.0.1:8000") to load from instead
  // A file served as another type than its name's (a server that does not know .wasm).
  std::map<std::string, std::string> types;
};

class WebPage {
 public:
  // The page's address: requests for it are answered from the folder (Fetch), so
  // there is no server process and no port to find.
  static constexpr const char* kOrigin = "http://127.0.0.1";

  // A new tab of `browser` at `viewport`, loading `folder`'s index.html with `query`
  // ("?scale=2", or empty); `firstScript`, when given, runs in the page before its own.
  // Requests for the file `heldBack`, when given, wait unanswered until Release, as on
  // a network that has not delivered it yet. Returns once the navigation has committed.
  WebPage(DevTools& browser, std::filesystem::path folder, Viewport viewport, const std::string& query = "",
          const std::string& firstScript = "", std::string heldBack = "");
  WebPage(DevTools& browser, std::filesystem::path folder, Viewport viewport, const Opening& opening);
  ~WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  // The value of a JavaScript expression (awaited if a promise); throws on an exception.
  Json Evaluate(const std::string& expression);
  Canvas ReadCanvas();
  Layout ReadLayout();
  // The text of #status, or "(no #status)".
  std::string Status();
  // The text of the element `id`, or "(no #id)".
  std::string Text(const std::string& id);
  // Returns once the page has asked for the file held back.
  void AwaitHeld();
  // Answers the requests held back, and those to come.
  void Release();
  // Down (with its text) and up again.
  void Press(const WebKey& key);
  void Resize(Viewport viewport);
  // The left button pressed and released over the middle of the element `id`.
  void Click(const std::string& id);
  // The window's device pixels; with `wholePage`, the document's, scrolled out of view or not.
  Image Screenshot(bool wholePage = false);
  const std::vector<Served>& Requests() const { return served_; }
  const std::string& Session() const { return session_; }
  DevTools& Browser() { return browser_; }

 private:
  void Answer(const Json& event);
  void Serve(const std::string& requestId, const std::string& url);

  DevTools& browser_;
  std::filesystem::path folder_;
  std::string target_;
  std::string session_;
  std::vector<Served> served_;
  std::map<std::string, std::string> types_;
  std::string heldBack_;
  std::vector<std::pair<std::string, std::string>> held_;  // request id, url
};

// Empty when the canvas holds `surface` through the palette, every pixel opaque; else
// what differs.
std::string CanvasShows(const Canvas& canvas, const platform::Surface& surface);

struct CanvasWait {
  bool ok = false;
  std::string why;
  Canvas last;
};
// Reads the canvas until it shows `surface` or `timeout` passes, waiting on the pipe in
// between; a failing last read is saved as a PPM beside the tests.
CanvasWait AwaitCanvas(WebPage& page, const platform::Surface& surface, Clock::duration timeout = kPatience);
// The whole screenshot is `screen`: its size and every pixel through the palette.
ScreenCheck ShowsExactly(const platform::Surface& screen);
// Screenshots the window until `check` holds or `timeout` passes (the page lays itself
// out again only when its resize event comes); a failing last one is saved as a PPM.
ScreenWait AwaitScreenshot(WebPage& page, const ScreenCheck& check, Clock::duration timeout = kPatience);
// Reads #status until it is `text`; empty when it got there, else the last text read.
std::string AwaitStatus(WebPage& page, const std::string& text, Clock::duration timeout = kPatience);
// The same for the element `id`.
std::string AwaitText(WebPage& page, const std::string& id, const std::string& text,
                      Clock::duration timeout = kPatience);

}  // namespace wintest
