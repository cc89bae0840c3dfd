/*
 * Sends events straight to controls and checks which handlers run, in what order, and what the
 * default handling then does to state, cursor and parent. Handlers made by Note and the
 * HandleEvent overrides of the probe classes can write to one shared Trace, so a single joined
 * string shows the order across handler lists and default handling. Tests about bubbling attach
 * their tree to a TestWindow, which also supplies the last mouse position and the hover controls.
 * The table-driven dispatch and press tests build fresh controls per row, so nothing carries over
 * between rows.
 */
#include <algorithm>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/cursor_api.h"
#include "tests/support/test_window.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "ui/framework/hbox.h"

namespace {

using ui::EventArgs;
using ui::EventType;

// The lists that ran, in order, and the default handling as "default".
using Trace = std::vector<std::string>;

// The handler holds a reference to the trace, so the trace must outlive the handler's last call;
// the name is copied. `result` goes back to the dispatcher, where false ends the running list and
// holds back what follows unless a later list returns true.
ui::EventCallback Note(Trace& trace, const std::string& name, bool result = true) {
  return [&trace, name, result](EventArgs*) {
    trace.push_back(name);
    return result;
  };
}

// A control that records what reached its default handling and its activations.
class ProbeControl : public ui::Control {
 public:
  std::vector<EventType> handled;
  // Null until a test sets it; from then on an event that reaches the default handling adds
  // "default" to it.
  Trace* trace = nullptr;
  int activations = 0;
  // An int, so the cursor test can also return values such as 3 and -1.
  int cursor_type = ui::kCursorArrow;

  // Does not call the base, so an activation has no effect here beyond the count.
  void Activate() override { ++activations; }
  int GetCursorType() const override { return cursor_type; }

 protected:
  // Recording comes before the base call, because that call may pass the event on to the parent,
  // whose own record then follows this one.
  bool HandleEvent(EventArgs& args) override {
    handled.push_back(args.Type);
    if (trace)
      trace->push_back("default");
    return Control::HandleEvent(args);
  }
};

class ProbeBox : public ui::HBox {
 public:
  // Includes events bubbled up from children, which is how tests see whether a child took an event
  // or passed it on.
  std::vector<EventType> handled;
  Trace* trace = nullptr;
  int leaves = 0;  // leaves that changed the state

 protected:
  // Counts a leave only when the base reports a change, so a leave that the box ignores because
  // the mouse is still inside it adds nothing. The result is handed back unchanged to keep the
  // base behaviour.
  bool MouseLeave(EventArgs& args) override {
    bool changed = Box::MouseLeave(args);
    leaves += changed ? 1 : 0;
    return changed;
  }

