/*
 * Keeps the skin folder and file that the window's overrides return.
 */
#include "tools/skin_shot/shot_window.h"

#include <utility>

ShotWindow::ShotWindow(std::wstring folder, std::wstring file)
    : folder_(std::move(folder)), file_(std::move(file)) {}
