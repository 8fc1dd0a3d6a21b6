#pragma once
// Unpacks a downloaded archive into a folder, replacing the folder's previous content.
#include <string>
#include <string_view>

#include "engine/io/Zip.h"

namespace Framework {

// The default callback: every entry is taken, nothing else happens.
class ZipUnzipCallback {
public:
    virtual ~ZipUnzipCallback() = default;
    virtual bool OnPre(const engine::ZipEntryInfo&) { return true; }
    virtual void OnPost(const engine::ZipEntryInfo&) {}
    virtual void OnFinish(bool) {}
};

struct ZipUtil {
    static constexpr size_t COPY_BLOCK = 1024;
    // False (and OnFinish(false)) for absent bytes or an empty folder name. Otherwise the folder
    // is deleted if present and made anew, and every entry is extracted into it; entries whose
    // names would lead outside the folder are skipped, each with a warning naming the entry and
    // `archiveName` (the archive's asset path; empty: the folder). A damaged archive, a wrong
    // password or a write failure throws engine::ZipError.
    static bool Unzip(const std::string_view* bytes, const std::string& folder, const std::string& password,
                      ZipUnzipCallback* callback = nullptr, const std::string& archiveName = "");
};

}  // namespace Framework