  bool HandleEvent(EventArgs& args) override {
    handled.push_back(args.Type);
    if (trace)
      trace->push_back("default");
    return Box::HandleEvent(args);
  }
};

bool Saw(const std::vector<EventType>& handled, EventType type) {
  return std::find(handled.begin(), handled.end(), type) != handled.end();
}

// Gives a tree its window: only children added to a box in a window know their parent, and
// events bubble along those links.
template <typename Root>
Root* AttachTo(test::TestWindow& window, Root* root) {
  window.AttachRoot(root);
  // Handing the pointer back with its own type lets a test create, attach and keep a ProbeBox in
  // one expression, without a cast.
  return root;
}

// Puts one space between words and none in front: {"code", "all"} gives "code all", and an empty
// trace gives "", the expected text when no handler ran.
std::string Joined(const Trace& trace) {
  std::string text;
  for (const std::string& word : trace)
    text += (text.empty() ? "" : " ") + word;
  return text;
}

// Words match whole and by case. A capital letter or a space on either side makes a different
// word, so "ALL" and "all " give kEventNone, not kEventAll.
TEST(ParseEventTypeTest, TakesTheSkinWordsExactlyAndNothingElse) {
  const std::pair<const wchar_t*, EventType> cases[] = {
      {L"all", ui::kEventAll},
      {L"keydown", ui::kEventKeyDown},
      {L"keyup", ui::kEventKeyUp},
      {L"char", ui::kEventChar},
      {L"syskey", ui::kEventSysKey},
      {L"mousemove", ui::kEventMouseMove},
      {L"mouseenter", ui::kEventMouseEnter},
      {L"mouseleave", ui::kEventMouseLeave},
      {L"mousehover", ui::kEventMouseHover},
      {L"buttondown", ui::kEventButtonDown},
      {L"buttonup", ui::kEventButtonUp},
      {L"rbuttondown", ui::kEventRButtonDown},
      {L"doubleclick", ui::kEventDoubleClick},
      {L"menu", ui::kEventMenu},
      {L"scrollwheel", ui::kEventScrollWheel},
      {L"setfocus", ui::kEventSetFocus},
      {L"killfocus", ui::kEventKillFocus},
      {L"windowclose", ui::kEventWindowClose},
      {L"setcursor", ui::kEventSetCursor},
      {L"select", ui::kEventSelect},
      {L"unselect", ui::kEventUnselect},
      {L"return", ui::kEventReturn},
      {L"tab", ui::kEventTab},
      {L"scrollchange", ui::kEventScrollChange},
      {L"valuechange", ui::kEventValueChange},
      // Not skin words: skins cannot reach these types, nor misspell the others.
      {L"click", ui::kEventNone},
      {L"rbuttonup", ui::kEventNone},
      {L"resize", ui::kEventNone},
      {L"ButtonDown", ui::kEventNone},
      {L"ALL", ui::kEventNone},
      {L" all", ui::kEventNone},
      {L"all ", ui::kEventNone},
      {L"", ui::kEventNone},
  };
  // The failure message narrows the wide word one character at a time, which loses nothing because
  // the words are plain ASCII.
  for (const auto& [word, type] : cases)
    EXPECT_EQ(type, ui::ParseEventType(word)) << "\"" << std::string(word, word + wcslen(word));
}

// An empty optional attaches no handler to that list; a value attaches one that returns it. The
// fields stand in the order the lists run: code, code_all, xml, xml_all, then the default
// handling.
struct ControlListCase {
  const char* name;
  std::optional<bool> code;
  std::optional<bool> code_all;
  std::optional<bool> xml;
  std::optional<bool> xml_all;
  const char* expected;
};

// The latest result decides what comes next. A false from the code list would hold back the xml
// lists and the default handling, but the code "all" list still runs and can lift the stop. In the
// second row code returns false, "all" returns true, and so xml and the default handling follow.
// In the third row "all" turns an earlier true into a stop, and the xml handler is not reached.
TEST(ControlDispatchTest, ListResultsDecideWhatRunsNext) {
  const ControlListCase cases[] = {
      {"code false stops xml and default", false, {}, true, true, "code"},
      {"all true after code false lets them run", false, true, true, {}, "code all xml default"},
      {"all false after code true", true, false, true, {}, "code all"},
      {"xml false stops default", {}, {}, false, {}, "xml"},
      {"xml all true undoes xml false", {}, {}, false, true, "xml xmlall default"},
      {"xml all false", true, {}, true, false, "code xml xmlall"},
      {"nothing attached", {}, {}, {}, {}, "default"},
  };
  for (const ControlListCase& c : cases) {
    Trace trace;
    ProbeControl control;
    control.trace = &trace;
    // Asks whether the optional holds a value, not what the value is, so a row with false still
    // attaches a handler.
    if (c.code)
      control.AttachEvent(ui::kEventClick, Note(trace, "code", *c.code));
    if (c.code_all)
      control.AttachEvent(ui::kEventAll, Note(trace, "all", *c.code_all));
    if (c.xml)
      control.AttachXmlEvent(ui::kEventClick, Note(trace, "xml", *c.xml));
    if (c.xml_all)
      control.AttachXmlEvent(ui::kEventAll, Note(trace, "xmlall", *c.xml_all));
    control.SendEvent(ui::kEventClick);
    EXPECT_EQ(c.expected, Joined(trace)) << c.name;
  }
}

// The second of three select handlers returns false, so the trace ends with it and "third" is not
// reached. The unselect handler stays silent because handlers are kept by event type.
TEST(ControlDispatchTest, AFalseHandlerEndsItsListInOrder) {
  Trace trace;
  ui::Control control;
  control.AttachEvent(ui::kEventSelect, Note(trace, "first"));
  control.AttachEvent(ui::kEventSelect, Note(trace, "second", false));
  control.AttachEvent(ui::kEventSelect, Note(trace, "third"));
  control.AttachEvent(ui::kEventUnselect, Note(trace, "other type"));
  control.SendEvent(ui::kEventSelect);
  EXPECT_EQ("first second", Joined(trace));
}

// Handlers on kEventAll would record an event that went through the lists, so a trace holding just
// "default" shows that both the code and the xml list were passed over.
TEST(ControlDispatchTest, InternalTypesAndOthersEventsSkipTheHandlers) {
  Trace trace;
  ProbeControl control;
  control.trace = &trace;
  control.AttachEvent(ui::kEventAll, Note(trace, "all"));
  control.AttachXmlEvent(ui::kEventAll, Note(trace, "xmlall"));

  control.SendEvent(ui::kEventInternalMenu);
  EXPECT_EQ("default", Joined(trace));

  trace.clear();
  // SendEvent names the control itself as sender. To offer it an event from another control, the
  // arguments are filled in by hand and given to DispatchEvent.
  ui::Control other;
  EventArgs args;
  args.Type = ui::kEventClick;
  args.Sender = &other;
  control.DispatchEvent(args);
  EXPECT_EQ("default", Joined(trace));
}

// Handlers added during a dispatch wait for the next one, so the first event leaves the count at
// 0. The outer handler stays attached and adds 64 more during the second event, but those wait
// too: the count becomes 64, not 128.
TEST(ControlDispatchTest, AHandlerMayAttachToTheListItRunsIn) {
  ui::Control control;
  int extra_calls = 0;
  control.AttachEvent(ui::kEventClick, [&](EventArgs*) {
    // Enough to move the list's storage while it runs.
    for (int i = 0; i < 64; ++i) {
      control.AttachEvent(ui::kEventClick, [&](EventArgs*) {
        ++extra_calls;
        // With false the list would end at the first of these handlers and the count would stop at
        // 1.
        return true;
      });
    }
    return true;
  });
  control.SendEvent(ui::kEventClick);
  EXPECT_EQ(0, extra_calls);
  control.SendEvent(ui::kEventClick);
  EXPECT_EQ(64, extra_calls);
}

// An empty optional again means no handler. `code` and `xml` are the box's own lists; the bubbled
// lists come after them, also for an event the box sends itself.
struct BoxListCase {
  const char* name;
  std::optional<bool> code;
  std::optional<bool> xml;
  std::optional<bool> bubbled;
  std::optional<bool> bubbled_all;
  std::optional<bool> bubbled_xml;
  const char* expected;
};

// The result of the own lists carries over into the bubbled ones. In the second row code returns
// false and its xml handler is skipped, then the bubbled handler returns true, so the bubbled xml
// handler and the default handling run. Where no bubbled handler changes it, a false from an own
// list stands to the end, as in the first and last rows.
TEST(BoxDispatchTest, OwnHandlersThenBubbledHandlersForItsOwnEvents) {
  const BoxListCase cases[] = {
      {"own false skips own xml and ends", false, true, {}, {}, {}, "code"},
      {"bubbled true undoes own false",
       false,
       true,
       true,
       {},
       true,
       "code bubbled bubbledxml default"},
      {"bubbled false skips bubbled xml", {}, true, false, {}, true, "xml bubbled"},
      {"bubbled all true undoes bubbled false",
       {},
       {},
       false,
       true,
       true,
       "bubbled bubbledall bubbledxml default"},
      {"bubbled xml false stops default", true, {}, {}, {}, false, "code bubbledxml"},
      {"own xml false ends without bubbled lists", {}, false, {}, {}, {}, "xml"},
  };
  for (const BoxListCase& c : cases) {
    Trace trace;
    ProbeBox box;
    box.trace = &trace;
    if (c.code)
      box.AttachEvent(ui::kEventClick, Note(trace, "code", *c.code));
    if (c.xml)
      box.AttachXmlEvent(ui::kEventClick, Note(trace, "xml", *c.xml));
    if (c.bubbled)
      box.AttachBubbledEvent(ui::kEventClick, Note(trace, "bubbled", *c.bubbled));
    if (c.bubbled_all)
      box.AttachBubbledEvent(ui::kEventAll, Note(trace, "bubbledall", *c.bubbled_all));
    // The final true puts the handler in the bubbled xml list instead of the bubbled code list.
    if (c.bubbled_xml)
      box.AttachBubbledEvent(ui::kEventClick, Note(trace, "bubbledxml", *c.bubbled_xml), true);
    box.SendEvent(ui::kEventClick);
    EXPECT_EQ(c.expected, Joined(trace)) << c.name;
  }
}

// The sender stays the control where the event began, not the box it has reached. The expected
// list is therefore the child twice, once noted by the inner box and once by the outer one.
TEST(BoxDispatchTest, UnhandledEventsBubbleToEveryAncestorWithTheirSender) {
  Trace trace;
  test::TestWindow window;
  ProbeBox* outer = AttachTo(window, new ProbeBox);
  auto* inner = new ProbeBox;
  auto* child = new ProbeControl;
  outer->Add(inner);
  inner->Add(child);
  std::vector<ui::Control*> senders;
  auto note_sender = [&senders](EventArgs* args) {
    senders.push_back(args->Sender);
    return true;
  };
  inner->AttachEvent(ui::kEventKeyDown, Note(trace, "inner own"));
  inner->AttachBubbledEvent(ui::kEventKeyDown, note_sender);
  outer->AttachBubbledEvent(ui::kEventAll, note_sender, true);

  // The default handling of these controls does not take a key press, so the event climbs from the
  // child through the inner box to the outer one.
  child->SendEvent(ui::kEventKeyDown);

  EXPECT_TRUE(trace.empty()) << "a box's own handlers are not for its children's events";
  EXPECT_EQ((std::vector<ui::Control*>{child, child}), senders);
  EXPECT_TRUE(Saw(child->handled, ui::kEventKeyDown));
  EXPECT_TRUE(Saw(inner->handled, ui::kEventKeyDown));
  EXPECT_TRUE(Saw(outer->handled, ui::kEventKeyDown));
}

// Where in the dispatch the handler that deletes its control sits.
enum class DeleterList { kCode, kCodeAll, kXml, kXmlAll };

// Each expected text holds the lists that ran before the deleting one. With the deleter in the xml
// list, code and "all" have already run, which gives "code all". Later lists and the parent must
// see nothing, because the control they would work on is gone.
TEST(DispatchLifetimeTest, AHandlerThatDeletesItsControlEndsTheDispatch) {
  const std::pair<DeleterList, const char*> cases[] = {
      {DeleterList::kCode, ""},
      {DeleterList::kCodeAll, "code"},
      {DeleterList::kXml, "code all"},
      {DeleterList::kXmlAll, "code all xml"},
  };
  for (const auto& [deleter_list, expected] : cases) {
    // A lambda cannot capture a structured binding in C++17, so `attach` below uses this copy.
    const DeleterList where = deleter_list;
    Trace trace;
    Trace parent_trace;
    test::TestWindow window;
    ProbeBox* parent = AttachTo(window, new ProbeBox);
    parent->trace = &parent_trace;
    // Without delayed destruction, Remove deletes the control while its handler is still running,
    // which is the case under test.
    parent->SetDelayedDestroy(false);
    // Listening for kEventAll on both bubbled lists catches an event of whatever type that still
    // climbs to the parent after the deletion.
    parent->AttachBubbledEvent(ui::kEventAll, Note(parent_trace, "bubbled"));
    parent->AttachBubbledEvent(ui::kEventAll, Note(parent_trace, "bubbledxml"), true);
    auto* before = new ui::Control;
    auto* doomed = new ProbeControl;
    auto* after = new ui::Control;
    parent->Add(before);
    parent->Add(doomed);
    parent->Add(after);
    auto remove_doomed = [parent, doomed](EventArgs*) {
      parent->Remove(doomed);
      // Touches neither captured pointer after Remove: the control is gone by now, and the closure
      // stored with it may be too.
      return true;
    };
    // In the chosen list the remover goes in first and the Note handler second. If that list went
    // on after the deletion, its name would show up in the trace; for kCodeAll the text would be
    // "code all" instead of "code".
    auto attach = [&](DeleterList list, EventType type, const std::string& name, bool xml) {
      if (where == list)
        xml ? doomed->AttachXmlEvent(type, remove_doomed)
            : doomed->AttachEvent(type, remove_doomed);
      xml ? doomed->AttachXmlEvent(type, Note(trace, name))
          : doomed->AttachEvent(type, Note(trace, name));
    };
    attach(DeleterList::kCode, ui::kEventClick, "code", false);
    attach(DeleterList::kCodeAll, ui::kEventAll, "all", false);
    attach(DeleterList::kXml, ui::kEventClick, "xml", true);
    attach(DeleterList::kXmlAll, ui::kEventAll, "xmlall", true);

    doomed->SendEvent(ui::kEventClick);

    // `doomed` points to a deleted control from here on, so the checks read just the traces and
    // the parent's remaining children.
    EXPECT_EQ(expected, Joined(trace));
    EXPECT_TRUE(parent_trace.empty()) << Joined(parent_trace);
    ASSERT_EQ(2, parent->GetCount());
    EXPECT_EQ(before, parent->GetItemAt(0));
    EXPECT_EQ(after, parent->GetItemAt(1));
  }
}

// This time the deleted control is a box on the event's way up, not the sender. The dispatch has
// to stop in two places: later handlers in the same list must not run, and the outer box must not
// receive the event.
TEST(DispatchLifetimeTest, ABubbledHandlerThatDeletesItsBoxStopsTheEventThere) {
  Trace outer_trace;
  test::TestWindow window;
  ProbeBox* outer = AttachTo(window, new ProbeBox);
  outer->trace = &outer_trace;
  outer->SetDelayedDestroy(false);
  outer->AttachBubbledEvent(ui::kEventAll, Note(outer_trace, "bubbled"));
  auto* sibling = new ui::Control;
  auto* inner = new ui::HBox;
  outer->Add(sibling);
  outer->Add(inner);
  auto* child = new ui::Control;
  inner->Add(child);
  inner->Add(new ui::Control);
  int after_delete = 0;
  inner->AttachBubbledEvent(ui::kEventButtonDown, [outer, inner](EventArgs*) {
    outer->Remove(inner);
    return true;
  });
  // Sits behind the deleting handler in the same list, so a count above 0 would mean the list went
  // on after its box was deleted.
  inner->AttachBubbledEvent(ui::kEventButtonDown, [&after_delete](EventArgs*) {
    ++after_delete;
    return true;
  });

  // A child with the mouse enabled would take the press itself, and the inner box's bubbled
  // handlers would not be reached.
  child->SetMouseEnabled(false);
  child->SendEvent(ui::kEventButtonDown);

  EXPECT_EQ(0, after_delete);
  EXPECT_TRUE(outer_trace.empty()) << Joined(outer_trace);
  ASSERT_EQ(1, outer->GetCount());
  EXPECT_EQ(sibling, outer->GetItemAt(0));
}

// The window's position replaces the point only when both coordinates are zero: {0, 0} becomes
// {30, 40}, while {5, 0} and {0, 6} stay as they were given.
TEST(SendEventTest, AZeroPointBecomesTheWindowsLastMousePosition) {
  // Fixes the time, so the event's timestamp can be compared with an exact number.
  test::ScopedTestClock clock(4321);
  test::TestWindow window;
  auto* root = new ui::Control;
  window.AttachRoot(root);
  window.SetLastMousePos({30, 40});
  std::vector<EventArgs> seen;
  root->AttachEvent(ui::kEventAll, [&seen](EventArgs* args) {
    // Copies the arguments, so the three events can be compared after the last one has been sent.
    seen.push_back(*args);
    return true;
  });

  // The arguments other than the point have distinct nonzero values, so one that is lost or
  // swapped on the way shows up below.
  root->SendEvent(ui::kEventClick, 7, -8, L'k', {0, 0}, 0.5f);
  root->SendEvent(ui::kEventClick, 0, 0, 0, {5, 0});
  root->SendEvent(ui::kEventClick, 0, 0, 0, {0, 6});

  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ(ui::kEventClick, seen[0].Type);
  EXPECT_EQ(root, seen[0].Sender);
  EXPECT_EQ(4321u, seen[0].Timestamp);
  EXPECT_EQ(30, seen[0].MousePoint.x);
  EXPECT_EQ(40, seen[0].MousePoint.y);
  EXPECT_EQ(7u, seen[0].WParam);
  EXPECT_EQ(-8, seen[0].LParam);
  EXPECT_EQ(L'k', seen[0].KeyChar);
  EXPECT_EQ(0.5f, seen[0].Pressure);
  EXPECT_EQ(5, seen[1].MousePoint.x);
  EXPECT_EQ(0, seen[1].MousePoint.y);
  EXPECT_EQ(0, seen[2].MousePoint.x);
  EXPECT_EQ(6, seen[2].MousePoint.y);
}

TEST(SendEventTest, AControlWithoutAWindowKeepsTheZeroPoint) {
  ui::Control control;
  // Starts away from zero, so zeros at the end also prove that the handler ran.
  POINT seen = {-1, -1};
  control.AttachEvent(ui::kEventClick, [&seen](EventArgs* args) {
    seen = args->MousePoint;
    return true;
  });
  control.SendEvent(ui::kEventClick);
  EXPECT_EQ(0, seen.x);
  EXPECT_EQ(0, seen.y);
}

// The parent's bubbled handler runs only when a child passes the press on, so `bubbled` tells the
// two children apart: it stays empty for the first and gains one entry for the one whose mouse is
// off.
TEST(DefaultHandlingTest, AMouseDisabledControlPassesMouseEventsToItsParent) {
  test::TestWindow window;
  ProbeBox* parent = AttachTo(window, new ProbeBox);
  auto* child = new ProbeControl;
  parent->Add(child);
  std::vector<EventArgs> bubbled;
  parent->AttachBubbledEvent(ui::kEventButtonDown, [&bubbled](EventArgs* args) {
    bubbled.push_back(*args);
    return true;
  });

  child->SendEvent(ui::kEventButtonDown);
  EXPECT_TRUE(bubbled.empty()) << "an enabled mouse takes its button down";
  EXPECT_EQ(ui::kControlStatePushed, child->GetState());

  auto* deaf = new ProbeControl;
  parent->Add(deaf);
  deaf->SetMouseEnabled(false);
  deaf->SendEvent(ui::kEventButtonDown);
  ASSERT_EQ(1u, bubbled.size());
  EXPECT_EQ(deaf, bubbled[0].Sender);
  EXPECT_EQ(ui::kEventButtonDown, bubbled[0].Type);
  EXPECT_EQ(ui::kControlStateNormal, deaf->GetState());
  EXPECT_FALSE(deaf->IsMouseDown());
  EXPECT_EQ(ui::kControlStatePushed, parent->GetState()) << "the parent takes the press";
}

// Being enabled decides whether focus changes the control, not whether the event is taken: the
// parent sees nothing in either run.
TEST(DefaultHandlingTest, FocusEventsChangeAnEnabledControlAndAreAlwaysTaken) {
  for (bool enabled : {true, false}) {
    test::TestWindow window;
    ProbeBox* parent = AttachTo(window, new ProbeBox);
    auto* control = new ProbeControl;
    parent->Add(control);
    control->SetEnabled(enabled);
    // Read instead of assumed, because a disabled control need not be in the normal state.
    const ui::ControlStateType state_before = control->GetState();

    control->SendEvent(ui::kEventInternalSetFocus);
    if (enabled) {
      EXPECT_EQ(ui::kControlStateHot, control->GetState());
      EXPECT_EQ(255, control->GetHotAlpha());
      EXPECT_TRUE(control->IsFocused());
    } else {
      EXPECT_EQ(state_before, control->GetState());
      EXPECT_EQ(0, control->GetHotAlpha());
      EXPECT_FALSE(control->IsFocused());
    }

    control->SendEvent(ui::kEventInternalKillFocus);
    EXPECT_EQ(enabled ? ui::kControlStateNormal : state_before, control->GetState());
    EXPECT_EQ(0, control->GetHotAlpha());
    EXPECT_FALSE(control->IsFocused());
    EXPECT_TRUE(parent->handled.empty()) << "enabled " << enabled;
  }
}

// Restores the cursor a test found.
class CursorScope {
 public:
  ~CursorScope() { SetCursor(saved_); }

