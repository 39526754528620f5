/*
 * Loads the system's shader compiler at run time and turns HLSL text into bytecode blobs. The
 * constructor either finds D3DCompile or throws, so compile calls the pointer without checking it.
 */
#include "present/shader_compiler_windows.hpp"

#include <stdexcept>
#include <string>

namespace velmora {
namespace {

constexpr const wchar_t* kCompilerLibrary = L"d3dcompiler_47.dll";
constexpr const char* kCompilerUnavailable = "Windows shader compiler unavailable";
constexpr const char* kMissingCompile = "Missing D3DCompile";
constexpr const char* kCompilationFailed = "Shader compilation failed";

} // namespace

ShaderCompiler::ShaderCompiler() {
    // The system directory only, so that no copy beside the program or in the working folder is
    // ever loaded instead.
    library_.handle = LoadLibraryExW(kCompilerLibrary, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library_.handle == nullptr) {
        throw std::runtime_error(kCompilerUnavailable);
    }
    compile_ = reinterpret_cast<pD3DCompile>(
        reinterpret_cast<void (*)()>(GetProcAddress(library_.handle, "D3DCompile")));
    // Throwing here still unloads the DLL: library_ is already constructed, so its destructor
    // runs.
    if (compile_ == nullptr) {
        throw std::runtime_error(kMissingCompile);
    }
}

Microsoft::WRL::ComPtr<ID3DBlob> ShaderCompiler::compile(std::string_view source, const char* entry,
                                                         const char* profile) const {
    Microsoft::WRL::ComPtr<ID3DBlob> code;
    Microsoft::WRL::ComPtr<ID3DBlob> errors;
    // The source is passed with its length and needs no terminating null, but entry and profile
    // are C strings and do.
    const HRESULT result =
        compile_(source.data(), source.size(), nullptr, nullptr, nullptr, entry, profile,
                 D3DCOMPILE_OPTIMIZATION_LEVEL3, 0, code.GetAddressOf(), errors.GetAddressOf());
    if (FAILED(result) || code == nullptr) {
        std::string text;
        if (errors != nullptr) {
            text.assign(static_cast<const char*>(errors->GetBufferPointer()),
                        errors->GetBufferSize());
            // The blob's size can include the terminating null, which would end up inside the
            // message. If the text holds nothing but nulls, npos + 1 wraps to 0, everything is
            // erased and the general message is used.
            text.erase(text.find_last_not_of('\0') + 1);
        }
        throw std::runtime_error(text.empty() ? kCompilationFailed : text);
    }
    return code;
}

} // namespace velmora
