#pragma once

#include "ui/tab_manager/session_source.hpp"

#include <adwaita.h>
#include <vector>

// What a screen reader says for each tab of the tab bar.
namespace ombrix::ui {

// Names every tab of the bar by its page's title and describes it as busy while its shell runs a
// command (`sessions`: one record per page of `view`, in page order). The tabs are the tab bar's
// own widgets, found by the page they show.
void name_tabs(AdwTabBar* bar, AdwTabView* view, const std::vector<Session>& sessions);

} // namespace ombrix::ui
