/*
 * When constructed, reads the type and path of each data element in ./data/data_location.xml into
 * the map the object itself is.
 */
#include "engine/data/DataLocatorManager.h"

DataLocatorManager::DataLocatorManager() { LoadFile("./data/data_location.xml"); }

const std::string& DataLocatorManager::GetPath(const std::string& type) const {
    // Unknown types all get this one static empty string.
    static const std::string none;
    auto found = find(type);
    return found == end() ? none : found->second;
}

void DataLocatorManager::OnStartElement(const std::string& name, XMLAttributes& attributes) {
    if (name == "data") {
        (*this)[attributes["type"]] = attributes["path"];
    }
}
