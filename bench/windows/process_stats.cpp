// The working set and the handle counts of every running process whose
// executable is NAME (default prechod.exe), one line each, as Task
// Manager's columns count them: PID, working set in KB, kernel handles, GDI
// objects, USER objects. For the soak (bench/windows/soak.sh):
//   process-stats.exe [NAME]
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    const wchar_t* name = argc > 1 ? argv[1] : L"prechod.exe";
    std::vector<DWORD> ids(4096);
    DWORD bytes = 0;
    if (!EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes))
        return 1;
    int found = 0;
    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
        if (!process)
            continue;
        wchar_t path[MAX_PATH] = L"";
        GetModuleBaseNameW(process, nullptr, path, MAX_PATH);
        if (_wcsicmp(path, name) == 0) {
            PROCESS_MEMORY_COUNTERS memory{};
            memory.cb = sizeof memory;
            GetProcessMemoryInfo(process, &memory, sizeof memory);
            DWORD handles = 0;
            GetProcessHandleCount(process, &handles);
            std::printf("%lu %zu %lu %lu %lu\n", ids[i], memory.WorkingSetSize / 1024, handles,
                GetGuiResources(process, GR_GDIOBJECTS), GetGuiResources(process, GR_USEROBJECTS));
            ++found;
        }
        CloseHandle(process);
    }
    return found ? 0 : 1;
}
