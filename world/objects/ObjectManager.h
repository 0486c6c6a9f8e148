// The shape every XML-loaded manager shares: it is a standard container of
// the objects it owns (a map by name or id, a vector or a list) and an XML
// reader, reached as a lazily created singleton that reads its file when it
// is made. An object is opened by the manager's opening element, takes its
// child elements, and is filed at the opening element's end tag: a map
// stores it under its key (a later object with the same key takes the place
// and the earlier one is deleted), a vector or list appends it. Inside an
// open object every start tag is a child, the opening element's own name
// included (its matching end tag then does not file the object).
//
// A manager derives from ObjectManager<Self, Container>, befriends
// Singleton<Self>, names its opening element and key attribute, reads its
// file from its own constructor with ReadFile, and overrides ReadChild (and
// whichever hooks it needs).
#pragma once

#include "engine/app/Singleton.h"
#include "engine/data/CXMLParser.h"
#include "engine/data/DataLocatorManager.h"
#include "platform/d3dx9/math/D3DXMath.h"

#include <list>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

class Object;

// The twelve numbers of a `transform` attribute ("%f" x 12) into a row-vector
// matrix that starts as the identity: rows 0 to 3 (right, up, front,
// position), columns 0 to 2, in reading order; column 3 stays (0, 0, 0, 1).
// Reading stops at the first text that is not a number; entries not read
// keep their identity values.
D3DXMATRIX ParseTransform(const std::string& text);
// The `transform` attribute of an element; the identity when it is missing.
D3DXMATRIX ReadTransform(XMLAttributes& attributes);
// A `material` element: one material from the texture attribute (`name` or
// `texture`, as the file has it), `shader` and `technique`.
void ReadMaterial(Object& object, XMLAttributes& attributes, const char* textureAttribute = "name");
// The object has a mesh whose world bounding sphere is in the view frustum
// and not wholly hidden behind the current planet.
bool IsObjectVisible(const Object& object);
// Draws the object when IsObjectVisible.
void RenderIfVisible(Object& object);

// Deletes every object of a map (by name or id) through its virtual
// destructor, in key order, then empties the map.
template <class Map>
void ClearObjectMap(Map& objects) {
    for (auto& entry : objects) {
        delete entry.second;
        entry.second = nullptr;
    }
    objects.clear();
}

namespace manager_detail {

template <class Container>
struct Traits;

template <class Key, class T, class Compare, class Allocator>
struct Traits<std::map<Key, T*, Compare, Allocator>> {
    using Object = T;
    using KeyType = Key;
    static constexpr bool keyed = true;
    template <class Entry>
    static T* Get(const Entry& entry) { return entry.second; }
};

template <class T, class Allocator>
struct Traits<std::vector<T*, Allocator>> {
    using Object = T;
    using KeyType = int;
    static constexpr bool keyed = false;
    static T* Get(T* entry) { return entry; }
};

template <class T, class Allocator>
struct Traits<std::list<T*, Allocator>> {
    using Object = T;
    using KeyType = int;
    static constexpr bool keyed = false;
    static T* Get(T* entry) { return entry; }
};

inline void ReadKey(XMLAttributes& attributes, const std::string& name, std::string& key) {
    key = GetStringAttribute(attributes, name, "");
}
inline void ReadKey(XMLAttributes& attributes, const std::string& name, int& key) {
    key = GetIntAttribute(attributes, name.c_str(), 0);
}

}  // namespace manager_detail

template <class Derived, class Container>
class ObjectManager : public Container, public CXMLParser, public Singleton<Derived> {
    using Traits = manager_detail::Traits<Container>;

public:
    using ObjectType = typename Traits::Object;
    using Key = typename Traits::KeyType;

    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    ~ObjectManager() override { DeleteObjects(); }

    void OnStartElement(const std::string& name, XMLAttributes& attributes) override {
        if (ReadAtAnyLevel(name, attributes)) {
            return;
        }
        if (current) {
            // Opening elements do not nest: a second one is a child too,
            // and its end tag does not file the object.
            if (name == openingElement) {
                ++nestedOpenings;
            }
            ReadChild(*current, name, attributes);
            return;
        }
        if (name == openingElement) {
            current = NewObject(attributes);
            if (!current) {
                return;
            }
            currentKey = Key{};
            nestedOpenings = 0;
            if (!keyAttribute.empty()) {
                manager_detail::ReadKey(attributes, keyAttribute, currentKey);
            }
            OnOpened(*current, attributes);
            return;
        }
        ReadOutside(name, attributes);
    }

