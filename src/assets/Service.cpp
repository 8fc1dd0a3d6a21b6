/*
 * Keeps the three services in one bundle that the first accessor call builds and a reset discards.
 */
#include "assets/Service.h"

#include <memory>

#include "assets/AssetService.h"
#include "assets/LoadService.h"
#include "assets/StorageService.h"
#include "util/ProcessWide.h"

namespace Framework {

namespace {
// Members are built in declaration order and destroyed in reverse, asset first and loader last.
struct Services {
    std::unique_ptr<LoadService> loader = std::make_unique<LoadService>();
    std::unique_ptr<StorageService> storage = std::make_unique<StorageService>();
    std::unique_ptr<AssetService> asset = std::make_unique<AssetService>();
};
std::unique_ptr<Services>& Holder() {
    static std::unique_ptr<Services> s;
    return s;
}
Services& Get() {
    // The holder stays empty until all three constructors return, so none of them may call these
    // accessors.
    if (!Holder()) Holder() = std::make_unique<Services>();
    return *Holder();
}
}  // namespace

LoadService& Service::LOADER() { return *Get().loader; }
StorageService& Service::STORAGE() { return *Get().storage; }
AssetService& Service::ASSET() { return *Get().asset; }
// Only destroys; the next accessor call rebuilds, and references handed out earlier dangle.
void Service::Reset() { Holder().reset(); }

}  // namespace Framework

// Reset between engines in one process (util/ProcessWide.h).
namespace {
[[maybe_unused]] const bool kProcessWideReset = Framework::Utilities::ProcessWide::Register("Service", &Framework::Service::Reset);
}  // namespace
