// Input events turned into the engine's Input commands: buttons, modifiers, wheel directions,
// leaving the view and typed characters.

#include <gtest/gtest.h>

#include "platform/cef/input_events.h"

namespace cef_engine {
namespace {

TEST(InputEventsTest, ModifiersMapBitForBit) {
  EXPECT_EQ(EngineModifiers(0), 0);
  EXPECT_EQ(EngineModifiers(EVENTFLAG_ALT_DOWN), 1);
  EXPECT_EQ(EngineModifiers(EVENTFLAG_CONTROL_DOWN), 2);
  EXPECT_EQ(EngineModifiers(EVENTFLAG_COMMAND_DOWN), 4);
  EXPECT_EQ(EngineModifiers(EVENTFLAG_SHIFT_DOWN), 8);
  // Caps lock and the key pad have no bit of their own here, so the result is that of shift alone.
  EXPECT_EQ(EngineModifiers(EVENTFLAG_SHIFT_DOWN | EVENTFLAG_CAPS_LOCK_ON | EVENTFLAG_IS_KEY_PAD),
            8);
}

TEST(InputEventsTest, MouseEventsCarryPointButtonAndCount) {
  // The left button flag says what is held during the event. A click takes its button from the
  // argument instead, hence "right" below, while a move reports the held one.
  CefMouseEvent event{12, 34, EVENTFLAG_CONTROL_DOWN | EVENTFLAG_LEFT_MOUSE_BUTTON};
  Json::Value press = MouseClickParams(event, MBT_RIGHT, false, 2);
  EXPECT_EQ(press["type"].asString(), "mousePressed");
  EXPECT_EQ(press["button"].asString(), "right");
  EXPECT_EQ(press["clickCount"].asInt(), 2);
  EXPECT_EQ(press["x"].asInt(), 12);
  EXPECT_EQ(press["y"].asInt(), 34);
  EXPECT_EQ(press["modifiers"].asInt(), 2);
  EXPECT_EQ(MouseClickParams(event, MBT_MIDDLE, true, 1)["type"].asString(), "mouseReleased");

  Json::Value move = MouseMoveParams(event, false);
  EXPECT_EQ(move["type"].asString(), "mouseMoved");
  EXPECT_EQ(move["button"].asString(), "left");
  Json::Value leave = MouseMoveParams(event, true);
  // Leaving replaces the real point 12, 34 with one outside the view.
  EXPECT_EQ(leave["x"].asInt(), -1);
  EXPECT_EQ(leave["y"].asInt(), -1);

  Json::Value wheel = MouseWheelParams(event, 0, 120);
  EXPECT_EQ(wheel["type"].asString(), "mouseWheel");
  EXPECT_EQ(wheel["deltaX"].asInt(), 0);
  // The sign flips: a positive wheel delta turns away from the user, while a positive deltaY
  // scrolls down.
  EXPECT_EQ(wheel["deltaY"].asInt(), -120);
}

TEST(InputEventsTest, KeysGiveTheirTypeCodesAndText) {
  CefKeyEvent down;
  down.type = KEYEVENT_RAWKEYDOWN;
  down.windows_key_code = 13;
  down.native_key_code = 0x1c0001;
  down.modifiers = EVENTFLAG_IS_KEY_PAD;
  Json::Value params = KeyParams(down);
  EXPECT_EQ(params["type"].asString(), "rawKeyDown");
  EXPECT_EQ(params["windowsVirtualKeyCode"].asInt(), 13);
  EXPECT_EQ(params["nativeVirtualKeyCode"].asInt(), 0x1c0001);
  EXPECT_TRUE(params["isKeypad"].asBool());

  CefKeyEvent up = down;
  up.type = KEYEVENT_KEYUP;
  up.is_system_key = 1;
  EXPECT_EQ(KeyParams(up)["type"].asString(), "keyUp");
  EXPECT_TRUE(KeyParams(up)["isSystemKey"].asBool());

  CefKeyEvent typed;
  typed.type = KEYEVENT_CHAR;
  // With character left unset, the text comes from the key code, encoded as UTF-8: two bytes for
  // 0x00e9, three for 0x4e2d.
  typed.windows_key_code = 0x00e9;
  EXPECT_EQ(KeyParams(typed)["text"].asString(), "\xc3\xa9");
  typed.windows_key_code = 0x4e2d;
  EXPECT_EQ(KeyParams(typed)["text"].asString(), "\xe4\xb8\xad");
}

TEST(InputEventsTest, ACharacterInTwoHalvesIsSentWholeOnceAndALoneHalfIsReplaced) {
  // Holds a first half between calls. 0xD83D alone gives a null value, meaning nothing to send
  // yet, and 0xDE00 then completes U+1F600.
  wchar_t pending = 0;
  auto typed = [&](wchar_t c) {
    CefKeyEvent event;
    event.type = KEYEVENT_CHAR;
    event.character = c;
    return KeyParams(event, &pending);
  };
  EXPECT_TRUE(typed(0xD83D).isNull());
  EXPECT_EQ(typed(0xDE00)["text"].asString(), "\xf0\x9f\x98\x80");
  // The pair before used up the stored half, so this second half stands alone and becomes U+FFFD.
  EXPECT_EQ(typed(0xDE00)["text"].asString(), "\xef\xbf\xbd");
  EXPECT_TRUE(typed(0xD83D).isNull());
  // The waiting half cannot be completed by a letter, so its replacement and the letter go out
  // together. The literal is split because "\xbda" would be read as one longer hex escape.
  EXPECT_EQ(typed(L'a')["text"].asString(),
            "\xef\xbf\xbd"
            "a");
  EXPECT_EQ(pending, 0);
}

}  // namespace
}  // namespace cef_engine