    void OnEndElement(const std::string& name) override {
        if (!current) {
            return;
        }
        if (name != openingElement || nestedOpenings > 0) {
            if (name == openingElement) {
                --nestedOpenings;
            }
            ReadChildEnd(*current, name);
            return;
        }
        ObjectType* done = current;
        OnClosing(*done);
        current = nullptr;
        File(done);
        OnFiled(*done);
    }

    // The object filed under the key, or null (maps only).
    ObjectType* Find(const Key& key) const
        requires Traits::keyed
    {
        auto found = this->find(key);
        return found == this->end() ? nullptr : found->second;
    }

    // Each filed object in container order.
    template <class Visit>
    void ForEachObject(Visit visit) const {
        for (const auto& entry : static_cast<const Container&>(*this)) {
            if (ObjectType* object = Traits::Get(entry)) {
                visit(*object);
            }
        }
    }

    // Every visible object, in container order (RenderIfVisible).
    void Render() {
        ForEachObject([](ObjectType& object) { RenderIfVisible(object); });
    }

    // Object::ReloadEffects on every object, after a quality change.
    void ReloadEffects() {
        ForEachObject([](ObjectType& object) { object.ReloadEffects(); });
    }

    // Deletes every filed object and empties the container.
    void Clear() {
        if constexpr (Traits::keyed) {
            ClearObjectMap(static_cast<Container&>(*this));
        } else {
            for (auto at = this->rbegin(); at != this->rend(); ++at) {
                delete *at;
                *at = nullptr;
            }
            this->clear();
        }
    }

protected:
    // Deletes an object still open (a file cut short) and every filed one:
    // maps in key order, vectors and lists from the back. A manager whose
    // objects point at its own members calls it from its destructor.
    void DeleteObjects() {
        delete current;
        current = nullptr;
        Clear();
    }

    // keyAttribute: the opening element's attribute that gives a map's key
    // (a name or an int id); empty for vectors and lists.
    ObjectManager(std::string openingElement, std::string keyAttribute)
        : openingElement(std::move(openingElement)), keyAttribute(std::move(keyAttribute)) {}

    // GetPath("xml") followed directly by the literal; the result is not
    // looked at (a missing file leaves the manager empty).
    void ReadFile(const std::string& literal) { LoadFile(DataLocatorManager::Instance()->GetPath("xml") + literal); }

    // The object an opening element makes (an abstract type's manager says
    // which kind).
    virtual ObjectType* NewObject(XMLAttributes&) {
        if constexpr (std::is_abstract_v<ObjectType>) {
            return nullptr;
        } else {
            return new ObjectType;
        }
    }
    // Every start tag inside an open object, its own name included.
    virtual void ReadChild(ObjectType& object, const std::string& name, XMLAttributes& attributes) = 0;
    // Tags a manager reads wherever they come, tested before anything else;
    // true when taken.
    virtual bool ReadAtAnyLevel(const std::string&, XMLAttributes&) { return false; }
    // Start tags outside any object other than the opening element.
    virtual void ReadOutside(const std::string&, XMLAttributes&) {}
    // Just after the opening element made the object and read its key.
    virtual void OnOpened(ObjectType&, XMLAttributes&) {}
    // End tags of child elements.
    virtual void ReadChildEnd(ObjectType&, const std::string&) {}
    // At the end tag, before filing.
    virtual void OnClosing(ObjectType&) {}
    // After filing.
    virtual void OnFiled(ObjectType&) {}
    // A filed object about to be deleted because a later one took its key.
    virtual void OnReplaced(ObjectType&) {}

    ObjectType* current = nullptr;  // the object being read
    Key currentKey{};               // its key

private:
    void File(ObjectType* object) {
        if constexpr (Traits::keyed) {
            auto [at, inserted] = this->emplace(currentKey, object);
            if (!inserted && at->second != object) {
                ObjectType* old = at->second;
                at->second = object;
                if (old) {
                    OnReplaced(*old);
                    delete old;
                }
            }
        } else {
            this->push_back(object);
        }
    }

    std::string openingElement;
    std::string keyAttribute;
    int nestedOpenings = 0;  // opening elements met inside the open object
};
