/*
 * Runs a child process and collects what it prints. The constructor creates the pipe, starts the
 * program and drops the parent's write end; finish then drains the pipe and returns the exit
 * status. The object owns the pipe's read end and both process handles until it is destroyed, so
 * it cannot be copied.
 */
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <windows.h>

namespace velmora::test {

// A program started with a command line and a working directory of the test's choosing, its
// standard output and error gathered in one pipe.
class ChildProcess {
public:
    ChildProcess(std::wstring commandLine, const std::filesystem::path& workingDirectory) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&output_, &writeEnd, &inherit, 0)) {
            throw std::runtime_error("test: cannot create a pipe");
        }
        // The security attributes make both pipe ends inheritable; the child needs only the write
        // end.
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
        // CreateProcessW may write into the command line, hence a string of our own and its
        // mutable data.
        const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                            nullptr, workingDirectory.c_str(), &startup, &process_);
        // While the parent held this handle, the pipe would never report its end and finish would
        // block.
        CloseHandle(writeEnd);
        if (!started) {
            CloseHandle(output_);
            throw std::runtime_error("test: cannot start a program, error " +
                                     std::to_string(GetLastError()));
        }
    }

    ~ChildProcess() {
        CloseHandle(output_);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool exited() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }

    // Reads the output to its end and waits for the exit status.
    DWORD finish(std::string& output) {
        char buffer[512];
        DWORD count = 0;
        // Drained before the wait, because a child blocked on a full pipe would never exit.
        while (ReadFile(output_, buffer, sizeof buffer, &count, nullptr) && count > 0) {
            output.append(buffer, count);
        }
        WaitForSingleObject(process_.hProcess, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(process_.hProcess, &status);
        return status;
    }

private:
    HANDLE output_ = nullptr;
    PROCESS_INFORMATION process_{};
};

} // namespace velmora::test
