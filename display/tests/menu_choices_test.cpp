// Menu-bar choices while a panel waits and while a drag runs its own loop:
// refused with the "close the panel first" notice unless the screen takes
// them, and then handed over as the command code of the key command they
// stand for. The finder answers as the shell's does from the command table:
// menu id 10005 stands for the command of key position 24 (a zoom), menu
// id 10006 for that of position 2 (undo).
#include <string>
#include <vector>

#include "display/input/drag_input.h"
#include "display/input/menu_choices.h"
#include "display/tests/panel_test_support.h"
#include "display/value_codes.h"
#include "platform/ui/script.h"
#include "store/screen_services.h"

namespace {

using namespace display;
namespace ui = platform::ui;

constexpr int16_t kMenuZoom = 10005;
constexpr int16_t kMenuUndo = 10006;

std::vector<std::string>& Notices() {
  static std::vector<std::string> told;
  return told;
}

// The view commands of the keys a grading screen takes.
bool ViewKeys(int16_t position) {
  return (position >= 6 && position <= 10) || position == 14 || (position >= 21 && position <= 28);
}

class MenuChoicesTest : public paneltest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    Notices().clear();
    store::NoticeTellerSet([](const char* text) { Notices().push_back(text ? text : ""); });
    MenuKeyPositionFindSet([](int16_t event, const std::function<bool(int16_t)>& taken) {
      const int16_t position = event == kMenuZoom ? 24 : event == kMenuUndo ? 2 : 0;
      return position != 0 && taken(position) ? position : int16_t{0};
    });
    CommandCodeActions actions;
    // The command runs with the screen's opt-in suspended.
    actions.commandRun = [](int16_t n) { Ran().push_back(MenuChoicesTakenNow() ? -n : n); };
    CommandCodeActionsSet(actions);
    Ran().clear();
  }
  void TearDown() override {
    MenuKeyPositionFindSet({});
    CommandCodeActionsSet({});
    store::NoticeTellerSet(nullptr);
    PanelTest::TearDown();
  }
  static std::vector<int16_t>& Ran() {
    static std::vector<int16_t> ran;
    return ran;
  }
  // One "End" button at row 2, column 2.
  void ButtonShow() {
    WindowOpen();
    PanelsReset(0);
    PanelLayoutSet(2, 2, 1, 1, 15, 7);
    int16_t none = 0;
    PanelChoicesDefine(1, kPanelButton, 1, 6, "End   ", &none);
  }
  static std::string ButtonClick() {
    store::PixelRect r;
    store::CellToPixels(0, 2, 3, 1, &r);
    return "click L " + std::to_string((r.left + r.right) / 2) + " " +
           std::to_string((r.top + r.bottom) / 2) + "\n";
  }
  static std::string Menu(int16_t id) { return "menu " + std::to_string(id) + "\n"; }
  static std::string Refusal() {
    return messages::MessageTextGet(messages::kCategoryGeneral, "gapnlmnu");
  }
  static std::string DragRefusal() {
    return messages::MessageTextGet(messages::kCategoryGeneral, "gadrgmnu");
  }
};

TEST_F(MenuChoicesTest, APanelThatDoesNotTakeMenuChoicesRefusesThemAndWaitsOn) {
  ButtonShow();
  EXPECT_EQ(Refusal(), "Close this panel first (End/Cancel).");
  ASSERT_EQ(ui::ScriptAppend(Menu(kMenuZoom) + ButtonClick()), 0);
  int16_t panel = 0, item = 0;
  const store::ValueHandle v = PanelsWait(1, &panel, &item);
  EXPECT_EQ(panel, 1);
  EXPECT_EQ(item, 1);
  EXPECT_TRUE(store::ValueIsEmpty(v));
  EXPECT_EQ(Notices(), std::vector<std::string>{Refusal()});
}

TEST_F(MenuChoicesTest, AScreenThatTakesThemGetsItsKeyCommandsAndRefusesTheRest) {
  ButtonShow();
  int16_t panel = 0, item = 0;
  store::ValueHandle v;
  {
    const MenuChoicesTaken taken(ViewKeys);
    EXPECT_TRUE(MenuChoicesTakenNow());
    // Undo is no view command: refused, and the wait goes on to the zoom,
    // which ends it as the key Page Up does: code -(100 + 24), panel 0.
    ASSERT_EQ(ui::ScriptAppend(Menu(kMenuUndo) + Menu(kMenuZoom)), 0);
    v = PanelsWait(1, &panel, &item);
    EXPECT_EQ(panel, 0);
    EXPECT_EQ(item, -124);
    EXPECT_EQ(ValueCommandCode(4, v), -124);
    EXPECT_EQ(v.tag, 1);
    EXPECT_EQ(Notices(), std::vector<std::string>{Refusal()});
  }
  // The screen runs it after its wait as it runs the key: the command at
  // position 24.
  ValueCommandCode(2, v);
  EXPECT_EQ(Ran(), std::vector<int16_t>{24});
  // The opt-in ends with the screen's wait: the next panel refuses again.
  EXPECT_FALSE(MenuChoicesTakenNow());
  Notices().clear();
  ASSERT_EQ(ui::ScriptAppend(Menu(kMenuZoom) + ButtonClick()), 0);
  PanelsWait(1, &panel, &item);
  EXPECT_EQ(panel, 1);
  EXPECT_EQ(Notices(), std::vector<std::string>{Refusal()});
}

