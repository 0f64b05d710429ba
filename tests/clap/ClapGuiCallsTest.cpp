// The gui extension's answers that need no window: what a host asks before
// embedding the editor, calls out of order and records that are not the
// plug-in's, the pumps it registers and gives back, and (on Linux) that
// making the editor needs no X server. The window itself: ClapEditorTest.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "tests/clap/ClapTestSupport.h"

namespace clap_test {
namespace {

#ifdef _WIN32
constexpr const char* kOwnApi = kWindowApiWin32;
#else
constexpr const char* kOwnApi = kWindowApiX11;
#endif

struct TGuiFixture : TFixture {
  const TPluginGui* Gui = Instance.Extension<TPluginGui>(kExtGui);
  const TPlugin* P = Instance.Plugin();
};

TEST(ClapGuiCalls, AnswersWhatAHostAsksBeforeEmbedding) {
  TGuiFixture f;
  ASSERT_NE(f.Gui, nullptr);
  struct TApiCase {
    const char* Api;
    bool Floating;
    bool Supported;
  };
  const TApiCase cases[] = {{kOwnApi, false, true},
                            {kOwnApi, true, false},
                            {std::strcmp(kOwnApi, kWindowApiX11) == 0 ? kWindowApiWin32 : kWindowApiX11, false, false},
                            {kWindowApiCocoa, false, false},
                            {kWindowApiWayland, true, false},
                            {"X11", false, false},
                            {"", false, false},
                            {nullptr, false, false}};
  for (const TApiCase& c : cases) {
    SCOPED_TRACE(c.Api != nullptr ? c.Api : "(null)");
    EXPECT_EQ(f.Gui->is_api_supported(f.P, c.Api, c.Floating), c.Supported);
  }
  const char* api = nullptr;
  bool floating = true;
  ASSERT_TRUE(f.Gui->get_preferred_api(f.P, &api, &floating));
  EXPECT_STREQ(api, kOwnApi);
  EXPECT_FALSE(floating);
  EXPECT_FALSE(f.Gui->get_preferred_api(f.P, nullptr, &floating));
  EXPECT_FALSE(f.Gui->get_preferred_api(f.P, &api, nullptr));

  // Fixed at 222 x 294 physical pixels, before and after create.
  for (bool created : {false, true}) {
    SCOPED_TRACE(created ? "created" : "not created");
    if (created) {
      ASSERT_TRUE(f.Gui->create(f.P, kOwnApi, false));
    }
    EXPECT_FALSE(f.Gui->set_scale(f.P, 2.0));
    EXPECT_FALSE(f.Gui->set_scale(f.P, 1.0));
    std::uint32_t w = 0, h = 0;
    ASSERT_TRUE(f.Gui->get_size(f.P, &w, &h));
    EXPECT_EQ(w, 222u);
    EXPECT_EQ(h, 294u);
    EXPECT_FALSE(f.Gui->get_size(f.P, nullptr, &h));
    EXPECT_FALSE(f.Gui->can_resize(f.P));
    TGuiResizeHints hints{};
    EXPECT_FALSE(f.Gui->get_resize_hints(f.P, &hints));
    for (auto [aw, ah] : {std::pair{1000u, 1000u}, std::pair{10u, 10u}, std::pair{222u, 294u}}) {
      ASSERT_TRUE(f.Gui->adjust_size(f.P, &aw, &ah));
      EXPECT_EQ(aw, 222u);
      EXPECT_EQ(ah, 294u);
    }
    EXPECT_TRUE(f.Gui->set_size(f.P, 222, 294));
    EXPECT_FALSE(f.Gui->set_size(f.P, 444, 588));
    EXPECT_FALSE(f.Gui->set_size(f.P, 222, 295));
    TWindow other{kOwnApi, {}};
    other.ptr = reinterpret_cast<void*>(std::uintptr_t{0x1234});
    EXPECT_FALSE(f.Gui->set_transient(f.P, &other));
    f.Gui->suggest_title(f.P, "Grimlift on track 1");
    f.Gui->suggest_title(f.P, nullptr);
  }
  f.Gui->destroy(f.P);
}

TEST(ClapGuiCalls, CallsOutOfOrderGetDefinedAnswers) {
  TGuiFixture f;
  ASSERT_NE(f.Gui, nullptr);
  TWindow none{kOwnApi, {}};
  // Before create.
  EXPECT_FALSE(f.Gui->set_parent(f.P, &none));
  EXPECT_FALSE(f.Gui->show(f.P));
  EXPECT_FALSE(f.Gui->hide(f.P));
  f.Gui->destroy(f.P);
  // Refused creations leave room for a good one; a second create is refused.
  EXPECT_FALSE(f.Gui->create(f.P, kOwnApi, true));
  EXPECT_FALSE(f.Gui->create(f.P, kWindowApiCocoa, false));
  EXPECT_FALSE(f.Gui->create(f.P, nullptr, false));
  ASSERT_TRUE(f.Gui->create(f.P, kOwnApi, false));
  EXPECT_FALSE(f.Gui->create(f.P, kOwnApi, false));
  // Windows that are none, or of another system.
  EXPECT_FALSE(f.Gui->set_parent(f.P, nullptr));
  EXPECT_FALSE(f.Gui->set_parent(f.P, &none));
  TWindow foreign{kWindowApiCocoa, {}};
  foreign.ptr = reinterpret_cast<void*>(std::uintptr_t{0x1234});
  EXPECT_FALSE(f.Gui->set_parent(f.P, &foreign));
  TWindow nameless{nullptr, {}};
  nameless.ptr = foreign.ptr;
  EXPECT_FALSE(f.Gui->set_parent(f.P, &nameless));
  // No window yet: nothing to show or hide.
  EXPECT_FALSE(f.Gui->show(f.P));
  EXPECT_FALSE(f.Gui->hide(f.P));
  // Destroy twice, then create anew.
  f.Gui->destroy(f.P);
  f.Gui->destroy(f.P);
  EXPECT_FALSE(f.Gui->show(f.P));
  EXPECT_TRUE(f.Gui->create(f.P, kOwnApi, false));
  // The instance goes with its editor created (the leak check sees the rest).

  // An instance that was never initialised makes no editor.
  TTestHost host;
  const TPlugin* raw = Factory()->create_plugin(Factory(), host.Record(), "example.velmo.grimlift");
  ASSERT_NE(raw, nullptr);
  EXPECT_FALSE(f.Gui->create(raw, kOwnApi, false));
  raw->destroy(raw);
}

TEST(ClapGuiCalls, RecordsThatAreNotThePluginsAreAnsweredWithNothing) {
  TGuiFixture f;
  ASSERT_NE(f.Gui, nullptr);
  ASSERT_TRUE(f.Gui->create(f.P, kOwnApi, false));
  const TPlugin copy = *f.P;
  TPlugin orphan = *f.P;
  orphan.plugin_data = nullptr;
  for (const TPlugin* p : {static_cast<const TPlugin*>(nullptr), &copy, static_cast<const TPlugin*>(&orphan)}) {
    const char* api = nullptr;
    bool floating = false;
    std::uint32_t w = 0, h = 0;
    EXPECT_FALSE(f.Gui->is_api_supported(p, kOwnApi, false));
    EXPECT_FALSE(f.Gui->get_preferred_api(p, &api, &floating));
    EXPECT_FALSE(f.Gui->create(p, kOwnApi, false));
    EXPECT_FALSE(f.Gui->get_size(p, &w, &h));
    EXPECT_FALSE(f.Gui->adjust_size(p, &w, &h));
    EXPECT_FALSE(f.Gui->set_size(p, 222, 294));
    TWindow window{kOwnApi, {}};
    EXPECT_FALSE(f.Gui->set_parent(p, &window));
    EXPECT_FALSE(f.Gui->show(p));
    EXPECT_FALSE(f.Gui->hide(p));
    f.Gui->destroy(p);
#ifndef _WIN32
    const auto* timer = f.Instance.Extension<TPluginTimerSupport>(kExtTimerSupport);
    const auto* fd = f.Instance.Extension<TPluginPosixFdSupport>(kExtPosixFdSupport);
    ASSERT_TRUE(timer && fd);
    timer->on_timer(p, f.Host.Timers.at(0).Id);
    fd->on_fd(p, 0, kPosixFdRead);
#endif
  }
  // The editor of the instance itself is still there: a second create is refused.
  EXPECT_FALSE(f.Gui->create(f.P, kOwnApi, false));
  f.Gui->destroy(f.P);
  EXPECT_TRUE(f.Gui->create(f.P, kOwnApi, false));
  f.Gui->destroy(f.P);
}

#ifdef _WIN32
// The window pumps itself: the host is asked for no timer.
TEST(ClapGuiCalls, TheEditorAsksForNoPumps) {
  TGuiFixture f;
  ASSERT_TRUE(f.Gui->create(f.P, kOwnApi, false));
  EXPECT_EQ(f.Host.TimerRegistrations, 0);
  EXPECT_EQ(f.Host.FdRegistrations, 0);
  f.Gui->destroy(f.P);
}
#else
// The host's pumps as the editor takes them: a ~30 Hz timer from create
// on where the host has timers (the descriptor comes with the window);
// no editor for a host with neither. Given back at destroy, also when the
// instance goes first. None of it needs an X server: DISPLAY is taken away
// for the test, so that only set_parent, which must say false, could
// look for one.
TEST(ClapGuiCalls, TheEditorTakesTheHostsPumpsAndNeedsNoDisplayUntilItHasAWindow) {
  const char* saved = std::getenv("DISPLAY");
  const std::string display = saved != nullptr ? saved : "";
  unsetenv("DISPLAY");
  struct TCase {
    bool Offer, Timers, Fds;
    bool Created;
  };
  for (const TCase c : {TCase{true, true, true, true}, TCase{true, true, false, true}, TCase{true, false, true, true},
                        TCase{true, false, false, false}, TCase{false, true, true, false}}) {
    SCOPED_TRACE(testing::Message() << "offered " << c.Offer << ", timers " << c.Timers << ", fds " << c.Fds);
    for (bool instanceFirst : {false, true}) {
      TTestHost host(c.Offer);
      host.OfferPumps(c.Timers, c.Fds);
      auto instance = std::make_unique<TClapInstance>(Factory(), host);
      const TPlugin* p = instance->Plugin();
      const auto* gui = instance->Extension<TPluginGui>(kExtGui);
      ASSERT_NE(gui, nullptr);
      ASSERT_EQ(gui->create(p, kWindowApiX11, false), c.Created);
      if (!c.Created) continue;
      ASSERT_EQ(host.Timers.size(), c.Timers ? 1u : 0u);
      if (c.Timers) {
        EXPECT_GE(host.Timers[0].PeriodMs, 20u);
        EXPECT_LE(host.Timers[0].PeriodMs, 40u);
      }
      EXPECT_TRUE(host.Fds.empty());
      TWindow window{kWindowApiX11, {}};
      window.x11 = 0x200001;  // no display to find it on
      EXPECT_FALSE(gui->set_parent(p, &window));
      EXPECT_FALSE(gui->show(p));
      host.RunMainLoop(p, 50);
      if (instanceFirst) {
        instance.reset();
      } else {
        gui->destroy(p);
      }
      EXPECT_TRUE(host.Timers.empty());
      EXPECT_TRUE(host.Fds.empty());
    }
  }
  if (saved != nullptr) setenv("DISPLAY", display.c_str(), 1);
}
#endif

}  // namespace
}  // namespace clap_test
