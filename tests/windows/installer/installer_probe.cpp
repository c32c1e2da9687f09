// What Windows itself reads of an installation, printed in UTF-8 for the installer's test
// (installer_test.sh), one "name=value" line each:
//   installer_probe folders              LocalAppData=C:\...  Programs=C:\...\Start Menu\Programs
//   installer_probe shortcut FILE.lnk    Target=C:\...\feecalc.exe  (through IShellLinkW, as
//                                        Explorer resolves it)
//   installer_probe uninstall-entry KEY  every value of HKCU\...\Uninstall\KEY, sorted by name;
//                                        REG_DWORD in decimal; exit code 3 when the key is missing
// Exit code 0, or 2 for a wrong command line, 1 for any other failure (with a line on stderr).
#include <windows.h>
#include <initguid.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The first call, with no buffer, returns the number of UTF-8 bytes needed, and the second call
// fills a string of exactly that size. Because the length is given explicitly, no terminating null
// is written. For example, L"年" is one UTF-16 unit but 3 bytes. An empty view returns early, so no
// conversion is attempted for zero characters.
std::string utf8(std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

void printLine(std::wstring_view name, std::wstring_view value) {
    // The bytes are written raw with fwrite, so the UTF-8 reaches stdout without any console code
    // page conversion by printf.
    const std::string line = utf8(name) + "=" + utf8(value) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

// Returns 1 so that each caller can end with `return fail(...)`. The HRESULT is printed as 8 hex
// digits.
int fail(const char* what, HRESULT code) {
    std::fprintf(stderr, "installer_probe: %s failed: 0x%08lx\n", what, static_cast<unsigned long>(code));
    return 1;
}

int printFolders() {
    const std::pair<const wchar_t*, const KNOWNFOLDERID*> folders[] = {
        {L"LocalAppData", &FOLDERID_LocalAppData},
        {L"Programs", &FOLDERID_Programs},
    };
    for (const auto& [name, id] : folders) {
        PWSTR path = nullptr;
        // The path is for the current user (no token is given). The shell allocates the buffer,
        // which is freed with CoTaskMemFree after printing. A failure returns at once, after any
        // line already printed.
        const HRESULT result = SHGetKnownFolderPath(*id, 0, nullptr, &path);
        if (FAILED(result))
            return fail("SHGetKnownFolderPath", result);
        printLine(name, path);
        CoTaskMemFree(path);
    }
    return 0;
}

// Each step runs only when the one before it succeeded, so `result` carries the first failure on
// to the single check after Release.
int printShortcut(const wchar_t* file) {
    IShellLinkW* link = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(&link));
    if (FAILED(result))
        return fail("CoCreateInstance(ShellLink)", result);
    IPersistFile* persist = nullptr;
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist));
    if (SUCCEEDED(result)) {
        result = persist->Load(file, STGM_READ);
        persist->Release();
    }
    wchar_t target[MAX_PATH] = {};
    if (SUCCEEDED(result))
        result = link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
    link->Release();
    // GetPath reports S_FALSE when the link has no path. SUCCEEDED counts that as success, so it
    // is tested separately and treated as a failure.
    if (FAILED(result) || result == S_FALSE)
        return fail("reading the shortcut", result);
    printLine(L"Target", target);
    return 0;
}

int printUninstallEntry(const wchar_t* name) {
    const std::wstring path = std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + name;
    HKEY key = nullptr;
    const LSTATUS opened = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    // A missing key gets its own exit code, 3, so the caller can tell "not installed" apart from
    // an error.
    if (opened == ERROR_FILE_NOT_FOUND)
        return 3;
    if (opened != ERROR_SUCCESS)
        return fail("RegOpenKeyExW", HRESULT_FROM_WIN32(opened));
    std::vector<std::pair<std::wstring, std::wstring>> values;
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[256];
        DWORD nameSize = 256;
        BYTE data[4096];
        // dataSize works both ways: on entry it is the buffer's size less one wchar_t, and on
        // return it is the number of bytes stored. nameSize comes back as a character count
        // without the null.
        DWORD dataSize = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LSTATUS read = RegEnumValueW(key, index, valueName, &nameSize, nullptr, &type, data, &dataSize);
        if (read == ERROR_NO_MORE_ITEMS)
            break;
        if (read != ERROR_SUCCESS) {
            RegCloseKey(key);
            return fail("RegEnumValueW", HRESULT_FROM_WIN32(read));
        }
        std::wstring value;
        // Strings are cut at the first null within the stored bytes. For example, "abc" stored
        // with its terminator is 8 bytes, which gives a bound of 4, and wcsnlen returns 3.
        if (type == REG_SZ || type == REG_EXPAND_SZ)
            value.assign(reinterpret_cast<const wchar_t*>(data), wcsnlen(reinterpret_cast<const wchar_t*>(data),
                                                                         dataSize / sizeof(wchar_t)));
        else if (type == REG_DWORD && dataSize == sizeof(DWORD))
            value = std::to_wstring(*reinterpret_cast<const DWORD*>(data));
        else
            value = L"(type " + std::to_wstring(type) + L")";
        values.emplace_back(std::wstring(valueName, nameSize), std::move(value));
    }
    RegCloseKey(key);
    // Sorting the pairs orders by name and then by value, comparing UTF-16 code units, so upper
    // and lower case sort apart.
    std::sort(values.begin(), values.end());
    for (const auto& [valueName, value] : values)
        printLine(valueName, value);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring_view command = argc > 1 ? argv[1] : L"";
    // "folders" has to be the only argument; any extra argument falls through to the usage
    // message.
    if (command == L"folders" && argc == 2)
        return printFolders();
    if ((command == L"shortcut" || command == L"uninstall-entry") && argc == 3) {
        // Both one-argument commands run between CoInitializeEx and CoUninitialize. If COM cannot
        // start, the result is exit 1 before either command runs.
        if (const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); FAILED(result))
            return fail("CoInitializeEx", result);
        const int code = command == L"shortcut" ? printShortcut(argv[2]) : printUninstallEntry(argv[2]);
        CoUninitialize();
        return code;
    }
    // Any other command line prints the usage text and exits with 2.
    std::fputs("usage: installer_probe folders | shortcut FILE.lnk | uninstall-entry KEY\n", stderr);
    return 2;
}