TEST_F(MenuChoicesTest, NestedScreensAndAMissingFinder) {
  store::ValueHandle v;
  {
    const MenuChoicesTaken outer(ViewKeys);
    {
      // An inner screen that takes undo only.
      const MenuChoicesTaken inner([](int16_t position) { return position == 2; });
      EXPECT_EQ(MenuChoiceToValue(kMenuZoom, 0, v), 0);
      ASSERT_EQ(MenuChoiceToValue(kMenuUndo, 0, v), 1);
      EXPECT_EQ(ValueCommandCode(4, v), -102);
    }
    ASSERT_EQ(MenuChoiceToValue(kMenuZoom, 0, v), 1);
    EXPECT_EQ(MenuChoiceToValue(kMenuUndo, 0, v), 0);
    {
      // Suspended while a taken command runs nested.
      const MenuChoicesTaken suspended(nullptr);
      EXPECT_FALSE(MenuChoicesTakenNow());
      EXPECT_EQ(MenuChoiceToValue(kMenuZoom, 0, v), 0);
    }
    EXPECT_TRUE(MenuChoicesTakenNow());
    // Not a menu event (a popup choice, the wheel): never a menu choice.
    EXPECT_EQ(MenuChoiceToValue(20001, 0, v), 0);
    EXPECT_EQ(MenuChoiceToValue(29001, 0, v), 0);
    // Without the shell's finder no menu choice becomes a code.
    MenuKeyPositionFindSet({});
    EXPECT_EQ(MenuChoiceToValue(kMenuZoom, 0, v), 0);
  }
}

TEST_F(MenuChoicesTest, TheDragHandsMenuChoicesOnOnlyWhenTheScreenTakesThem) {
  WindowOpen();
  DragInput in;
  {
    const MenuChoicesTaken taken(ViewKeys);
    ASSERT_EQ(ui::ScriptAppend(Menu(kMenuZoom) + Menu(kMenuUndo)), 0);
    ASSERT_TRUE(DragInputNext(in));
    EXPECT_EQ(in.kind, DragInput::kView);
    EXPECT_EQ(in.event, kMenuZoom);
    DragViewCommand(in.event);
    EXPECT_EQ(Ran(), std::vector<int16_t>{24});
    EXPECT_TRUE(Notices().empty());
    ASSERT_TRUE(DragInputNext(in));
    EXPECT_EQ(in.kind, DragInput::kView);
    EXPECT_EQ(in.event, kMenuUndo);
    DragViewCommand(in.event);
    EXPECT_EQ(Ran(), std::vector<int16_t>{24}) << "undo does not run";
    // No panel is open during a drag: the notice says what runs there.
    EXPECT_EQ(DragRefusal(), "Only view commands run during this step.");
    EXPECT_EQ(Notices(), std::vector<std::string>{DragRefusal()});
  }
  // Another drag reads past a menu choice to the click after it.
  ASSERT_EQ(ui::ScriptAppend(Menu(kMenuZoom) + "click L 40 50\n"), 0);
  ASSERT_TRUE(DragInputNext(in));
  EXPECT_EQ(in.kind, DragInput::kLeft);
  EXPECT_EQ(in.x, 40);
  EXPECT_EQ(in.y, 50);
  EXPECT_EQ(Ran(), std::vector<int16_t>{24});
}

// The keys of a drag come with their position in the key table; those of
// the view commands (F6, Page Up) run their command of the key chain nested,
// with the screen's opt-in suspended; F2 (undo) and Home run nothing, and
// a typed Escape is a character, not a key position.
TEST_F(MenuChoicesTest, TheDragRunsTheViewCommandsOfKeysOnly) {
  WindowOpen();
  const MenuChoicesTaken taken(ViewKeys);
  ASSERT_EQ(ui::ScriptAppend("key F6\nkey PGUP\nkey F2\nkey HOME\nkey ESC\n"), 0);
  struct Case {
    int16_t key;
    char character;
    bool runs;
  } cases[] = {{6, 0, true}, {24, 0, true}, {2, 0, false}, {29, 0, false}, {0, 27, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    DragInput in;
    ASSERT_TRUE(DragInputNext(in));
    EXPECT_EQ(in.kind, DragInput::kKey);
    EXPECT_EQ(in.key, c.key);
    EXPECT_EQ(in.character, c.character);
    Ran().clear();
    EXPECT_EQ(DragKeyCommand(in.key), c.runs);
    EXPECT_EQ(Ran(), c.runs ? std::vector<int16_t>{c.key} : std::vector<int16_t>{});
  }
  EXPECT_TRUE(Notices().empty());
}

}  // namespace
