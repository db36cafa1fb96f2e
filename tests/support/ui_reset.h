#pragma once

#include "platform/ui/application.h"
#include "platform/ui/dialog.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"

// Puts the toolkit's process-wide state back as a new program has it, so
// one test's dialogs, keyboard, application and screen do not reach the next.
inline void resetUi() {
    ui::Dialog::dismissAll();
    ui::Toast::hideAll();
    ui::ProgressHUD::reset();
    ui::Keyboard::shared().reset();
    ui::Application::shared().reset();
    ui::NavigationBar::resetAppearance();
    ui::Screen::main().reset();
}
