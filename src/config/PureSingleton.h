#pragma once
// A base for classes with one lazily made instance: Instance() makes a T with its constructor
// without arguments on first use and returns that one afterwards.
namespace FPS::Scripts::Data {

template <class T>
class PureSingleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }

protected:
    PureSingleton() = default;
};

}  // namespace FPS::Scripts::Data
