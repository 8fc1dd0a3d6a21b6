#pragma once
// The inspector page's files (src/app/inspect/page), built into the module.
#include <cstddef>
#include <string>
#include <vector>

namespace inspect {

struct PageFile {
    const char* path;  // "/index.html"
    const char* data;
    size_t size;
};

const std::vector<PageFile>& PageFiles();

}  // namespace inspect
