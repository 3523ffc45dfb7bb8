#include "platform/win32/ShowRequest.h"

#include <windows.h>

namespace platform::win32 {

ShowRequest startupShowRequest()
{
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    if (!(info.dwFlags & STARTF_USESHOWWINDOW))
        return ShowRequest::Normal;
    return showRequestOf(info.wShowWindow);
}

ShowRequest showRequestOf(int showCommand)
{
    switch (showCommand) {
    case SW_SHOWMAXIMIZED:
        return ShowRequest::Maximized;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        return ShowRequest::MinimizedNoActivate;
    default:
        return ShowRequest::Normal;
    }
}

} // namespace platform::win32