 private:
  // Read when the scope object is created, so the scope has to be declared before the test's first
  // SetCursor call.
  HCURSOR saved_ = GetCursor();
};

// Disabling turns the hand into an arrow but leaves the I-beam as it is. Types 3 and -1 match none
// of the handled cursors, so the control passes the event on and the parent's own cursor type, the
// arrow, is shown.
TEST(DefaultHandlingTest, SetCursorShowsTheCursorOfTheControlsType) {
  CursorScope cursor_scope;
  struct Case {
    int type;
    bool enabled;
    LPCWSTR cursor;  // null: the event goes to the parent, which shows its arrow
  };
  const Case cases[] = {
      {ui::kCursorArrow, true, IDC_ARROW},
      {ui::kCursorHand, true, IDC_HAND},
      {ui::kCursorHand, false, IDC_ARROW},
      {ui::kCursorHandIbeam, true, IDC_IBEAM},
      {ui::kCursorHandIbeam, false, IDC_IBEAM},
      {3, true, nullptr},
      {-1, true, nullptr},
  };
  for (const Case& c : cases) {
    test::TestWindow window;
    ProbeBox* parent = AttachTo(window, new ProbeBox);
    auto* control = new ProbeControl;
    parent->Add(control);
    control->cursor_type = c.type;
    control->SetEnabled(c.enabled);
    // Clears the cursor, so an arrow left by the row before cannot pass for one set in this row.
    SetCursor(nullptr);

    control->SendEvent(ui::kEventSetCursor);

    // With a null instance, LoadCursorW returns a shared handle for a system cursor, so equal
    // handles mean the same cursor.
    HCURSOR expected = LoadCursorW(nullptr, c.cursor ? c.cursor : IDC_ARROW);
    EXPECT_EQ(expected, GetCursor()) << "type " << c.type << " enabled " << c.enabled;
    // An arrow on screen could come from the control or from its parent; whether the parent
    // handled the event tells which.
    EXPECT_EQ(c.cursor == nullptr, Saw(parent->handled, ui::kEventSetCursor)) << "type " << c.type;
  }
}

// Of the four combinations, only a used menu on an enabled control gives kEventMenu. The other
// three pass the internal request on to the parent.
TEST(DefaultHandlingTest, AMenuRequestBecomesAMenuEventOnlyWhereAMenuIsUsed) {
  for (bool used : {true, false}) {
    for (bool enabled : {true, false}) {
      test::TestWindow window;
      auto* parent = new ProbeBox;
      auto* control = new ProbeControl;
      parent->Add(control);
      window.AttachRoot(parent);
      window.SetLastMousePos({12, 34});
      control->SetContextMenuUsed(used);
      control->SetEnabled(enabled);
      std::vector<EventArgs> menus;
      control->AttachEvent(ui::kEventMenu, [&menus](EventArgs* args) {
        menus.push_back(*args);
        return true;
      });

      // The key and the point are there to be dropped: the menu event keeps 5 and 6 as its
      // parameters, but has key 0 and the window's last mouse position {12, 34} instead of {1, 2}.
      control->SendEvent(ui::kEventInternalMenu, 5, 6, L'x', {1, 2});

      bool expect_menu = used && enabled;
      // Exactly one of two things may happen, a menu event here or the request reaching the
      // parent, so the two flags must differ.
      EXPECT_NE(expect_menu, Saw(parent->handled, ui::kEventInternalMenu))
          << "used " << used << " enabled " << enabled;
      ASSERT_EQ(expect_menu ? 1u : 0u, menus.size());
      if (!expect_menu)
        continue;
      EXPECT_EQ(control, menus[0].Sender);
      EXPECT_EQ(5u, menus[0].WParam);
      EXPECT_EQ(6, menus[0].LParam);
      EXPECT_EQ(0, menus[0].KeyChar);
      EXPECT_EQ(12, menus[0].MousePoint.x);
      EXPECT_EQ(34, menus[0].MousePoint.y);
    }
  }
}

// What the window does when the mouse moves onto `to` (null: out of every control): the control
// under the mouse changes first, then the old one leaves and the new one is entered.
void MoveMouse(test::TestWindow& window, ui::Control* to) {
  ui::Control* from = window.GetHoverControl();
  // Has to come before the leave: a box that receives a child's leave needs the new control to
  // tell whether the mouse is still inside it. Otherwise the box would lose its hot state for a
  // moment and regain it on the enter.
  window.SetNewHover(to);
  if (from)
    from->SendEvent(ui::kEventMouseLeave);
  window.SetHover(to);
  if (to)
    to->SendEvent(ui::kEventMouseEnter);
}

// A box is hot while the mouse is over it or over its child. Moving between the two changes just
// the child, and going to the sibling takes both back to normal.
TEST(HoverTest, ABoxStaysHotWhileTheMouseMovesBetweenItAndItsChildren) {
  test::TestWindow window;
  auto* root = new ui::HBox;
  auto* box = new ProbeBox;
  auto* child = new ui::Control;
  auto* sibling = new ui::Control;
  root->Add(box);
  root->Add(sibling);
  box->Add(child);
  window.AttachRoot(root);
  // Gives the states in the order box, child, sibling, which is how the expected vectors below are
  // to be read.
  auto states = [&] {
    return std::vector<int>{box->GetState(), child->GetState(), sibling->GetState()};
  };
  constexpr int kNormal = ui::kControlStateNormal;
  constexpr int kHot = ui::kControlStateHot;

  MoveMouse(window, child);
  EXPECT_EQ((std::vector<int>{kHot, kHot, kNormal}), states()) << "onto the child";
  MoveMouse(window, box);
  EXPECT_EQ((std::vector<int>{kHot, kNormal, kNormal}), states()) << "child to box";
  // The final states would look the same if the box had left and been entered again within one
  // move, so the count has to show that no leave took effect.
  EXPECT_EQ(0, box->leaves) << "not even for a moment";
  MoveMouse(window, child);
  EXPECT_EQ((std::vector<int>{kHot, kHot, kNormal}), states()) << "box to child";
  MoveMouse(window, sibling);
  EXPECT_EQ((std::vector<int>{kNormal, kNormal, kHot}), states()) << "child to outside the box";
  MoveMouse(window, box);
  EXPECT_EQ((std::vector<int>{kHot, kNormal, kNormal}), states()) << "onto the box";
  MoveMouse(window, nullptr);
  EXPECT_EQ((std::vector<int>{kNormal, kNormal, kNormal}), states()) << "out of the window";
}

// A box accepts an enter from below only if the window's new hover control lies within it.
// Otherwise it keeps its state and does not pass the event further up.
TEST(HoverTest, AnEnterFromADescendantIsDroppedWhenTheMouseIsElsewhere) {
  test::TestWindow window;
  auto* root = new ProbeBox;
  auto* box = new ProbeBox;
  auto* child = new ui::Control;
  auto* sibling = new ui::Control;
  root->Add(box);
  root->Add(sibling);
  box->Add(child);
  window.AttachRoot(root);

  // Names the sibling as the new hover control while the child sends the enter, a mismatch that
  // MoveMouse cannot produce because it uses one control for both.
  window.SetNewHover(sibling);
  child->SendEvent(ui::kEventMouseEnter);
  EXPECT_EQ(ui::kControlStateHot, child->GetState()) << "the sender itself is entered";
  EXPECT_EQ(ui::kControlStateNormal, box->GetState());
  EXPECT_FALSE(Saw(root->handled, ui::kEventMouseEnter)) << "dropped at the box";

  // No control under the mouse counts as elsewhere too, so the box drops this enter as well.
  window.SetNewHover(nullptr);
  child->SendEvent(ui::kEventMouseEnter);
  EXPECT_EQ(ui::kControlStateNormal, box->GetState());
  EXPECT_FALSE(Saw(root->handled, ui::kEventMouseEnter));
}

// A disabled control does not become hot on enter. A pushed one ignores both events, so moving the
// mouse out and back does not end its pressed state.
TEST(HoverTest, OnlyAnEnabledControlInTheRightStateChangesOnEnterAndLeave) {
  ui::Control control;
  control.SetEnabled(false);
  control.SendEvent(ui::kEventMouseEnter);
  EXPECT_NE(ui::kControlStateHot, control.GetState());

  control.SetEnabled(true);
  control.SetState(ui::kControlStatePushed);
  control.SendEvent(ui::kEventMouseEnter);
  EXPECT_EQ(ui::kControlStatePushed, control.GetState()) << "a pressed control stays pressed";
  control.SendEvent(ui::kEventMouseLeave);
  EXPECT_EQ(ui::kControlStatePushed, control.GetState());
}

// Colours for the normal and pushed states do not count; it takes one set for the hot state
// itself.
TEST(HotStateTest, AHotColourOrAHotImageGivesAHotState) {
  ui::Control plain;
  EXPECT_FALSE(plain.HasHotState());

  ui::Control normal_colour;
  normal_colour.SetStateColor(ui::kControlStateNormal, L"white");
  normal_colour.SetStateColor(ui::kControlStatePushed, L"grey");
  EXPECT_FALSE(normal_colour.HasHotState());

  ui::Control hot_colour;
  hot_colour.SetStateColor(ui::kControlStateHot, L"red");
  EXPECT_TRUE(hot_colour.HasHotState());
}

// The normal image goes in first to show that having an image is not enough; the answer changes
// once the hot one is set.
TEST(HotStateTest, AHotImageOfAnyKindGivesAHotState) {
  for (ui::StateImageType kind : {ui::kStateImageBk, ui::kStateImageFore}) {
    ui::Control control;
    control.GetStateImages().SetImage(kind, ui::kControlStateNormal, L"file='n.png'");
    EXPECT_FALSE(control.HasHotState()) << "kind " << kind;
    control.GetStateImages().SetImage(kind, ui::kControlStateHot, L"file='h.png'");
    EXPECT_TRUE(control.HasHotState()) << "kind " << kind;
  }
}

// The state turns hot and back to normal in both runs. The hot look decides just whether the
// change invalidates part of the window.
TEST(HotStateTest, EnteringRepaintsOnlyAControlWithAHotLook) {
  for (bool hot_look : {true, false}) {
    test::TestWindow window;
    auto* control = new ui::Control;
    window.AttachRoot(control);
    control->SetPos({0, 0, 20, 10});
    if (hot_look)
      control->SetStateColor(ui::kControlStateHot, L"red");
    // Drops what attaching, placing and colouring may have recorded, so that what follows comes
    // from the enter alone.
    window.ClearRecords();

    control->SendEvent(ui::kEventMouseEnter);
    EXPECT_EQ(ui::kControlStateHot, control->GetState());
    EXPECT_EQ(hot_look, !window.invalidated().empty()) << "hot look " << hot_look;

    // Cleared again, or the repaint from the enter would make the leave appear to repaint too.
    window.ClearRecords();
    control->SendEvent(ui::kEventMouseLeave);
    EXPECT_EQ(ui::kControlStateNormal, control->GetState());
    EXPECT_EQ(hot_look, !window.invalidated().empty()) << "hot look " << hot_look;
  }
}

// An empty `down` means a release with no press before it. `point` is where the release happens,
// since presses are sent at kInside; the last three fields are expected after the release.
struct PressCase {
  const char* name;
  std::optional<EventType> down;
  EventType up;
  POINT point;
  ui::ControlStateType state;
  int hot_alpha;
  int activations;
};

// Chosen for the rectangle {10, 10, 60, 40} used below: x 20 lies between 10 and 60, while x 100
// is past the right edge at the same height.
constexpr POINT kInside = {20, 20};
constexpr POINT kOutside = {100, 20};

// Sends the press, if the row has one, and checks the pushed state at once, so a row cannot pass
// on its release alone. The release is then compared with the row's expected values.
void RunPressCases(const std::vector<PressCase>& cases) {
  for (const PressCase& c : cases) {
    test::TestWindow window;
    ProbeBox* parent = AttachTo(window, new ProbeBox);
    auto* control = new ProbeControl;
    parent->Add(control);
    control->SetPos({10, 10, 60, 40});
    parent->handled.clear();  // the resize event went up
    if (c.down) {
      control->SendEvent(*c.down, 0, 0, 0, kInside);
      EXPECT_EQ(ui::kControlStatePushed, control->GetState()) << c.name;
      EXPECT_TRUE(control->IsMouseDown()) << c.name;
    }
    control->SendEvent(c.up, 0, 0, 0, c.point);
    EXPECT_EQ(c.state, control->GetState()) << c.name;
    EXPECT_EQ(c.hot_alpha, control->GetHotAlpha()) << c.name;
    EXPECT_EQ(c.activations, control->activations) << c.name;
    // The flag must be off after the release in all rows, including those that release outside or
    // had no press.
    EXPECT_FALSE(control->IsMouseDown()) << c.name;
    EXPECT_TRUE(parent->handled.empty()) << c.name << ": presses and releases are taken";
  }
}

// A left button release inside leaves the control hot with alpha 255. A pointer release also
// activates it, but ends in normal with alpha 0. The internal double click counts as a press, so
// the button release after it activates once.
TEST(PressTest, AReleaseInsideActivatesAndEndsHotOrNormalByItsKind) {
  RunPressCases({
      {"left button", ui::kEventButtonDown, ui::kEventButtonUp, kInside, ui::kControlStateHot, 255,
       1},
      {"double click, then left button", ui::kEventInternalDoubleClick, ui::kEventButtonUp, kInside,
       ui::kControlStateHot, 255, 1},
      {"pointer", ui::kEventPointerDown, ui::kEventPointerUp, kInside, ui::kControlStateNormal, 0,
       1},
  });
}

// Activation needs both a press on the control and a release inside it. The last row releases
// inside but has no press, and so counts 0 activations.
TEST(PressTest, AReleaseOutsideOrWithoutAPressDoesNotActivate) {
  RunPressCases({
      {"left button outside", ui::kEventButtonDown, ui::kEventButtonUp, kOutside,
       ui::kControlStateNormal, 0, 0},
      {"pointer outside", ui::kEventPointerDown, ui::kEventPointerUp, kOutside,
       ui::kControlStateNormal, 0, 0},
      {"no press", {}, ui::kEventButtonUp, kInside, ui::kControlStateNormal, 0, 0},
  });
}

// With pointer messages off, the control neither changes state nor takes the press or the release,
// so both reach the parent.
TEST(PressTest, PointerPressesGoToTheParentWithoutReceivePointer) {
  test::TestWindow window;
  ProbeBox* parent = AttachTo(window, new ProbeBox);
  auto* control = new ProbeControl;
  parent->Add(control);
  control->SetReceivePointerMsg(false);
  control->SendEvent(ui::kEventPointerDown);
  control->SendEvent(ui::kEventPointerUp);
  EXPECT_EQ(ui::kControlStateNormal, control->GetState());
  EXPECT_TRUE(Saw(parent->handled, ui::kEventPointerDown));
  EXPECT_TRUE(Saw(parent->handled, ui::kEventPointerUp));
}

// If the disabled control passed the press on, its parent would take it and become pushed, as
// happens with a child whose mouse is off.
TEST(PressTest, ADisabledControlIgnoresAPressButTakesIt) {
  test::TestWindow window;
  ProbeBox* parent = AttachTo(window, new ProbeBox);
  auto* control = new ProbeControl;
  parent->Add(control);
  control->SetEnabled(false);
  const ui::ControlStateType state_before = control->GetState();
  control->SendEvent(ui::kEventButtonDown);
  EXPECT_EQ(state_before, control->GetState());
  EXPECT_FALSE(control->IsMouseDown());
  EXPECT_TRUE(parent->handled.empty());
}

}  // namespace
