// The context menu and the tooltip: small override-redirect windows at the
// place the form asks for, showing the neutral views' pictures; the menu
// runs the item chosen and closes on Escape or a press elsewhere.
#include "toolkit/gui/Form.h"
#include "toolkit/gui/PopupMenu.h"
#include "toolkit/gui/Tooltip.h"
#include "toolkit/x11/X11Window.h"
#include "tests/x11/TestForm.h"
#include "tests/x11/X11TestHost.h"

namespace x11::test {
namespace {

class WindowPopupTest : public X11HostTest {
 protected:
  void SetUp() override {
    X11HostTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    w = std::make_unique<TX11Window>(f.form, parent);
    Settle(*w);
  }
  void TearDown() override {
    w.reset();
    if (dpy) {
      EXPECT_TRUE(Popups().empty()) << "a popup outlived its window";
    }
    X11HostTest::TearDown();
  }
  // Right click on the slider at window (x, y); returns the menu's window.
  TWindowInfo OpenMenu(int x, int y) {
    MoveInWindow(x, y);
    Click(3);
    Settle(*w);
    const auto popups = Popups();
    if (popups.size() != 1) return TWindowInfo{};
    return popups[0];
  }

  TTestForm f;
  std::unique_ptr<TX11Window> w;
};

TEST_F(WindowPopupTest, RightClickOpensTheMenuWhereTheClickWasAndRunsTheItemChosen) {
  f.slider->SetValue(120.0f);
  const int x = 60, y = f.slider->Bounds().top + 3;
  const TWindowInfo menu = OpenMenu(x, y);
  ASSERT_NE(menu.id, 0u);
  EXPECT_EQ(menu.id, w->MenuWindow());
  const gui::TPopupMenuView view(f.menu, TestFont());
  EXPECT_EQ(menu.rect, (gui::TRect{kParentX + x, kParentY + y, view.Size().width, view.Size().height}));
  EXPECT_EQ(Differences(Pixels(menu.id, menu.rect.width, menu.rect.height), view.Render(-1),
                        gui::TRect{0, 0, menu.rect.width, menu.rect.height}),
            0);

  // Hovering highlights the item under the pointer.
  const gui::TRect item = view.ItemRect(0).Offset(menu.rect.left, menu.rect.top);
  MoveTo(item.left + item.width / 2, item.top + item.height / 2);
  Settle(*w);
  EXPECT_EQ(Differences(Pixels(menu.id, menu.rect.width, menu.rect.height), view.Render(0),
                        gui::TRect{0, 0, menu.rect.width, menu.rect.height}),
            0);
  Click(1);
  Settle(*w);
  EXPECT_EQ(f.menuClicks, 1);
  EXPECT_EQ(f.otherClicks, 0);
  EXPECT_EQ(f.slider->Value(), 0.0f);
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(w->MenuWindow(), 0u);
  // The grabs went with the menu: another client can take pointer and keyboard.
  EXPECT_EQ(XGrabPointer(dpy, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                         CurrentTime),
            GrabSuccess);
  XUngrabPointer(dpy, CurrentTime);
  EXPECT_EQ(XGrabKeyboard(dpy, root, False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
  XUngrabKeyboard(dpy, CurrentTime);

  // The window works on as before.
  MoveInWindow(f.slider->Bounds().left + 20, f.slider->Bounds().top + 3);
  Click(1);
  Settle(*w);
  EXPECT_EQ(f.slider->Value(), f.slider->ValueAtColumn(f.slider->Bounds().left + 20));
}

enum class Dismissal { Escape, PressElsewhere, PressOnTheEditor, RightClickOnTheSlider };

std::string DismissalName(const ::testing::TestParamInfo<Dismissal>& info) {
  static const char* const names[] = {"Escape", "PressElsewhere", "PressOnTheEditor",
                                      "RightClickOnTheSlider"};
  return names[static_cast<int>(info.param)];
}

class MenuDismissalTest : public WindowPopupTest, public ::testing::WithParamInterface<Dismissal> {};

TEST_P(MenuDismissalTest, ClosesWithoutRunningAnItem) {
  f.slider->SetValue(50.0f);
  const TWindowInfo menu = OpenMenu(30, f.slider->Bounds().top + 3);
  ASSERT_NE(menu.id, 0u);
  const gui::TPopupMenuView view(f.menu, TestFont());
  const gui::TRect item = view.ItemRect(0).Offset(menu.rect.left, menu.rect.top);
  MoveTo(item.left + 5, item.top + 5);  // the pointer rests on an item
  Settle(*w);
  switch (GetParam()) {
    case Dismissal::Escape:
      Key(XK_Escape, true);
      Key(XK_Escape, false);
      break;
    case Dismissal::PressElsewhere:
      MoveTo(600, 20);
      Click(1);
      break;
    case Dismissal::PressOnTheEditor:
      MoveInWindow(f.dial->Bounds().left + 30, f.dial->Bounds().top + 30);
      Click(1);
      break;
    case Dismissal::RightClickOnTheSlider:  // the closing click opens nothing anew
      MoveInWindow(f.slider->Bounds().left + 5, f.slider->Bounds().top + 3);  // left of the menu
      Button(3, true);
      Settle(*w);  // the menu is gone before the release: the editor gets it
      Button(3, false);
      break;
  }
  Settle(*w);
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(f.menuClicks + f.otherClicks, 0);
  EXPECT_EQ(f.slider->Value(), 50.0f);
  EXPECT_EQ(f.form.FocusedControl(), nullptr);  // the closing press went no further
}

INSTANTIATE_TEST_SUITE_P(Ways, MenuDismissalTest,
                         ::testing::Values(Dismissal::Escape, Dismissal::PressElsewhere,
                                           Dismissal::PressOnTheEditor,
                                           Dismissal::RightClickOnTheSlider),
                         DismissalName);

TEST_F(WindowPopupTest, TooltipAppearsAfterTheRestBelowThePointerAndGoesWhenItMoves) {
  const int x = f.label->Bounds().left + 10, y = f.label->Bounds().top + 5;
  MoveInWindow(x, y);
  Settle(*w, 200);
  EXPECT_TRUE(Popups().empty()) << "shown before the pointer rested long enough";
  Settle(*w, static_cast<int>(gui::TForm::kHintPauseMs));
  const auto popups = Popups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].id, w->TooltipWindow());
  const gui::TTooltipView view("Visit website", TestFont());
  const gui::TRect expected{kParentX + x, kParentY + y + gui::TForm::kTooltipOffsetY, view.Size().width,
                            view.Size().height};
  EXPECT_EQ(popups[0].rect, expected);
  EXPECT_EQ(Differences(Pixels(popups[0].id, expected.width, expected.height), view.Render(),
                        gui::TRect{0, 0, expected.width, expected.height}),
            0);
  MoveInWindow(f.dial->Bounds().left + 30, f.dial->Bounds().top + 30);
  Settle(*w);
  EXPECT_TRUE(Popups().empty());
}

TEST_F(WindowPopupTest, FormWithoutLabelFontsUsesTheServersFixedFont) {
  w.reset();
  f.label->SetFont(nullptr);
  w = std::make_unique<TX11Window>(f.form, parent);
  Settle(*w);
  const TWindowInfo menu = OpenMenu(60, f.slider->Bounds().top + 3);
  ASSERT_NE(menu.id, 0u);
  // Wider than the captions' padding alone: text was laid out.
  EXPECT_GT(menu.rect.width, gui::TPopupMenuView::kTextLeft + gui::TPopupMenuView::kTextRight + 40);
  Key(XK_Escape, true);
  Key(XK_Escape, false);
  Settle(*w);
}

}  // namespace
}  // namespace x11::test
