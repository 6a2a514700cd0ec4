#pragma once

#include <vte/vte.h>

// The older terminal library (before 0.76) keeps a 30 ms update timer running for a terminal
// that was hidden (a background tab) with output not yet drawn, until it is shown again: every
// such tab wakes the process 33 times a second while nothing changes. Unrealizing a hidden
// terminal takes it out of that timer; showing it realizes it again.
namespace ombrix::ui {

void release_updates_when_hidden(VteTerminal* terminal);

} // namespace ombrix::ui
