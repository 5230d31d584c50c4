// SPDX-License-Identifier: MIT
// The recogniser of a build with Tesseract: the module that holds it, loaded at the first
// picture from the program's private folder (KORVENA_MODULE_FOLDER, relative to the program's
// own folder, so that the build tree and an installed prefix both work).
#include "ocr/recognizer.h"

#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

namespace korvena::ocr {
namespace {

using OpenFunction = Recognizer *(*)(OpenFailure *);

struct Module
{
    OpenFunction open = nullptr;
    std::string path;
    std::string error; // why it did not load
};

std::string programFolder()
{
    char buffer[4096];
    const ssize_t size = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (size <= 0)
        return ".";
    std::string path(buffer, std::size_t(size));
    return path.substr(0, path.find_last_of('/'));
}

const Module &module()
{
    static Module loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        // Read by OpenMP when Tesseract's libraries load, right below; a user's own value stays.
        setenv("OMP_THREAD_LIMIT", "1", 0);
        loaded.path = programFolder() + "/" KORVENA_MODULE_FOLDER "/korvena-tesseract.so";
        void *handle = dlopen(loaded.path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char *error = dlerror();
            loaded.error = error ? error : loaded.path;
            return;
        }
        loaded.open = reinterpret_cast<OpenFunction>(dlsym(handle, "korvena_open_recognizer"));
        if (!loaded.open)
            loaded.error = loaded.path + ": no korvena_open_recognizer";
    });
    return loaded;
}

} // namespace

std::unique_ptr<Recognizer> Recognizer::Open(OpenFailure &failure)
{
    const Module &loaded = module();
    if (!loaded.open) {
        failure = {OpenError::NoModule, {}, {}, loaded.error};
        return nullptr;
    }
    return std::unique_ptr<Recognizer>(loaded.open(&failure));
}

bool ReadsPictures()
{
    return true;
}

void LoadRecognition()
{
    module();
}

} // namespace korvena::ocr
