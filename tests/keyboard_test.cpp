#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "death_style.h"
#include "headless_graph.h"
#include "platform/halt.h"

using namespace platform;
using testing::ExitedWithCode;

TEST(CrtTest, ReadKeyHandsOutOneCodeAPressAndShowsTheSurfaceBeforeWaiting) {
  HeadlessGraph graph(4, 3,
                      {KeyDown{Key::NoCode}, KeyDown{Key::Letter, 'a'}, TextInput{U'a'}, KeyDown{Key::F1}, Repaint{},
                       TextInput{U'é'}, KeyDown{Key::Enter}});
  HeadlessGraph::Init();
  PutPixel(1, 1, 5);
  EXPECT_EQ(ReadKey(), 'a');  // Shift and the letter's key event yield nothing of their own
  ASSERT_EQ(graph.frames.size(), 1u);
  EXPECT_EQ(graph.frames[0].At(1, 1), 5);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 59);  // F1's second code is already there: no wait, no present
  EXPECT_EQ(graph.frames.size(), 1u);
  EXPECT_EQ(ReadKey(), 0x82);  // the repaint on the way shows the unchanged surface again
  EXPECT_EQ(graph.frames.size(), 2u);
  EXPECT_EQ(ReadKey(), 13);
}

TEST(CrtTest, TerminalKeysWakeTheWaitAndComeInOrder) {
  HeadlessGraph graph(4, 3, {TextInput{U'w'}});
  HeadlessGraph::Init();
  std::thread terminal([] {
    PostTerminalKey(KeyCodes::One('t'));
    PostTerminalKey(KeyCodes::Extended(72));
  });
  terminal.join();
  EXPECT_EQ(ReadKey(), 't');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 72);
  EXPECT_EQ(ReadKey(), 'w');
}

TEST(CrtDeathTest, ClosingTheWindowClosesTheScreenAndExitsWith0) {
  auto run = [] {
    // Registered before the screen opens, so it runs after the screen has closed.
    AddRelease([] { std::fputs(GraphScreen() ? "open\n" : "closed\n", stderr); });
    HeadlessGraph graph(4, 3, {CloseRequest{}});
    HeadlessGraph::Init();
    ReadKey();
  };
  EXPECT_EXIT(run(), ExitedWithCode(0), "^closed\n$");
}
