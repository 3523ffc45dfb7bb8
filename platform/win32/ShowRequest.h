#pragma once

namespace platform::win32 {

// How the launcher asked for the program's window to show (the show state
// in STARTUPINFO, as `start /max`, `start /min` and shortcuts pass it).
enum class ShowRequest { Normal, Maximized, MinimizedNoActivate };

// The request this process was started with; Normal when none was given.
ShowRequest startupShowRequest();

// A show command (SW_...) as the request it stands for.
ShowRequest showRequestOf(int showCommand);

} // namespace platform::win32
