// The lazily created singletons of the game: Instance() creates on first
// use; teardown goes through Existing() (never creates) and Destroy()
// (deletes and forgets, so nothing reaches a freed instance).
#pragma once

template <class T>
class Singleton {
public:
    static T* Instance() {
        if (!instance) {
            instance = new T();
        }
        return instance;
    }
    static T* Existing() { return instance; }
    static void Destroy() {
        T* doomed = instance;
        instance = nullptr;
        delete doomed;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline T* instance = nullptr;
};
