// Plays a launcher for the launcher file test: writes COUNT records into PATH, alternately
// rewriting the file in place (which the reader allows by sharing writes) and swapping in a new
// file, moving the current one away and deleting it (which it allows by sharing deletion), now
// and then with a text too long to be taken; then a last record. Exits 1 when a step fails.
#include <cstdio>
#include <cwchar>
#include <string>
#include <windows.h>

namespace {

bool writeAll(const std::wstring& path, const std::string& text) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == text.size();
}

// A rename over a file that is open is refused, however it is shared: the current file moves
// away first, under a name of its own as the reader may still hold it.
bool swapIn(const std::wstring& path, const std::string& text, long serial) {
    const std::wstring next = path + L".new";
    const std::wstring old = path + L".old" + std::to_wstring(serial);
    return writeAll(next, text) && MoveFileExW(path.c_str(), old.c_str(), 0) &&
           MoveFileExW(next.c_str(), path.c_str(), 0) && DeleteFileW(old.c_str());
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: launcher_file_writer PATH COUNT\n", stderr);
        return 2;
    }
    const std::wstring path = argv[1];
    const long count = std::wcstol(argv[2], nullptr, 10);
    for (long i = 1; i <= count; ++i) {
        std::string text = std::to_string(i) + " 1 0 0 0 0\n";
        if (i % 7 == 0) {
            text.append(2000, ' ');
        }
        const bool done = i % 2 == 0 ? swapIn(path, text, i) : writeAll(path, text);
        if (!done) {
            std::fprintf(stderr, "write %ld failed, error %lu\n", i, GetLastError());
            return 1;
        }
        Sleep(1);
    }
    return swapIn(path, "final 0 0 0 0 0\n", count + 1) ? 0 : 1;
}
