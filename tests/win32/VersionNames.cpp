// Prints the names Windows shows for an executable, read through Windows'
// own version API as Explorer, Task Manager and "Open with" read them, one
// "Name=value" a line (tests/win32/test_names.sh):
//   version_names FILE.exe
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

// Loads the executable's version resource into a buffer, takes the first language and code page it
// lists, and looks up each name under that pair, printing the value as UTF-8. The pointers that
// VerQueryValueW hands out point into the buffer, which therefore has to outlive them. A name that
// is not found is printed with an empty value and is no error.
int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: version_names FILE.exe\n", stderr);
        return 2;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
    std::vector<unsigned char> info(size);
    if (size == 0 || !GetFileVersionInfoW(argv[1], 0, size, info.data())) {
        std::fprintf(stderr, "version_names: no version resource (error %lu)\n", GetLastError());
        return 1;
    }
    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length)
        || length < sizeof(Translation)) {
        std::fputs("version_names: no translation\n", stderr);
        return 1;
    }
    for (const wchar_t* name : {L"FileDescription", L"Comments", L"ProductName", L"CompanyName", L"FileVersion",
             L"OriginalFilename"}) {
        wchar_t path[128];
        // The key is both numbers as four hex digits each: language 0x0409 with code page 0x04b0
        // gives 040904b0.
        std::swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations->language, translations->codePage,
            name);
        wchar_t* value = nullptr;
        UINT chars = 0;
        const bool found = VerQueryValueW(info.data(), path, reinterpret_cast<void**>(&value), &chars) && value;
        // With -1 the size includes the closing zero, which the resize below cuts off; a missing
        // value starts at size 1 so that the same cut leaves it empty.
        std::string utf8(found ? WideCharToMultiByte(CP_UTF8, 0, value, -1, nullptr, 0, nullptr, nullptr) : 1, '\0');
        if (found)
            WideCharToMultiByte(CP_UTF8, 0, value, -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
        utf8.resize(utf8.size() - 1);
        std::printf("%ls=%s\n", name, utf8.c_str());
    }
    return 0;
}
