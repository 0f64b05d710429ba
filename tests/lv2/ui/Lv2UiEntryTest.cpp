// The UI binary's entries as a small in-repo host calls them, on a private
// Xvfb: embedded in a parent (the widget is the editor's window, of the
// fixed size, and ui:resize hears that size), shown on its own through
// ui:showInterface without a parent, idled, hidden and cleaned up; and
// refused for another plug-in.
#include <dlfcn.h>
#include <lv2/ui/ui.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/x11/XvfbEnvironment.h"

// Last: Xlib's macros would clash with gtest's names.
#include <X11/Xlib.h>

namespace {

const char* const kPlugin = "https://velmo.example/lv2/grimlift";

// The library is opened once and its handle kept for every later call. A failed open stays null,
// and SetUp then reports the cause through dlerror.
const LV2UI_Descriptor* Descriptor() {
  static void* library = dlopen(GRIMLIFT_LV2_BUNDLE "/Grimlift_ui.so", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
  // Index 0 is the binary's first, and only tested, descriptor. A missing entry symbol gives null.
  return entry ? entry(0) : nullptr;
}

// Every size the UI reports through ui:resize, in call order.
struct TResizeLog {
  std::vector<std::pair<int, int>> Sizes;
};

// Returns 0, which ui:resize treats as accepted.
int Resize(LV2UI_Feature_Handle Handle, int Width, int Height) {
  static_cast<TResizeLog*>(Handle)->Sizes.emplace_back(Width, Height);
  return 0;
}

// Port writes are ignored: these tests check windows, not values.
void Write(LV2UI_Controller, std::uint32_t, std::uint32_t, std::uint32_t, const void*) {}

// The direct children of Parent. The result is empty when the query fails or there are none.
std::vector<Window> Children(Display* Dpy, Window Parent) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> result;
  if (XQueryTree(Dpy, Parent, &root, &parent, &children, &count) && children) {
    result.assign(children, children + count);
    XFree(children);
  }
  return result;
}

class Lv2UiEntries : public ::testing::Test {
 protected:
  // Each test skips without Xvfb and needs both the descriptor and a display.
  void SetUp() override {
    if (!x11::test::TXvfbEnvironment::Available()) GTEST_SKIP() << "Xvfb is not installed";
    D = Descriptor();
    ASSERT_NE(D, nullptr) << dlerror();
    Dpy = XOpenDisplay(nullptr);
    ASSERT_NE(Dpy, nullptr);
    // A window the UI has destroyed is asked after: BadWindow is an answer.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  void TearDown() override {
    if (Dpy) XCloseDisplay(Dpy);
  }
  const LV2UI_Descriptor* D = nullptr;
  Display* Dpy = nullptr;
};

TEST_F(Lv2UiEntries, EmbedsTheEditorInTheParentAtItsFixedSize) {
  EXPECT_STREQ(D->URI, "https://velmo.example/lv2/grimlift#ui");
  const Window parent = XCreateSimpleWindow(Dpy, DefaultRootWindow(Dpy), 0, 0, 400, 400, 0, 0, 0);
  XMapWindow(Dpy, parent);
  XSync(Dpy, False);
  TResizeLog log;
  LV2UI_Resize resize{&log, &Resize};
  // ui:parent carries the X window id as a pointer-sized integer. The widget is converted back the
  // same way below.
  const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))};
  const LV2_Feature resizeFeature{LV2_UI__resize, &resize};
  const LV2_Feature* features[] = {&parentFeature, &resizeFeature, nullptr};
  LV2UI_Widget widget = nullptr;
  // The controller is null because Write never reads it.
  LV2UI_Handle ui = D->instantiate(D, kPlugin, GRIMLIFT_LV2_BUNDLE, &Write, nullptr, &widget, features);
  ASSERT_NE(ui, nullptr);
  const auto window = static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget));
  // Exactly one child shows that the UI made its own window inside the parent and nothing else.
  EXPECT_EQ(Children(Dpy, parent), std::vector<Window>{window});
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(Dpy, window, &a));
  EXPECT_EQ(a.width, 222);
  EXPECT_EQ(a.height, 294);
  // One resize call with the editor's fixed size, 222 by 294.
  EXPECT_EQ(log.Sizes, (std::vector<std::pair<int, int>>{{222, 294}}));
  const auto* idle = static_cast<const LV2UI_Idle_Interface*>(D->extension_data(LV2_UI__idleInterface));
  ASSERT_NE(idle, nullptr);
  // Idle keeps answering 0 while the window is open.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(idle->idle(ui), 0);
  D->cleanup(ui);
  // The sync lets the server process the window's destruction before the parent is queried.
  XSync(Dpy, False);
  EXPECT_TRUE(Children(Dpy, parent).empty());
  XDestroyWindow(Dpy, parent);
}

TEST_F(Lv2UiEntries, ShowsItselfWithoutAParentAndHides) {
  // New top-level windows are found by comparing against this list.
  const std::vector<Window> before = Children(Dpy, DefaultRootWindow(Dpy));
  // A non-null value proves that instantiate itself writes null when there is no parent.
  LV2UI_Widget widget = reinterpret_cast<LV2UI_Widget>(1);
  LV2UI_Handle ui = D->instantiate(D, kPlugin, GRIMLIFT_LV2_BUNDLE, &Write, nullptr, &widget, nullptr);
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(widget, nullptr);
  const auto* show = static_cast<const LV2UI_Show_Interface*>(D->extension_data(LV2_UI__showInterface));
  const auto* idle = static_cast<const LV2UI_Idle_Interface*>(D->extension_data(LV2_UI__idleInterface));
  ASSERT_NE(show, nullptr);
  ASSERT_NE(idle, nullptr);
  EXPECT_EQ(show->show(ui), 0);
  EXPECT_EQ(show->show(ui), 0);  // already shown: one window
  EXPECT_EQ(idle->idle(ui), 0);
  XSync(Dpy, False);
  std::vector<Window> made;
  // Only new, mapped windows of the editor's size count. One such window means the second show
  // opened nothing more.
  for (Window w : Children(Dpy, DefaultRootWindow(Dpy))) {
    XWindowAttributes a{};
    if (std::find(before.begin(), before.end(), w) == before.end() && XGetWindowAttributes(Dpy, w, &a) &&
        a.width == 222 && a.height == 294 && a.map_state == IsViewable) {
      made.push_back(w);
    }
  }
  EXPECT_EQ(made.size(), 1u);
  EXPECT_EQ(show->hide(ui), 0);
  XSync(Dpy, False);
  for (Window w : made) {
    XWindowAttributes a{};
    // After hide the window may be unmapped or destroyed. A destroyed window fails the query, and
    // the fixture's error handler swallows BadWindow.
    EXPECT_FALSE(XGetWindowAttributes(Dpy, w, &a) && a.map_state == IsViewable) << "still shown";
  }
  EXPECT_EQ(show->show(ui), 0);  // and again
  D->cleanup(ui);
}

TEST_F(Lv2UiEntries, RefusesAnotherPlugin) {
  LV2UI_Widget widget = nullptr;
  // Another plug-in URI gets no instance, and an unknown extension gets null.
  EXPECT_EQ(D->instantiate(D, "urn:other", GRIMLIFT_LV2_BUNDLE, &Write, nullptr, &widget, nullptr), nullptr);
  EXPECT_EQ(D->extension_data("urn:nothing"), nullptr);
}

}  // namespace
