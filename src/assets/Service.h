#pragma once
// The one place the framework's long-lived services are found. They are made together on
// first use, in the order LOADER, STORAGE, ASSET, and live for the whole process.
namespace Framework {

class LoadService;
class AssetService;
class StorageService;

struct Service {
    static LoadService& LOADER();
    static StorageService& STORAGE();
    static AssetService& ASSET();
    // Makes the services anew (tests, and a second engine in one process): every table and
    // cached state of the previous ones is dropped.
    static void Reset();
};

}  // namespace Framework
