#pragma once

// clang-format off
#include <windows.h>
#include <d3dcompiler.h>
// clang-format on
#include <string_view>
#include <wrl/client.h>

namespace velmora {

// The system's run-time shader compiler "d3dcompiler_47.dll", taken from the system directory
// only and released with this object. A missing library raises "Windows shader compiler
// unavailable", a library without the entry point "Missing D3DCompile".
class ShaderCompiler {
public:
    ShaderCompiler();

    // Compiles one entry point with optimisation level 3. A failure raises the compiler's error
    // text, or "Shader compilation failed" when it gave none.
    Microsoft::WRL::ComPtr<ID3DBlob> compile(std::string_view source, const char* entry,
                                             const char* profile) const;

private:
    struct Library {
        HMODULE handle = nullptr;
        Library() = default;
        Library(const Library&) = delete;
        Library& operator=(const Library&) = delete;
        ~Library() {
            if (handle != nullptr) {
                FreeLibrary(handle);
            }
        }
    };

    Library library_;
    pD3DCompile compile_ = nullptr;
};

} // namespace velmora
