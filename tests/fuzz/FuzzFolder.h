#pragma once
// A private folder for a fuzzer's files, made at its first use: "/tmp/kiv-fuzz-<name>-XXXXXX/".
#include <stdlib.h>

#include <string>

#include "platform/core/AppPaths.h"

namespace kiv::fuzz {

inline std::string MakeFuzzFolder(const std::string& name) {
    std::string tmpl = "/tmp/kiv-fuzz-" + name + "-XXXXXX";
    if (!::mkdtemp(tmpl.data())) __builtin_trap();
    return tmpl + "/";
}

// Launch cards convert against the program folder: a fuzzer keeps one of its own.
inline void UsePrivateProgramFolder() {
    const std::string home = TempDir() + "home/";
    MakeDirs(home);
    ::setenv("KIV_HOME", home.c_str(), 1);
    ResetAppPaths();
}

}  // namespace kiv::fuzz
