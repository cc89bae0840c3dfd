#pragma once

// A skinned window made from any skin folder and file, for pictures.

#include <string>

#include "ui/framework/window_impl_base.h"

class ShotWindow : public ui::WindowImplBase {
 public:
  ShotWindow(std::wstring folder, std::wstring file);

  std::wstring GetWindowClassName() const override { return L"SkinShotWindow"; }
  std::wstring GetSkinFolder() override { return folder_; }
  std::wstring GetSkinFile() override { return file_; }

 private:
  std::wstring folder_;
  std::wstring file_;
};
