#pragma once

// A headless framework window at (100, 100) on the screen, 300 x 200, whose root box places the
// controls a test adds; input is injected at client points and pixels are read from the
// presented frame.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/win32/headless_windows.h"
#include "platform/win32/window_input.h"
#include "platform/win32/window_update_api.h"
#include "tests/platform/gdiplus/test_fonts.h"
#include "tests/ui/framework/headless_window_fixture.h"
#include "ui/core/global_manager.h"
#include "ui/core/language_table.h"
#include "ui/framework/box.h"
#include "ui/framework/layout.h"

namespace test {

class ControlsWindowTest : public HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    ASSERT_TRUE(test_fonts::UseTestFonts());
    ASSERT_NE(ui::GlobalManager::AddFont(L"test", L"DejaVu Sans", 14, false, false, false, false),
              nullptr);
    ui::GlobalManager::AddTextColor(L"white", 0xFFFFFFFF);
    root_->SetAttribute(L"bkcolor", L"white");
    window_ = NewWindow({100, 100, 400, 300});
    window_->AttachRoot(root_);
    Paint();
  }

  void TearDown() override {
    HeadlessWindowTest::TearDown();
    ui::GlobalManager::RemoveAllFonts();
    ui::GlobalManager::DeleteMemoryDC();
    ui::GlobalManager::RemoveAllTextColors();
    ui::LanguageTable::GetInstance().Clear();
  }

  // Adds a control to the root at a fixed client rectangle.
  template <typename T>
  T* Place(T* control, const RECT& rect) {
    control->SetAttribute(L"float", L"true");
    control->SetAttribute(L"margin", std::to_wstring(rect.left) + L"," + std::to_wstring(rect.top));
    control->SetAttribute(L"width", std::to_wstring(rect.right - rect.left));
    control->SetAttribute(L"height", std::to_wstring(rect.bottom - rect.top));
    root_->Add(control);
    return control;
  }

  void Paint() {
    InvalidateRect(window_->GetHWND(), nullptr, FALSE);
    UpdateWindow(window_->GetHWND());
    PumpMessages();
  }

  void Mouse(MouseInput::Kind kind, POINT client) {
    MouseInput input;
    input.kind = kind;
    input.button = kind == MouseInput::Kind::kMove ? MouseButton::kNone : MouseButton::kLeft;
    input.point = {client.x + 100, client.y + 100};
    DeliverMouseInput(window_->GetHWND(), input);
    PumpMessages();
  }

  void Click(POINT client) {
    Mouse(MouseInput::Kind::kMove, client);
    Mouse(MouseInput::Kind::kButtonDown, client);
    Mouse(MouseInput::Kind::kButtonUp, client);
  }

  void Key(int virtual_key) {
    for (bool down : {true, false}) {
      KeyInput input;
      input.virtual_key = virtual_key;
      input.down = down;
      DeliverKeyInput(window_->GetHWND(), input);
      PumpMessages();
    }
  }

  // ARGB of the presented frame at a client point, after a fresh paint.
  uint32_t PixelAt(POINT client) {
    Paint();
    PresentedFrame frame;
    EXPECT_TRUE(GetPresentedFrame(window_->GetHWND(), &frame));
    if (client.x < 0 || client.y < 0 || client.x >= frame.width || client.y >= frame.height)
      return 0;
    return frame.pixels[static_cast<size_t>(client.y) * frame.width + client.x];
  }

  // Every channel within a few steps: text edges are blended.
  static bool Near(uint32_t actual, uint32_t expected) {
    for (int shift = 0; shift < 32; shift += 8) {
      int a = static_cast<int>((actual >> shift) & 0xFF);
      int b = static_cast<int>((expected >> shift) & 0xFF);
      if (a - b > 8 || b - a > 8)
        return false;
    }
    return true;
  }

  // Notes the types of the events a control raises, in order.
  void Record(ui::Control* control, std::vector<ui::EventType> types) {
    for (ui::EventType type : types) {
      control->AttachEvent(type, [this, control, type](ui::EventArgs*) {
        events_.emplace_back(control, type);
        return true;
      });
    }
  }

  using Events = std::vector<std::pair<ui::Control*, ui::EventType>>;

  NotingWindow* window_ = nullptr;
  ui::Box* root_ = new ui::Box(new ui::Layout);
  Events events_;
};

}  // namespace test
